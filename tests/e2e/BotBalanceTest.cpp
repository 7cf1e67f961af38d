// Every race course, played headless by its bots and the autoplayed player on a few seeds
// (`./dev balance` plays 20) with the quota off: nearly everyone finishes within three minutes and
// nobody gets stuck for long. With the game data's quota the autoplayed player wins some seeds and
// loses others.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "e2e/BalanceSeeds.h"

namespace {

const uint64_t kSeeds = BalanceSeeds();

// The race courses of the game, and the bot test track.
std::vector<std::string> Courses() {
    std::vector<std::string> out{"scenes/BotTrack.json"};
    const std::filesystem::path dir = std::filesystem::path(WOBBLE_ASSET_DIR) / "scenes";
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("Race") && name.ends_with(".json")) out.push_back("scenes/" + name);
    }
    std::sort(out.begin() + 1, out.end());
    return out;
}

// Seconds a run with the quota is given to decide the level: the preview, the countdown and
// the race to the quota. The gauntlet is twice a course's length and needs longer.
double QuotaSeconds(const std::string& scene) {
    return scene == "scenes/RaceGauntlet.json" ? 60.0 : 40.0;
}

RunResult Play(const std::string& scene, uint64_t seed, bool noQuota) {
    RunOptions o;
    o.scene = scene;
    o.headless = true;
    o.autoplay = true;
    o.noQuota = noQuota;
    o.seed = seed;
    o.seconds = noQuota ? 180.0 : QuotaSeconds(scene);
    return RunHeadless(o);
}

// Courses whose bots do not meet the mark yet, with what is wrong; they are played and
// skipped with the reason, so the gap stays in view.
std::string NotBalancedYet(const std::string& /*scene*/) {
    return "";
}

class EveryRaceCourse : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(EveryRaceCourse, BotsFinishWithinThreeMinutesAndNeverStayStuck) {
    if (const std::string why = NotBalancedYet(GetParam()); !why.empty()) GTEST_SKIP() << why;
    int characters = 0, finished = 0;
    std::vector<double> stuck;
    double longest = 0.0;
    std::string worst;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        const RunResult r = Play(GetParam(), seed, true);
        ASSERT_TRUE(r.loaded) << r.error;
        ASSERT_FALSE(r.levelCharacters.empty()) << "seed " << seed;
        for (const CharacterRecord& c : r.levelCharacters.front().characters) {
            if (!c.bot) continue;
            ++characters;
            finished += c.finished && c.finish_time <= 180.0;
            stuck.push_back(c.stuck_seconds);
            if (c.longest_stuck > longest) {
                longest = c.longest_stuck;
                worst = c.name + " on seed " + std::to_string(seed);
            }
        }
    }
    ASSERT_GT(characters, 0);
    if (kSanitized) GTEST_SKIP() << "balance figures are checked in the plain build";
    EXPECT_GE(finished * 100, characters * 95) << finished << " of " << characters << " finished";
    std::nth_element(stuck.begin(), stuck.begin() + stuck.size() / 2, stuck.end());
    EXPECT_EQ(stuck[stuck.size() / 2], 0.0) << "median stuck seconds";
    EXPECT_LE(longest, 20.0) << worst;
}

// Seeds are played until the player has both won and lost (at most 20, or the sweep's count):
// a balanced course shows both within a few seeds.
TEST_P(EveryRaceCourse, WithTheQuotaTheAutoplayedPlayerWinsSomeAndLosesSome) {
    if (const std::string why = NotBalancedYet(GetParam()); !why.empty()) GTEST_SKIP() << why;
    // The runs without the quota already play the course under the sanitiser; these shorter
    // runs would only repeat that memory check.
    if (kSanitized) GTEST_SKIP() << "the quota figures are checked in the plain build";
    int wins = 0, losses = 0;
    const uint64_t most = std::max<uint64_t>(kSeeds, 20);
    for (uint64_t seed = 1; seed <= most && (wins == 0 || losses == 0); ++seed) {
        const RunResult r = Play(GetParam(), seed, false);
        ASSERT_TRUE(r.loaded) << r.error;
        ASSERT_FALSE(r.levels.empty());
        wins += r.levels.front().result == "win";
        losses += r.levels.front().result == "lose";
    }
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);
}

INSTANTIATE_TEST_SUITE_P(Courses, EveryRaceCourse, ::testing::ValuesIn(Courses()),
                         [](const auto& course) {
                             return std::filesystem::path(course.param).stem().string();
                         });
