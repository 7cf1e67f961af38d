// A whole run through the shipped scenes, headless: the main menu's PLAY, the level
// selector, a level won (a race at its finish line, a survival level by its quota), four
// times over, and back in the main menu, which tells of the won run. A lost round ends the
// run at once.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/InputManager.h"
#include "character/PlayerController.h"
#include "data/GameData.h"
#include "level/GameManager.h"
#include "level/LevelSequence.h"
#include "level/PauseMenu.h"
#include "level/PointPlus.h"
#include "level/WinTrigger.h"
#include "menus/LevelSelector.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/input/InputInjector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

struct Visit {
    TempDir dir;
    SceneHarness h;
    InputInjector in{h.engine()};

    Visit() {
        Screen::SetSize(1280, 720);
        h.engine().AddService(std::make_unique<PrefsService>(dir.path()));
        AddUiModules(h.engine());
        EXPECT_TRUE(h.LoadIndex(0));
        h.Frames(2);
    }
    void Tap(const std::string& path) {
        const Vector2 at = h.Find<RectTransform>(path)->rect().center();
        in.TouchDown(0, at);
        h.Frames(1);
        in.TouchUp(0, at);
        h.Frames(1);
    }
    int Scene() { return h.engine().activeSceneIndex(); }
    // From the selector into the level it picks, until play is under way.
    ::testing::AssertionResult IntoTheLevel() {
        auto ok = h.RunUntil([&] { return Scene() >= 2 && Scene() <= 17; }, 60 * 20);
        if (!ok) return ok;
        return h.RunUntil([] { return GameManager::manager && GameManager::manager->GameStart; },
                          60 * 15);
    }
    // Paths of the level's own controls, wherever the level puts their templates.
    std::string Controls(const std::string& path) {
        return InputManager::manager->gameObject().Path() + "/" + path;
    }
    std::string Pause(const std::string& path) {
        return h.engine().FindObjectOfType<PauseMenu>()->gameObject().Path() + "/" + path;
    }
    // The player's root put into the level's counted volume (a race's finish line, a survival
    // level's way out), feet at the bottom of the volume.
    void IntoTheCountedVolume() {
        auto* finish = h.engine().FindObjectOfType<WinTrigger>();
        const Bounds b = finish->GetComponent<Collider>()->bounds();
        Rigidbody* body = GameManager::manager->MainPlayer->GetComponent<Rigidbody>();
        body->SetPosition(Vector3(b.center.x, b.min().y + 0.1f, b.center.z));
    }
    bool Survival() const { return GameManager::manager->leveltype == LevelType::Eliminated; }
    // Wins the level the way its kind is won: a race at the finish, a survival level by the
    // others dropping out.
    void Win() {
        if (Survival())
            GameManager::manager->reach = GameManager::manager->QE;
        else
            IntoTheCountedVolume();
    }
    // Loses it: the others fill a race's quota; the player drops out of a survival level.
    void Lose() {
        if (Survival())
            IntoTheCountedVolume();
        else
            GameManager::manager->reach = GameManager::manager->QE;
    }
};

TEST(RunThrough, FourWonRoundsBringTheWinBackToTheMenu) {
    Visit r;
    ASSERT_EQ(r.Scene(), 0);
    r.Tap("MenuCanvas/Home/PlayButton");
    std::vector<int> played;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(r.IntoTheLevel());
        played.push_back(r.Scene());
        ASSERT_NE(LevelSequence::manager, nullptr);
        EXPECT_EQ(LevelSequence::manager->seq, played);
        ASSERT_NE(InputManager::manager, nullptr) << "the level holds templates/TouchControls.json";
        EXPECT_TRUE(r.h.Find(r.Controls("Controls"))->activeSelf());
        r.Win();
        ASSERT_TRUE(r.h.RunUntil([] { return GameManager::manager->GameOver; }, 60));
        // Won: the next selection, or the menu after the last round.
        ASSERT_TRUE(r.h.RunUntil([&] { return r.Scene() <= 1; }, 60 * 4));
    }
    // The selector picks the levels in order after the one saved in the store (0 at first).
    EXPECT_EQ(played, (std::vector<int>{3, 4, 5, 6}));
    ASSERT_EQ(r.Scene(), 0);
    r.h.Frames(2);
    EXPECT_TRUE(r.h.Find("MenuCanvas/Reward")->activeSelf());
    EXPECT_EQ(r.h.Find<Text>("MenuCanvas/Reward/Card/Crowns/Count")->text, "1") << "a won run";
    EXPECT_EQ(Prefs::GetInt("currentLevel"), 4);
}

TEST(RunThrough, FallingBehindTheQuotaLosesAndEndsTheRun) {
    Visit r;
    r.Tap("MenuCanvas/Home/PlayButton");
    ASSERT_TRUE(r.IntoTheLevel());
    // The others fill the quota (or the player drops out): the level is lost and the run ends
    // 5 s later.
    r.Lose();
    ASSERT_TRUE(r.h.RunUntil([] { return GameManager::manager->GameOver; }, 5));
    ASSERT_TRUE(r.h.RunUntil([&] { return r.Scene() == 0; }, 60 * 6));
    r.h.Frames(2);
    EXPECT_TRUE(r.h.Find("MenuCanvas/Reward")->activeSelf());
    EXPECT_EQ(r.h.Find<Text>("MenuCanvas/Reward/Card/Crowns/Count")->text, "0") << "a lost run";
    ASSERT_NE(LevelSequence::manager, nullptr);
    EXPECT_TRUE(LevelSequence::manager->seq.empty()) << "a fresh run";
}

TEST(RunThrough, LeavingThroughThePauseMenuAwardsNothing) {
    Visit r;
    r.Tap("MenuCanvas/Home/PlayButton");
    ASSERT_TRUE(r.IntoTheLevel());
    ASSERT_NE(r.h.engine().FindObjectOfType<PauseMenu>(), nullptr)
        << "the level holds templates/PauseMenu.json";
    r.Tap(r.Pause("PauseButton"));
    r.Tap(r.Pause("Panel/Card/MenuButton"));
    ASSERT_EQ(r.Scene(), 0);
    r.h.Frames(2);
    EXPECT_FALSE(r.h.Find("MenuCanvas/Reward")->activeSelf());
    EXPECT_TRUE(LevelSequence::manager->seq.empty());
    EXPECT_FALSE(PointPlus::manager->ReturnfromGame);
}

TEST(RunThrough, QuittingThroughThePauseMenuAgainAndAgainLeavesNoObjectBehind) {
    // Each quit leaves the run of the menu before it alive beside the fresh one, which
    // replaces it; the older run's object must go with it.
    Visit r;
    auto keptAlive = [&] {
        size_t n = 0;
        for (const auto& root : r.h.engine().roots())
            if (root->dontDestroyOnLoad() && !root->destroyed()) ++n;
        return n;
    };
    size_t afterFirst = 0;
    for (int quit = 0; quit < 3; ++quit) {
        r.Tap("MenuCanvas/Home/PlayButton");
        ASSERT_TRUE(r.IntoTheLevel());
        r.Tap(r.Pause("PauseButton"));
        r.Tap(r.Pause("Panel/Card/MenuButton"));
        ASSERT_EQ(r.Scene(), 0);
        r.h.Frames(2);
        if (quit == 0) afterFirst = keptAlive();
    }
    EXPECT_EQ(keptAlive(), afterFirst);
    size_t runs = 0;
    for (const auto& root : r.h.engine().roots())
        if (root->GetComponent<LevelSequence>() && !root->destroyed()) ++runs;
    EXPECT_EQ(runs, 1u);
}

}  // namespace
