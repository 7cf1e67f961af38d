// A whole visit in a real window, as a player sees it: the main menu, a click on PLAY, the
// level selector mid-spin, the level with its touch controls, the pause panel, and back to
// the menu. Each stop is captured and checked where the picture must show the control.
// Needs a display; plain ctest skips it and the Xvfb run in tests/e2e runs it. With
// WOBBLE_SHOT_DIR set, the pictures are kept there for a person to look at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/GameEngine.h"
#include "character/InputManager.h"
#include "level/GameManager.h"
#include "level/PauseMenu.h"
#include "menus/KeyBindings.h"
#include "menus/LevelSelector.h"
#include "platform/Platform.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputInjector.h"
#include "platform/render/RenderModule.h"
#include "platform/store/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiNavigator.h"

#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;
// The waits between the stops (the count, the spin, the preview flight, the countdown) run in
// longer frames: a software-rendered window draws every frame, and the flow only needs time.
constexpr float kWaitFrame = 0.1f;

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    // Screen point (bottom-left origin) to the picture's pixel (rows top-down).
    Vector3 At(Vector2 p) const {
        // A picture that was never written has no pixels to read: the colour checks fail.
        if (rgb.empty() || w <= 0 || h <= 0) return Vector3(-1000.0f);
        const int x = std::clamp(static_cast<int>(p.x), 0, w - 1);
        const int y = std::clamp(h - 1 - static_cast<int>(p.y), 0, h - 1);
        const unsigned char* c = rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
        return Vector3(c[0], c[1], c[2]);
    }
    size_t Colours() const {
        std::set<uint32_t> seen;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3 * 7)
            seen.insert((rgb[i] >> 3) << 10 | (rgb[i + 1] >> 3) << 5 | (rgb[i + 2] >> 3));
        return seen.size();
    }
};

Picture Load(const fs::path& file) {
    Picture p;
    int n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &p.w, &p.h, &n, 3);
    if (px) {
        p.rgb.assign(px, px + static_cast<size_t>(p.w) * p.h * 3);
        stbi_image_free(px);
    }
    return p;
}

struct Window {
    std::unique_ptr<Engine> engine;
    RenderModule* render = nullptr;
    fs::path shots;
    std::string size;
    bool keep = false;

    Window(int width, int height, const fs::path& dataDir) {
        PlatformOptions o;
        o.dataDir = dataDir;
        o.headless = false;
        o.windowWidth = width;
        o.windowHeight = height;
        o.vsync = false;
        engine = CreateGameEngine(o);
        render = engine->Module<RenderModule>();
        size = std::to_string(width) + "x" + std::to_string(height);
        if (const char* dir = std::getenv("WOBBLE_SHOT_DIR")) {
            shots = dir;
            keep = true;
        } else {
            shots = dataDir / "shots";
        }
        fs::create_directories(shots);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
    // Up to `maxSeconds` of game time in long frames until `done()` holds.
    bool Until(const std::function<bool()>& done, float maxSeconds) {
        for (float t = 0.0f; t < maxSeconds; t += kWaitFrame) {
            if (done()) return true;
            engine->Frame(kWaitFrame);
        }
        return done();
    }
    Picture Capture(const std::string& name) {
        const fs::path file = shots / (name + "_" + size + ".png");
        render->CaptureNextFrame(file);
        engine->Frame(kFrame);
        EXPECT_TRUE(render->captureDone()) << name;
        EXPECT_EQ(render->captureError(), "") << name;
        return Load(file);
    }
    Vector2 Centre(const std::string& path) {
        GameObject* go = engine->Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<RectTransform>()->rect().center() : Vector2(0.0f);
    }
    void Click(const std::string& path) {
        InputInjector(*engine).Click(Centre(path));
        Frames(3);
    }
};

// Near in colour, 0..255 per channel.
::testing::AssertionResult Looks(const Vector3& got, const Vector3& want, float slack = 40.0f) {
    const Vector3 d = glm::abs(got - want);
    if (d.x <= slack && d.y <= slack && d.z <= slack) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour (" << got.x << ", " << got.y << ", " << got.z << "), expected about ("
           << want.x << ", " << want.y << ", " << want.z << ")";
}

void WalkThrough(int width, int height) {
    const fs::path data =
        fs::temp_directory_path() /
        ("wobble-menu-window-test-" + std::to_string(width) + "-" + std::to_string(getpid()));
    fs::remove_all(data);
    Window w(width, height, data);
    if (!w.render) GTEST_SKIP() << "no display: " << LastWindowError();
    // Keyboard mode on a desktop hides the touch buttons unless the player asks for them;
    // this walk-through asks, to see them drawn.
    Prefs::SetInt(KeyBindings::kTouchButtons, 1);

    std::string error;
    ASSERT_TRUE(w.engine->LoadSceneNow(0, &error)) << error;
    w.Until([] { return false; }, 1.0f);
    w.Frames(2);
    const Picture menu = w.Capture("menu");
    EXPECT_GT(menu.Colours(), 80u) << "a lit showroom under the menu";
    EXPECT_TRUE(
        Looks(menu.At(w.Centre("MenuCanvas/Home/PlayButton") + Vector2(-120, 0)), {77, 209, 89}))
        << "the green PLAY button";
    EXPECT_TRUE(
        Looks(menu.At(w.Centre("MenuCanvas/TopBar/Coins") + Vector2(60, 20)), {255, 255, 255}, 20))
        << "the coin counter's pill";

    w.Click("MenuCanvas/Home/PlayButton");
    ASSERT_TRUE(w.Until([&] { return w.engine->activeSceneIndex() == 1; }, 0.5f));
    auto* selector = w.engine->Find("Selector")->GetComponent<LevelSelector>();
    ASSERT_TRUE(w.Until([&] { return selector->waitToStop < 1.0f; }, 10.0f));
    const Picture spin = w.Capture("selector_spin");
    EXPECT_GT(spin.Colours(), 80u) << "level pictures on the strip and the card";
    EXPECT_TRUE(
        Looks(spin.At(w.Centre("SelectorCanvas/Scroller/Card") + Vector2(0, 130)), {255, 217, 51}))
        << "the card's yellow frame";

    ASSERT_TRUE(w.Until([&] { return w.engine->activeSceneIndex() >= 2; }, 10.0f));
    // The preview flight and the countdown come first; the controls appear with play.
    ASSERT_TRUE(
        w.Until([] { return GameManager::manager && GameManager::manager->GameStart; }, 15.0f));
    w.Until([] { return false; }, 0.5f);
    w.Frames(2);
    ASSERT_NE(InputManager::manager, nullptr) << "the level holds templates/TouchControls.json";
    ASSERT_NE(w.engine->FindObjectOfType<PauseMenu>(), nullptr)
        << "the level holds templates/PauseMenu.json";
    // Wherever the level puts the templates of its controls.
    const std::string controlsAt = InputManager::manager->gameObject().Path() + "/";
    const std::string pauseAt = w.engine->FindObjectOfType<PauseMenu>()->gameObject().Path() + "/";
    const Picture play = w.Capture("play_touch");
    GameObject* controls = w.engine->Find(controlsAt + "Controls");
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->activeInHierarchy());
    EXPECT_TRUE(Looks(play.At(w.Centre(controlsAt + "Controls/JumpButton") + Vector2(0, 60)),
                      {255, 158, 41}))
        << "the orange JUMP button";
    EXPECT_TRUE(Looks(play.At(w.Centre(controlsAt + "Controls/Joystick/Knob") + Vector2(0, 42)),
                      {255, 255, 255}, 30))
        << "the joystick's knob";

    w.Click(pauseAt + "PauseButton");
    const Picture paused = w.Capture("pause");
    EXPECT_TRUE(
        Looks(paused.At(w.Centre(pauseAt + "Panel/Card") + Vector2(0, 150)), {255, 250, 240}, 20))
        << "the pause card";
    // The dimmed level behind the panel is darker than in play.
    const Vector2 corner{10, 10};
    EXPECT_LT(paused.At(corner).y, play.At(corner).y - 20);

    w.Click(pauseAt + "Panel/Card/MenuButton");
    ASSERT_TRUE(w.Until([&] { return w.engine->activeSceneIndex() == 0; }, 0.5f));
    // Back home, by keys: the first shows the focus ring, on PLAY; the controls page opens
    // through the settings' CHANGE. (After the level, so the extra frames move nothing in
    // the run above, such as when an advertisement is ready.)
    w.Frames(2);
    const Picture home = w.Capture("menu_again");
    InputInjector keys(*w.engine);
    keys.TapKey(KeyCode::DownArrow);
    w.Frames(3);
    const Picture focus = w.Capture("menu_focus");
    const UiRect playRect =
        w.engine->Find("MenuCanvas/Home/PlayButton")->GetComponent<RectTransform>()->rect();
    EXPECT_TRUE(Looks(focus.At({playRect.center().x, playRect.max.y + 7.0f}), {255, 226, 64}))
        << "the focus ring above PLAY";
    EXPECT_FALSE(Looks(home.At({playRect.center().x, playRect.max.y + 7.0f}), {255, 226, 64}))
        << "no ring before a key";
    UiNavigation::Focus(w.engine->Find("MenuCanvas/Home/SettingsButton"));
    keys.TapKey(KeyCode::Return);
    w.Frames(3);
    UiNavigation::Focus(w.engine->Find("MenuCanvas/Settings/Card/KeysAndPad/Open"));
    keys.TapKey(KeyCode::Return);
    w.Frames(3);
    const Picture controlsPage = w.Capture("controls");
    EXPECT_TRUE(
        Looks(controlsPage.At(w.Centre("MenuCanvas/ControlsPage/Card/Jump/Key") + Vector2(-60, 0)),
              {140, 84, 242}))
        << "the purple key of the JUMP row";
    keys.TapKey(KeyCode::Escape);
    w.Frames(3);
    keys.TapKey(KeyCode::Escape);
    w.Frames(3);
    ASSERT_TRUE(w.engine->Find("MenuCanvas/Home")->activeSelf()) << "Escape came back home";

    if (!w.keep) fs::remove_all(data);
}

// One test per screen shape, so each stays well inside the test time limit under the
// sanitizers, where a software-rendered level frame is slow.
TEST(MenuWindow, LandscapeFromTheMenuThroughALevelAndBack) {
    WalkThrough(1280, 720);
}

TEST(MenuWindow, PortraitFromTheMenuThroughALevelAndBack) {
    WalkThrough(720, 1280);
}

}  // namespace
