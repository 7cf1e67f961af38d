// Wobbleball Derby (level 5) played headless by its bots and the autoplayed player on a few
// seeds (`./dev balance` plays 20): every match runs its full time and is decided by the
// clock; both sides score in most matches; no ball leaves the pitch or sits out of play for
// long; the player's team wins some matches and loses others.

#include <gtest/gtest.h>

#include <string>

#include "app/HeadlessRunner.h"
#include "e2e/BalanceSeeds.h"

namespace {

constexpr int kLevel = 5;
// The match is just under two minutes of play; the preview and countdown come before it.
constexpr double kMatchSeconds = 1.999 * 60.0;
constexpr double kPlaySeconds = kMatchSeconds + 25.0;
// The pitch inside its boards, the goals' depth included, world units.
constexpr double kPitchHalfWidth = 13.0;
constexpr double kPitchHalfLengthWithGoals = 23.5;
// A ball that sits this long in one spot is out of everyone's play, game seconds.
constexpr double kLongestStill = 10.0;
// Well below the speed at which a ball would pass through a board within one 0.02 s physics
// step ((0.7 + 1) / 0.02 = 85), world units a second. A ball's top speed is 24; after a step
// it can read more for a moment (the two balls pushed apart on the centre spot after a goal),
// and the next step starts from the top speed again.
constexpr double kFastestBall = 65.0;

RunResult Play(uint64_t seed) {
    RunOptions o;
    o.scene = std::to_string(kLevel + 2);
    o.headless = true;
    o.autoplay = true;
    o.seed = seed;
    o.seconds = kPlaySeconds;
    return RunHeadless(o);
}

}  // namespace

TEST(FootballBalance, MatchesRunToTheWhistleBothSidesScoreAndBallsStayInPlay) {
    const uint64_t seeds = BalanceSeeds();
    int wins = 0, losses = 0, bothScored = 0;
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const RunResult r = Play(seed);
        ASSERT_TRUE(r.loaded) << r.error;
        ASSERT_FALSE(r.levels.empty());
        const LevelPlayed& level = r.levels.front();
        ASSERT_TRUE(level.football);
        EXPECT_EQ(level.type, "TimeOut");
        ASSERT_NE(level.result, "undecided");
        wins += level.result == "win" ? 1 : 0;
        losses += level.result == "lose" ? 1 : 0;
        EXPECT_EQ(level.result == "win", level.red >= level.blue) << "a draw is a win";
        int red = 0, blue = 0;
        double last = 0.0;
        for (const LevelGoal& g : level.goals) {
            red += g.team == "red" ? 1 : 0;
            blue += g.team == "blue" ? 1 : 0;
            EXPECT_GE(g.time, last);
            last = g.time;
        }
        EXPECT_EQ(red, level.red);
        EXPECT_EQ(blue, level.blue);
        bothScored += level.red > 0 && level.blue > 0 ? 1 : 0;

        ASSERT_FALSE(r.levelCharacters.empty());
        const LevelRecord& record = r.levelCharacters.front();
        // Decided by the clock: play lasted the whole match, and no longer.
        EXPECT_NEAR(record.play_seconds, kMatchSeconds, 0.5);
        ASSERT_EQ(record.balls.size(), 2u);
        for (const BallRecord& b : record.balls) {
            EXPECT_GT(b.lowest, 0.3) << "a ball sank into the pitch or fell off it";
            EXPECT_LT(b.farthest_x, kPitchHalfWidth);
            EXPECT_LT(b.farthest_z, kPitchHalfLengthWithGoals);
            // A ball this fast still meets the boards (2 thick) on some physics step.
            EXPECT_LT(b.fastest, kFastestBall);
            EXPECT_LE(b.longest_still, kLongestStill)
                << "a ball sat still at " << b.still_at.x << ", " << b.still_at.z;
        }
    }
    EXPECT_GE(bothScored * 4, static_cast<int>(seeds) * 3)
        << "both sides score in most matches: " << bothScored << " of " << seeds;
    if (seeds >= 4) {
        EXPECT_GT(wins, 0) << "the player's team never wins";
        EXPECT_GT(losses, 0) << "the player's team never loses";
    }
}
