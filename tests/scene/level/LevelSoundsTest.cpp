// The sounds of a level's decision as the player hears them: the player's own moment first
// (qualifying at a race's finish, being eliminated from a race or a survival level), then the
// result window's sound; a level decided by its own mechanics has only the window's sound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "platform/audio/AudioModule.h"
#include "support/SceneHarness.h"

namespace {

enum class Decision { PlayerArrives, QuotaFills, Win, Lose };

std::vector<std::string> ResultSounds(int buildIndex, Decision how) {
    SceneHarness h;
    EXPECT_TRUE(h.LoadIndex(buildIndex));
    h.Frames(2);
    GameManager* gm = GameManager::manager;
    EXPECT_NE(gm, nullptr);
    if (!gm) return {};
    AudioMixer& mixer = AudioModule::Of(h.engine())->mixer();
    mixer.ClearLog();
    switch (how) {
        case Decision::PlayerArrives:
            gm->TargetReach(&gm->MainPlayer->gameObject(), 1);
            break;
        case Decision::QuotaFills:
            gm->reach = gm->QE;
            break;
        case Decision::Win:
            gm->GameWin();
            break;
        case Decision::Lose:
            gm->GameLose();
            break;
    }
    h.Seconds(1.5f);
    std::vector<std::string> heard;
    for (const auto& r : mixer.PlayLog()) {
        if (!r.clip) continue;
        const std::string& n = r.clip->name;
        if (n == "qualify" || n == "eliminated" || n == "win" || n == "lose") heard.push_back(n);
    }
    return heard;
}

TEST(LevelSounds, EachDecisionSoundsAsThePlayerLivedIt) {
    using V = std::vector<std::string>;
    const struct {
        const char* name;
        int buildIndex;
        Decision how;
        V heard;
    } cases[] = {
        {"a race the player finishes: qualified, then the win", 2, Decision::PlayerArrives,
         V{"qualify", "win"}},
        {"a race whose quota fills first: eliminated, then the loss", 2, Decision::QuotaFills,
         V{"eliminated", "lose"}},
        {"a survival level the player drops out of: eliminated, then the loss", 3,
         Decision::PlayerArrives, V{"eliminated", "lose"}},
        {"a survival level outlasted: the win alone", 3, Decision::QuotaFills, V{"win"}},
        {"a match won on the clock: the win alone", 7, Decision::Win, V{"win"}},
        {"a match lost on the clock: the loss alone", 7, Decision::Lose, V{"lose"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ResultSounds(c.buildIndex, c.how), c.heard) << c.name;
}

}  // namespace
