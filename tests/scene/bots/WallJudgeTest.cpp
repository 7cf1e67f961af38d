// How a block-party character reads the walls: which wall it sees coming (not one that has
// passed, one on its way back below the arena, one beyond its sight or on a train that is put
// away), which hole it makes for, and that it takes its reaction time before choosing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bots/WallReading.h"
#include "platform/core/GameObject.h"
#include "support/SceneHarness.h"

namespace {

struct Walls {
    SceneHarness h;
    std::vector<Transform*> trains;
    Walls() {
        EXPECT_TRUE(h.Load("bots/BlockPartyWalls.json"));
        trains = {&h.Find("Train")->transform(), &h.Find("Shelved")->transform()};
    }
};

// A judge that reacts at once, aims true and never picks the wrong hole unless told.
WallJudge::Habits Sure() {
    WallJudge::Habits h;
    h.lookAhead = 12.0f;
    h.reactionTime = 0.0f;
    h.reactionSpread = 0.0f;
    h.aimError = 0.0f;
    h.wrongHoleChance = 0.0f;
    return h;
}

struct ChoiceCase {
    const char* name;
    Vector3 position;
    // The wall seen ("" for none) and, when one is, the x the character makes for.
    const char* wall;
    float targetX;
};

class WallChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(WallChoice, SeesTheComingWallAndMakesForItsNearestHole) {
    const ChoiceCase& c = GetParam();
    Walls w;
    WallJudge judge;
    Vector3 target(0.0f);
    const bool chose = judge.Judge(w.trains, c.position, Sure(), target);
    if (std::string(c.wall).empty()) {
        EXPECT_FALSE(chose);
        EXPECT_EQ(judge.wall(), nullptr);
        return;
    }
    ASSERT_TRUE(chose);
    EXPECT_EQ(judge.wall(), &w.h.Find(c.wall)->transform());
    // Straight across the wall's path: same height and depth, the hole's x.
    EXPECT_NEAR(target.x, c.targetX, 1e-4f);
    EXPECT_NEAR(target.z, c.position.z, 1e-4f);
    EXPECT_NEAR(target.y, c.position.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    WallJudge, WallChoice,
    ::testing::Values(
        ChoiceCase{"LeftOfMiddleTakesTheLeftHole", {-4.0f, 0.0f, 0.0f}, "Train/Wall", -6.0f},
        ChoiceCase{"NearTheMiddleTakesTheMiddleHole", {2.5f, 0.0f, 0.0f}, "Train/Wall", 0.0f},
        ChoiceCase{"FarRightTakesTheRightHole", {8.0f, 0.0f, 3.0f}, "Train/Wall", 6.0f},
        // Half a unit behind its face the wall is still passing over the character.
        ChoiceCase{"AWallPassingOverIsStillTheOne", {1.0f, 0.0f, -5.5f}, "Train/Wall", 0.0f},
        // Past the wall, the next one comes from far beyond sight: nothing to do yet.
        ChoiceCase{"AWallThatHasPassedIsNotSeen", {1.0f, 0.0f, -8.0f}, "", 0.0f},
        ChoiceCase{"AWallBeyondSightIsNotSeen", {0.0f, 0.0f, 9.0f}, "", 0.0f},
        // The wall below the arena faces back toward -z, under the character: not seen, and
        // the put-away train's wall right in front is not seen either.
        ChoiceCase{"WallsBelowOrPutAwayAreNotSeen", {0.0f, 0.0f, -1.0f}, "Train/Wall", 0.0f}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(WallJudge, ChoosesOnlyOnceItsReactionTimeHasPassed) {
    Walls w;
    WallJudge judge;
    WallJudge::Habits slow = Sure();
    slow.reactionTime = 0.5f;
    Vector3 target(0.0f);
    const Vector3 at(-4.0f, 0.0f, 0.0f);
    EXPECT_FALSE(judge.Judge(w.trains, at, slow, target));
    EXPECT_NE(judge.wall(), nullptr);
    EXPECT_EQ(judge.hole(), -1);
    w.h.Seconds(0.4f);
    EXPECT_FALSE(judge.Judge(w.trains, at, slow, target));
    w.h.Seconds(0.15f);
    EXPECT_TRUE(judge.Judge(w.trains, at, slow, target));
    EXPECT_EQ(judge.hole(), 0);
}

TEST(WallJudge, KeepsItsChoiceForTheWallEvenWhenAnotherHoleComesNearer) {
    Walls w;
    WallJudge judge;
    Vector3 target(0.0f);
    ASSERT_TRUE(judge.Judge(w.trains, {-4.0f, 0.0f, 0.0f}, Sure(), target));
    // Pushed across toward the middle hole: still making for the left one.
    ASSERT_TRUE(judge.Judge(w.trains, {-1.0f, 0.0f, 0.0f}, Sure(), target));
    EXPECT_EQ(judge.hole(), 0);
    EXPECT_NEAR(target.x, -6.0f, 1e-4f);
}

TEST(WallJudge, AMisjudgingCharacterMakesForAnotherHoleAndAimsOffItsMiddle) {
    Walls w;
    WallJudge::Habits wrong = Sure();
    wrong.wrongHoleChance = 1.0f;
    wrong.aimError = 0.5f;
    int offMiddle = 0;
    for (int i = 0; i < 20; ++i) {
        WallJudge judge;
        Vector3 target(0.0f);
        ASSERT_TRUE(judge.Judge(w.trains, {0.5f, 0.0f, 0.0f}, wrong, target));
        EXPECT_NE(judge.hole(), 1) << "try " << i;
        const float middle = judge.hole() == 0 ? -6.0f : 6.0f;
        EXPECT_LE(std::abs(target.x - middle), 0.5f + 1e-4f);
        offMiddle += std::abs(target.x - middle) > 0.01f;
    }
    EXPECT_GT(offMiddle, 10);
}

}  // namespace
