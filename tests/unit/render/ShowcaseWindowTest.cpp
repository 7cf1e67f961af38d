// The showcase in a real window: the picture is drawn, and a click on the panel's button,
// fed through the same input path as the mouse, changes the label on screen. Needs a display;
// plain ctest skips it and the Xvfb run in tests/e2e runs it.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/GameEngine.h"
#include "platform/Platform.h"
#include "platform/input/InputInjector.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const {
        return rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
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

TEST(ShowcaseWindow, AClickOnTheButtonChangesTheLabelOnScreen) {
    PlatformOptions o;
    o.dataDir = fs::temp_directory_path() / "wobble-showcase-window-test";
    o.headless = false;
    o.windowWidth = 640;
    o.windowHeight = 360;
    o.vsync = false;
    auto engine = CreateGameEngine(o);
    auto* window = engine->Module<RenderModule>();
    if (!window) GTEST_SKIP() << "no display: " << LastWindowError();

    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow(std::string("scenes/Showcase.json"), &error)) << error;
    auto capture = [&](const fs::path& file) {
        window->CaptureNextFrame(file);
        engine->Frame(1.0f / 60.0f);
        EXPECT_TRUE(window->captureDone());
        EXPECT_EQ(window->captureError(), "");
        return Load(file);
    };
    for (int i = 0; i < 10; ++i) engine->Frame(1.0f / 60.0f);
    const fs::path before = fs::temp_directory_path() / "wobble-showcase-before.png";
    const fs::path after = fs::temp_directory_path() / "wobble-showcase-after.png";
    const Picture a = capture(before);
    ASSERT_EQ(a.w, 640);
    ASSERT_EQ(a.h, 360);

    // Not blank: a lit scene under a UI panel has many colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < a.h; y += 7)
        for (int x = 0; x < a.w; x += 7) {
            const unsigned char* c = a.at(x, y);
            colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
        }
    EXPECT_GT(colours.size(), 50u);

    GameObject* labelObject = engine->Find("Canvas/Panel/Label");
    ASSERT_NE(labelObject, nullptr);
    auto* label = labelObject->GetComponent<Text>();
    const std::string first = label->text;
    auto* button = engine->Find("Canvas/Panel/Button")->GetComponent<RectTransform>();
    InputInjector(*engine).Click(button->rect().center());
    for (int i = 0; i < 3; ++i) engine->Frame(1.0f / 60.0f);
    EXPECT_NE(label->text, first);

    const Picture b = capture(after);
    ASSERT_EQ(b.w, a.w);
    // The label's pixels changed (PNG rows run top-down; screen rects bottom-up).
    const auto r = labelObject->GetComponent<RectTransform>()->rect();
    int changed = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
            const int row = a.h - 1 - y;
            if (x < 0 || x >= a.w || row < 0 || row >= a.h) continue;
            if (a.at(x, row)[0] != b.at(x, row)[0] || a.at(x, row)[2] != b.at(x, row)[2]) ++changed;
        }
    EXPECT_GT(changed, 20);
    fs::remove(before);
    fs::remove(after);
}

}  // namespace
