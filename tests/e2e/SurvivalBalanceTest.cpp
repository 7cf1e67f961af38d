// Every survival level of the game (a level whose type is Eliminated: the hexagon floors, the
// jump club, the roll-out), played headless by its bots and the autoplayed player on a dozen
// seeds (`./dev balance` plays 20) with the game data's quota: characters drop out over the
// level's time, not all at once and not never; every seed is decided within three minutes;
// the player wins some seeds and loses others. Level slots of other kinds are skipped.
//
// The block party (a TimeOut level whose walls push characters off a raised arena) is played
// the same way: on every seed the walls push some characters off and some last to the end, and
// the level is decided by play, through the walls (the last train run out: a win) or the
// player pushed off (a loss).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/HeadlessRunner.h"
#include "e2e/BalanceSeeds.h"

namespace {

// A level decided later than this has failed its players, game seconds.
constexpr double kDecidedWithin = 180.0;
// Drop-outs this close together count as one moment, game seconds.
constexpr double kMoment = 5.0;
// Seeds the drop-out spread is judged over. A seed ends at the quota's few drop-outs (or the
// player's fall), and on a sound hexagon floor one seed in three or four still has them all in
// one moment by chance: a dozen seeds tell that chance from a floor that drops everyone at once.
constexpr uint64_t kSpreadSeeds = 12;
// A seed shows its spread once this many drop out in it.
constexpr int kSpreadDropOuts = 3;
// How long a seed is played: to the decision, or (sanitised, one seed as a memory check) the first
// minute and a half of the collapse.
constexpr double kPlaySeconds = kSanitized ? 90.0 : kDecidedWithin + 5.0;

RunResult Play(int level, uint64_t seed, double seconds) {
    RunOptions o;
    o.scene = std::to_string(level + 2);
    o.headless = true;
    o.autoplay = true;
    o.seed = seed;
    o.seconds = seconds;
    return RunHeadless(o);
}

class SurvivalBalance : public ::testing::TestWithParam<int> {
protected:
    // Skips the test for a slot that holds no survival level.
    void SetUp() override {
        const RunResult r = Play(GetParam(), 1, 0.1);
        ASSERT_TRUE(r.loaded) << r.error;
        if (r.levels.empty() || r.levels.front().type != "Eliminated")
            GTEST_SKIP() << "level " << GetParam() << " is not a survival level";
    }
};

}  // namespace

TEST_P(SurvivalBalance, CharactersDropOutOverTimeAndEverySeedIsDecidedWithinThreeMinutes) {
    const uint64_t seeds = kSanitized ? 1 : std::max(BalanceSeeds(), kSpreadSeeds);
    // Seeds with enough drop-outs to show their spread, and those of them whose drop-outs all
    // fell in one moment.
    int spreadSeeds = 0, atOnce = 0;
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
        const RunResult r = Play(GetParam(), seed, kPlaySeconds);
        ASSERT_TRUE(r.loaded) << r.error;
        ASSERT_FALSE(r.levels.empty());
        if (!kSanitized) {
            EXPECT_NE(r.levels.front().result, "undecided") << "seed " << seed;
        }
        ASSERT_FALSE(r.levelCharacters.empty());
        int dropped = 0;
        double first = 0.0, last = 0.0;
        for (const CharacterRecord& c : r.levelCharacters.front().characters)
            if (c.eliminated) {
                first = dropped == 0 ? c.eliminated_at : std::min(first, c.eliminated_at);
                last = dropped == 0 ? c.eliminated_at : std::max(last, c.eliminated_at);
                ++dropped;
                EXPECT_LE(c.eliminated_at, kDecidedWithin) << c.name << " on seed " << seed;
            }
        // The player falling first ends the level at once, so one drop-out can be a whole
        // level; none is a level nobody can lose.
        if (!kSanitized) {
            EXPECT_GE(dropped, 1) << "seed " << seed << ": nobody falls, nobody is out";
        }
        if (dropped >= kSpreadDropOuts) {
            ++spreadSeeds;
            atOnce += last - first <= kMoment;
        }
    }
    if (kSanitized) GTEST_SKIP() << "balance figures are checked in the plain build";
    // Not all at once: a level that drops everyone in one moment (a floor falling whole) does
    // so on every seed; here fewer than three quarters of the seeds that show their spread have
    // all their drop-outs within one five-second moment (on the hexagon floors about a quarter
    // to a third do, by chance).
    ASSERT_GT(spreadSeeds, 0) << "no seed had " << kSpreadDropOuts << " drop-outs";
    EXPECT_LT(atOnce * 4, spreadSeeds * 3)
        << atOnce << " of " << spreadSeeds << " seeds dropped everyone within " << kMoment << " s";
}

// Seeds are played until the player has both won and lost (at most 20, or the sweep's count).
TEST_P(SurvivalBalance, WithTheQuotaTheAutoplayedPlayerWinsSomeAndLosesSome) {
    // The drop-out runs already play each level under the sanitiser; these would only repeat
    // that memory check.
    if (kSanitized) GTEST_SKIP() << "the quota figures are checked in the plain build";
    int wins = 0, losses = 0;
    const uint64_t most = std::max<uint64_t>(BalanceSeeds(), 20);
    for (uint64_t seed = 1; seed <= most && (wins == 0 || losses == 0); ++seed) {
        const RunResult r = Play(GetParam(), seed, kPlaySeconds);
        ASSERT_TRUE(r.loaded) << r.error;
        ASSERT_FALSE(r.levels.empty());
        wins += r.levels.front().result == "win";
        losses += r.levels.front().result == "lose";
    }
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);
}

namespace {

class BlockPartyBalance : public ::testing::TestWithParam<int> {
protected:
    // Skips the test for a slot that holds no block party (scenes/BlockParty*.json).
    void SetUp() override {
        const RunResult r = Play(GetParam(), 1, 0.1);
        ASSERT_TRUE(r.loaded) << r.error;
        if (r.levels.empty() || r.levels.front().type != "TimeOut" ||
            r.scenePath.find("scenes/BlockParty") == std::string::npos)
            GTEST_SKIP() << "level " << GetParam() << " is not a block party";
    }
};

}  // namespace

TEST_P(BlockPartyBalance, EverySeedSomeArePushedOffSomeLastAndPlayDecidesIt) {
    const uint64_t seeds = kSanitized ? 1 : BalanceSeeds();
    int wins = 0, losses = 0;
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
        const RunResult r = Play(GetParam(), seed, kPlaySeconds);
        ASSERT_TRUE(r.loaded) << r.error;
        ASSERT_FALSE(r.levels.empty());
        ASSERT_FALSE(r.levelCharacters.empty());
        const std::string& result = r.levels.front().result;
        wins += result == "win";
        losses += result == "lose";
        if (kSanitized) continue;
        EXPECT_NE(result, "undecided") << "seed " << seed;
        int pushedOff = result == "lose" ? 1 : 0, lasted = 0;
        for (const CharacterRecord& c : r.levelCharacters.front().characters) {
            if (c.name == "Player") continue;
            if (c.eliminated) {
                ++pushedOff;
                EXPECT_LE(c.eliminated_at, kDecidedWithin) << c.name << " on seed " << seed;
            } else {
                ++lasted;
            }
        }
        EXPECT_GE(pushedOff, 1) << "seed " << seed << ": nobody was pushed off";
        EXPECT_GE(lasted, 1) << "seed " << seed << ": nobody lasted";
    }
    if (kSanitized) GTEST_SKIP() << "balance figures are checked in the plain build";
    // Over the sweep the autoplayed player both outlasts the walls and is pushed off.
    if (seeds >= 10) {
        EXPECT_GT(wins, 0);
        EXPECT_GT(losses, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BlockPartyBalance, ::testing::Range(0, 16),
                         [](const auto& level) { return "Level" + std::to_string(level.param); });

INSTANTIATE_TEST_SUITE_P(Levels, SurvivalBalance, ::testing::Range(0, 16),
                         [](const auto& level) { return "Level" + std::to_string(level.param); });
