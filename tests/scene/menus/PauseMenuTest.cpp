// The in-level pause menu, driven by taps on its own template: the pause button opens the
// panel, resume closes it, the main-menu control leaves; the game always leaves the panel
// at normal speed.

#include <gtest/gtest.h>

#include "level/PauseMenu.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiNavigator.h"
#include "support/SceneHarness.h"

namespace {

struct Paused {
    SceneHarness h;
    InputInjector in{h.engine()};
    PauseMenu* menu = nullptr;
    GameObject* button = nullptr;
    GameObject* panel = nullptr;

    Paused() {
        Screen::SetSize(1280, 720);
        AddUiModules(h.engine());
        EXPECT_TRUE(h.Load("menus/Pause.json"));
        menu = h.Find<PauseMenu>("PauseMenu");
        button = h.Find("PauseMenu/PauseButton");
        panel = h.Find("PauseMenu/Panel");
        h.Frames(1);
    }
    void Tap(const char* path) {
        const Vector2 at = h.Find<RectTransform>(path)->rect().center();
        in.TouchDown(0, at);
        h.Frames(1);
        in.TouchUp(0, at);
        h.Frames(1);
    }
};

TEST(PauseMenu, PauseOpensThePanelAndLeavesTheLevelRunning) {
    Paused p;
    EXPECT_FALSE(p.panel->activeSelf());
    const double before = Time::GameTime();
    p.Tap("PauseMenu/PauseButton");
    EXPECT_TRUE(p.menu->IsPaused);
    EXPECT_TRUE(p.panel->activeSelf());
    EXPECT_FALSE(p.button->activeSelf());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    p.h.Frames(6);
    EXPECT_GT(Time::GameTime(), before + 0.09);
}

TEST(PauseMenu, ResumeShowsTheButtonHidesThePanelAndRestoresNormalSpeed) {
    for (const float scale : {0.0f, 0.25f, 1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        Paused p;
        p.Tap("PauseMenu/PauseButton");
        Time::SetTimeScale(scale);  // a slow-motion finish or a held game under the panel
        p.Tap("PauseMenu/Panel/Card/ResumeButton");
        EXPECT_FALSE(p.menu->IsPaused);
        EXPECT_FALSE(p.panel->activeSelf());
        EXPECT_TRUE(p.button->activeSelf());
        EXPECT_EQ(Time::TimeScale(), 1.0f);
        // And it opens again.
        p.Tap("PauseMenu/PauseButton");
        EXPECT_TRUE(p.panel->activeSelf());
    }
}

TEST(PauseMenu, LeavingRestoresNormalSpeedBeforeTheSceneLoads) {
    Paused p;
    const int target = p.h.files().BuildIndexOf("scenes/PhysicsPlayground.json");
    ASSERT_GE(target, 0);
    p.Tap("PauseMenu/PauseButton");
    Time::SetTimeScale(0.0f);
    p.menu->LoadLevel(target);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    p.h.Frames(1);
    EXPECT_EQ(p.h.engine().activeSceneIndex(), target);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST(PauseMenu, TheMainMenuControlLeavesForBuildIndexZero) {
    Paused p;
    p.Tap("PauseMenu/PauseButton");
    Time::SetTimeScale(0.0f);
    const Vector2 at = p.h.Find<RectTransform>("PauseMenu/Panel/Card/MenuButton")->rect().center();
    p.in.TouchDown(0, at);
    p.h.Frames(1);
    p.in.TouchUp(0, at);
    // The click runs in this frame's input read; the load happens at the frame's end.
    p.h.Frames(1);
    EXPECT_EQ(p.h.engine().activeSceneIndex(), 0);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// --- Keys, pad and a window that loses focus ------------------------------------------------

TEST(PauseMenu, EscapeAndThePadsStartPauseAsTheButtonDoesAndCloseThePanelAgain) {
    const struct {
        const char* name;
        KeyCode open;
        KeyCode close;
    } cases[] = {
        {"Escape opens, Escape closes", KeyCode::Escape, KeyCode::Escape},
        {"Start opens, Start closes", KeyCode::JoystickStart, KeyCode::JoystickStart},
        {"Start opens, the pad's B closes", KeyCode::JoystickStart, KeyCode::JoystickButton1},
        {"Escape opens, the pad's B closes", KeyCode::Escape, KeyCode::JoystickButton1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Paused p;
        const double before = Time::GameTime();
        p.in.TapKey(c.open);
        p.h.Frames(2);
        EXPECT_TRUE(p.menu->IsPaused);
        EXPECT_TRUE(p.panel->activeSelf());
        EXPECT_FALSE(p.button->activeSelf());
        // As the button: the level runs on behind the panel.
        EXPECT_EQ(Time::TimeScale(), 1.0f);
        p.h.Frames(4);
        EXPECT_GT(Time::GameTime(), before + 0.05);
        p.in.TapKey(c.close);
        p.h.Frames(2);
        EXPECT_FALSE(p.menu->IsPaused);
        EXPECT_FALSE(p.panel->activeSelf());
        EXPECT_TRUE(p.button->activeSelf());
    }
}

TEST(PauseMenu, EscapeDoesNothingWhileThePauseButtonIsNotThere) {
    Paused p;
    p.button->SetActive(false);
    p.in.TapKey(KeyCode::Escape);
    p.h.Frames(2);
    EXPECT_FALSE(p.menu->IsPaused);
    EXPECT_FALSE(p.panel->activeSelf());
}

TEST(PauseMenu, ALostWindowOpensThePanelAndHoldsTheGameUntilThePlayerResumes) {
    for (const bool alreadyOpen : {false, true}) {
        SCOPED_TRACE(alreadyOpen ? "the panel was open" : "in play");
        Paused p;
        Text* hint = p.h.Find<Text>("PauseMenu/Panel/Card/Hint");
        ASSERT_NE(hint, nullptr);
        const std::string sceneHint = hint->text;
        if (alreadyOpen) p.Tap("PauseMenu/PauseButton");
        p.h.engine().SendApplicationPause(true);
        p.h.Frames(1);
        EXPECT_TRUE(p.menu->IsPaused);
        EXPECT_TRUE(p.panel->activeSelf());
        EXPECT_TRUE(p.menu->heldAway());
        EXPECT_EQ(Time::TimeScale(), 0.0f);
        EXPECT_EQ(hint->text, p.menu->awayHint) << "not that the others keep running";
        const double held = Time::GameTime();
        // Coming back keeps the game held: the player resumes when ready.
        p.h.engine().SendApplicationPause(false);
        p.h.Frames(10);
        EXPECT_EQ(Time::GameTime(), held);
        EXPECT_TRUE(p.menu->IsPaused);
        p.Tap("PauseMenu/Panel/Card/ResumeButton");
        EXPECT_FALSE(p.menu->IsPaused);
        EXPECT_FALSE(p.menu->heldAway());
        EXPECT_EQ(Time::TimeScale(), 1.0f);
        EXPECT_EQ(hint->text, sceneHint);
        p.h.Frames(3);
        EXPECT_GT(Time::GameTime(), held);
    }
}

TEST(PauseMenu, ThePanelIsDrivenByKeysAndItsPauseButtonNeverTakesTheFocus) {
    Paused p;
    // In play the only control is the pause button, which Space (a jump) must not press.
    p.in.TapKey(KeyCode::DownArrow);
    p.in.TapKey(KeyCode::Space);
    p.h.Frames(2);
    p.in.TapKey(KeyCode::Space);
    p.h.Frames(2);
    EXPECT_FALSE(p.menu->IsPaused);
    EXPECT_EQ(UiNavigation::Focused(), nullptr);
    p.in.TapKey(KeyCode::Escape);
    p.h.Frames(2);
    ASSERT_TRUE(p.menu->IsPaused);
    // Opened by a key, the focus shows at once, on RESUME; down reaches MAIN MENU, up comes
    // back, Return resumes.
    EXPECT_EQ(UiNavigation::Focused(), p.h.Find("PauseMenu/Panel/Card/ResumeButton"));
    EXPECT_TRUE(UiNavigation::FocusVisible());
    p.in.TapKey(KeyCode::DownArrow);
    p.h.Frames(2);
    EXPECT_EQ(UiNavigation::Focused(), p.h.Find("PauseMenu/Panel/Card/MenuButton"));
    p.in.TapKey(KeyCode::UpArrow);
    p.h.Frames(2);
    p.in.TapKey(KeyCode::Return);
    p.h.Frames(2);
    EXPECT_FALSE(p.menu->IsPaused);
    // And the pad: Start opens with the focus shown, A resumes.
    p.in.TapKey(KeyCode::JoystickStart);
    p.h.Frames(2);
    ASSERT_TRUE(p.menu->IsPaused);
    p.in.TapKey(KeyCode::JoystickButton0);
    p.h.Frames(2);
    EXPECT_FALSE(p.menu->IsPaused);
}

}  // namespace
