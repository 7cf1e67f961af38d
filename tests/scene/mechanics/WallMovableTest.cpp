// Rising walls: the cycle rise, pause, (random hold), sink, pause, from the first frame and
// whatever the level is doing; where a wall that starts high has its low end; and the random
// hold at the top as a distribution over many seeds.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "level/GameManager.h"
#include "mechanics/WallMovable.h"
#include "platform/core/GameObject.h"
#include "support/SceneHarness.h"

namespace {

constexpr float kFrame = SceneHarness::kFrameSeconds;

// One wall's height, frame by frame.
struct Trace {
    std::vector<float> y;
    // The first frame at or after `from` where the height moved up (+1) or down (-1), or -1.
    int FirstMove(int from, int sign) const {
        for (size_t f = std::max(from, 1); f < y.size(); ++f)
            if ((y[f] - y[f - 1]) * static_cast<float>(sign) > 1e-6f) return static_cast<int>(f);
        return -1;
    }
    // The first frame at or after `from` where the height is at least (sign +1) or at most
    // (sign -1) `level`, or -1.
    int FirstAt(int from, float level, int sign) const {
        for (size_t f = std::max(from, 0); f < y.size(); ++f)
            if ((y[f] - level) * static_cast<float>(sign) >= 0.0f) return static_cast<int>(f);
        return -1;
    }
    // The first frame at or after `from` where the height stood still, or -1.
    int FirstStill(int from) const {
        for (size_t f = std::max(from, 1); f < y.size(); ++f)
            if (y[f] == y[f - 1]) return static_cast<int>(f);
        return -1;
    }
};

Trace Record(SceneHarness& h, const char* wall, float seconds) {
    Trace t;
    const Transform& tr = h.Find(wall)->transform();
    t.y.push_back(tr.position().y);
    for (int f = 0; f < static_cast<int>(seconds / kFrame); ++f) {
        h.Frames(1);
        t.y.push_back(tr.position().y);
    }
    return t;
}

TEST(WallMovable, DefaultWallRisesInOneAndAHalfSecondsThenPausesItsWait) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("mechanics/Walls.json"));
    // The level is still in its preview: walls do not care.
    ASSERT_NE(GameManager::manager, nullptr);
    ASSERT_FALSE(GameManager::manager->GameStart);
    auto* wall = h.Find<WallMovable>("Default");
    EXPECT_FLOAT_EQ(wall->lowEnd(), 0.0f);
    const Trace t = Record(h, "Default", 4.0f);
    EXPECT_GT(t.y[1], 0.0f) << "rises from the first frame";
    const int top = t.FirstStill(1);
    ASSERT_GT(top, 0);
    EXPECT_GE(t.y[top], 3.0f);
    EXPECT_LE(t.y[top], 3.0f + 2.0f * kFrame + 1e-4f);
    EXPECT_NEAR(t.FirstAt(0, 3.0f, +1) * kFrame, 1.5f, 2 * kFrame);
    // Stands for the pause (and whatever the coin adds), then only ever sinks.
    const int sink = t.FirstMove(top, -1);
    if (sink > 0) {
        EXPECT_GE((sink - top) * kFrame, 1.0f - kFrame);
    }
}

TEST(WallMovable, WallStartingHighHasItsLowEndBelowAndSinksFirst) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("mechanics/Walls.json"));
    auto* wall = h.Find<WallMovable>("StartsHigh");
    EXPECT_FLOAT_EQ(wall->lowEnd(), 0.0f);
    const Trace t = Record(h, "StartsHigh", 4.0f);
    EXPECT_LT(t.y[1], 3.0f);
    const int bottom = t.FirstStill(1);
    ASSERT_GT(bottom, 0);
    EXPECT_LE(t.y[bottom], 0.0f);
    EXPECT_GE(t.y[bottom], -2.0f * kFrame - 1e-4f);
    EXPECT_NEAR(t.FirstAt(0, 0.0f, -1) * kFrame, 1.5f, 2 * kFrame);
    // After its pause at the bottom it rises again.
    const int rise = t.FirstMove(bottom, +1);
    ASSERT_GT(rise, 0);
    EXPECT_NEAR((rise - bottom) * kFrame, 1.0f, 2 * kFrame);
}

TEST(WallMovable, WallWithoutRandomHoldCyclesWithItsPauseAtBothEnds) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("mechanics/Walls.json"));
    const Trace t = Record(h, "Steady", 8.0f);
    // height 1 at speed 2: half a second each way, 0.5 s pauses: a 2 s cycle, every time.
    int from = 1;
    for (int cycle = 0; cycle < 3; ++cycle) {
        const int top = t.FirstStill(from);
        const int sink = t.FirstMove(top, -1);
        const int bottom = t.FirstStill(sink);
        const int rise = t.FirstMove(bottom, +1);
        ASSERT_TRUE(top > 0 && sink > 0 && bottom > 0 && rise > 0) << "cycle " << cycle;
        EXPECT_GE(t.y[top], 1.0f);
        EXPECT_LE(t.y[bottom], 0.0f);
        EXPECT_NEAR((sink - top) * kFrame, 0.5f, 2 * kFrame) << "cycle " << cycle;
        EXPECT_NEAR((rise - bottom) * kFrame, 0.5f, 2 * kFrame) << "cycle " << cycle;
        EXPECT_NEAR((bottom - sink) * kFrame, 0.5f, 2 * kFrame) << "cycle " << cycle;
        from = rise;
    }
}

// The hold beyond the pause at the top: none with probability 1/2, 1.5 s with 1/4, 2.75 s
// with 1/8, 4 s with 1/16, ... (1.25 s more with every coin that comes up again).
TEST(WallMovable, RandomHoldAtTheTopFollowsTheCoinFlipsOverManySeeds) {
    constexpr int kSeeds = 400;
    // Counts of holds of 0, 1.5, 2.75 and 4 or more seconds.
    std::array<int, 4> counts{};
    for (int seed = 1; seed <= kSeeds; ++seed) {
        SceneHarness h(static_cast<uint64_t>(seed));
        ASSERT_TRUE(h.Load("mechanics/Walls.json"));
        const Transform& tr = h.Find("Default")->transform();
        auto* wall = h.Find<WallMovable>("Default");
        // Up to the top: 1.5 s.
        ASSERT_TRUE(h.RunUntil([&] { return tr.position().y >= 3.0f; }, 200));
        const int top = h.frames();
        const float y = tr.position().y;
        // Then wait for the first frame in which it sinks.
        ASSERT_TRUE(h.RunUntil([&] { return tr.position().y < y; }, 60 * 30)) << "seed " << seed;
        const float hold = (h.frames() - top) * kFrame - 1.0f;
        int k = 0;
        if (hold > 0.75f) k = 1 + static_cast<int>(std::lround((hold - 1.5f) / 1.25f));
        const float expected = k == 0 ? 0.0f : 1.5f + 1.25f * static_cast<float>(k - 1);
        EXPECT_NEAR(hold, expected, 3 * kFrame) << "seed " << seed;
        counts[std::min(k, 3)]++;
        EXPECT_TRUE(wall->mayChange());
    }
    // Binomial spreads: four standard deviations either side.
    const auto within = [&](int count, double p) {
        const double mean = kSeeds * p;
        const double sd = std::sqrt(kSeeds * p * (1.0 - p));
        return std::fabs(count - mean) <= 4.0 * sd;
    };
    EXPECT_TRUE(within(counts[0], 0.5)) << counts[0];
    EXPECT_TRUE(within(counts[1], 0.25)) << counts[1];
    EXPECT_TRUE(within(counts[2], 0.125)) << counts[2];
    EXPECT_TRUE(within(counts[3], 0.125)) << counts[3];
    // Every kind of hold shows up.
    for (int c : counts) EXPECT_GT(c, 0);
}

TEST(WallMovable, TheSameSeedHoldsTheSameWallTheSameTime) {
    const auto sinkFrame = [](uint64_t seed) {
        SceneHarness h(seed);
        EXPECT_TRUE(h.Load("mechanics/Walls.json"));
        const Transform& tr = h.Find("Default")->transform();
        EXPECT_TRUE(h.RunUntil([&] { return tr.position().y >= 3.0f; }, 200));
        const float y = tr.position().y;
        EXPECT_TRUE(h.RunUntil([&] { return tr.position().y < y; }, 60 * 30));
        return h.frames();
    };
    for (uint64_t seed : {3u, 17u, 99u}) EXPECT_EQ(sinkFrame(seed), sinkFrame(seed));
}

}  // namespace
