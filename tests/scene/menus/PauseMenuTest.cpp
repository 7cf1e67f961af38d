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
#include "platform/ui/UiModule.h"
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

}  // namespace
