// Once a level runs, a frame takes nothing from the heap (Bullet's and the navigation's own
// allocations included), however much happens in it: jumps and their dust, characters
// knocked into ragdolls and getting up, tiles giving way. Each case plays a level headless
// with its bots and the autoplayed player and counts allocations over a stretch of play that
// starts a little after the countdown, when everyone is running.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/GameEngine.h"
#include "bots/AutoplayDriver.h"
#include "character/PlayerController.h"
#include "e2e/E2eSupport.h"
#include "level/GameManager.h"
#include "platform/Platform.h"
#include "platform/core/Log.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The preview and countdown of every level last less than this, frames.
constexpr int kMostBeforePlay = 60 * 30;

struct SteadyCase {
    const char* name;
    const char* scene;
    // Frames of play before counting starts, and frames counted.
    int settle;
    int counted;
    // Whether the counted frames must hold jumps (their dust is what the level makes most).
    bool jumps;
};

class SteadyFrame : public ::testing::TestWithParam<SteadyCase> {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }
    e2e::ScratchDir m_dir;
};

int Jumping(const GameManager& gm) {
    int n = 0;
    for (const PlayerController* pc : gm.Players()) n += pc->InJump;
    return n;
}

TEST_P(SteadyFrame, PlayAllocatesNothingOnceTheLevelRuns) {
    const SteadyCase& c = GetParam();
    PlatformOptions o;
    o.seed = 1;
    o.dataDir = m_dir / "data";
    auto engine = CreateGameEngine(o);
    AddAutoplayDriver(*engine, {.noQuota = false, .autoplay = true});
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow(c.scene, &error)) << error;
    int before = 0;
    while (before < kMostBeforePlay && !(GameManager::manager && GameManager::manager->GameStart)) {
        engine->Frame(kFrame);
        ++before;
    }
    ASSERT_TRUE(GameManager::manager && GameManager::manager->GameStart) << "play never started";
    for (int f = 0; f < c.settle; ++f) engine->Frame(kFrame);

    uint64_t allocations = 0;
    int allocatingFrames = 0, firstAllocating = -1, jumpFrames = 0;
    for (int f = 0; f < c.counted; ++f) {
        const uint64_t a0 = AllocationCount();
        engine->Frame(kFrame);
        const uint64_t a = AllocationCount() - a0;
        allocations += a;
        if (a > 0 && firstAllocating < 0) firstAllocating = f;
        allocatingFrames += a > 0;
        ASSERT_TRUE(GameManager::manager) << "the level went away at frame " << f;
        jumpFrames += Jumping(*GameManager::manager) > 0;
    }
    // The count means something only while the level is still being played, and busily.
    EXPECT_FALSE(GameManager::manager->GameOver) << "the level was decided inside the window";
    if (c.jumps) {
        EXPECT_GT(jumpFrames, 0) << "nobody jumped while allocations were counted";
    }
    EXPECT_EQ(allocations, 0u) << allocatingFrames << " of " << c.counted
                               << " frames allocate, the first " << firstAllocating
                               << " frames into the window";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SteadyFrame,
    ::testing::Values(
        // A race of swinging pendulums: twenty characters running and knocked down.
        SteadyCase{"ARace", "scenes/RacePendulums.json", 60, 600, false},
        // The largest hexagon floor: tiles fading, giving way and cutting the navigation mesh.
        SteadyCase{"TheLargestHexagonFloor", "scenes/HexagonHoneycomb.json", 60, 600, false},
        // Everyone jumps the sweeping bar over and over, and whoever it catches ragdolls.
        SteadyCase{"TheJumpClub", "scenes/JumpClub.json", 60, 600, true},
        // Every other level, briefly: what each makes in play (thrown balls, fake tiles
        // dropping, doors slammed shut, walls riding their paths, a football match) must
        // come from what it made while loading.
        SteadyCase{"NoodleSprint", "scenes/RaceHills.json", 30, 180, false},
        SteadyCase{"BluffBridge", "scenes/RaceTipToe.json", 30, 180, false},
        SteadyCase{"KnockKnockAlley", "scenes/RaceDoors.json", 30, 180, false},
        SteadyCase{"WobbleballDerby", "scenes/Football.json", 30, 180, false},
        SteadyCase{"CookieCutterWalls", "scenes/BlockParty.json", 30, 180, false},
        SteadyCase{"TumbleDrumClimb", "scenes/RaceDrums.json", 30, 180, false},
        SteadyCase{"BackwardsBelts", "scenes/RaceBelts.json", 30, 180, false},
        SteadyCase{"BoingBoulevard", "scenes/RaceBumpers.json", 30, 180, false},
        SteadyCase{"DoubleDeckerDrop", "scenes/HexagonDoubleDecker.json", 30, 180, false},
        SteadyCase{"SweeperIsland", "scenes/RollOut.json", 30, 180, false},
        SteadyCase{"ShuffleStreet", "scenes/RaceWalls.json", 30, 180, false},
        SteadyCase{"CoconutCove", "scenes/RaceBridges.json", 30, 180, false},
        SteadyCase{"GrandWobbleGauntlet", "scenes/RaceGauntlet.json", 30, 180, false}),
    [](const auto& level) { return std::string(level.param.name); });

}  // namespace
