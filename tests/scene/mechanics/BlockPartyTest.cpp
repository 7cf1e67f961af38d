// The block party's trains and referee on a small fixture: where each wall of a train rides
// (spacing, bunching at an open path's end, wrapping on a loop), that nothing moves outside
// play or without walls, and how the referee swaps the two trains and ends the level: strictly
// past each end, in one frame, once, and never turning a lost level into a win. A wall with a
// kinematic body shoves what stands in its way through the physics step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/GameManager.h"
#include "level/LevelObserver.h"
#include "mechanics/BlockPartyManager.h"
#include "mechanics/PathFollower.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneHarness.h"

namespace {

constexpr float kFrame = SceneHarness::kFrameSeconds;

struct Party {
    SceneHarness h;
    GameManager* level = nullptr;
    BlockPartyManager* referee = nullptr;
    PathFollower* seg1 = nullptr;
    PathFollower* seg2 = nullptr;
    Party() {
        EXPECT_TRUE(h.Load("mechanics/BlockParty.json"));
        level = h.Find<GameManager>("Level");
        referee = h.Find<BlockPartyManager>("Referee");
        seg1 = h.Find<PathFollower>("Seg1");
        // Inactive in the scene: found through the referee.
        seg2 = referee ? referee->Seg2 : nullptr;
        EXPECT_TRUE(level && referee && seg1 && seg2);
    }
    // The referee is off in the fixture, so that the trains' own tests run past its win.
    void Referee() { referee->gameObject().SetActive(true); }
    void Play() { level->GameStart = true; }
    // Frames for `seconds` of game time at 1/60 s.
    void PlayFor(float seconds) { h.Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    Vector3 At(const char* path) const { return h.Find(path)->transform().position(); }
};

struct Decisions : LevelObserver {
    std::vector<bool> results;
    void Decided(const GameManager&, bool won) override { results.push_back(won); }
};

// Where each of a train's three walls stands after some seconds of play at 2 units a second
// with offset -3, as distances along its path.
struct SpacingCase {
    const char* name;
    const char* train;
    float seconds;
    // Expected distances of A, B, C; negative ones are counted back from the end of a loop.
    float a, b, c;
};

class TrainSpacing : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(TrainSpacing, EachWallRidesOffsetUnitsBehindTheOneBeforeIt) {
    const SpacingCase& k = GetParam();
    Party p;
    p.Play();
    p.PlayFor(k.seconds);
    auto* train = p.h.Find<PathFollower>(k.train);
    ASSERT_NE(train, nullptr);
    const SplinePath& path = *train->m_Path;
    const float length = path.PathLength();
    const float expected[] = {k.a, k.b, k.c};
    const char* names[] = {"A", "B", "C"};
    EXPECT_NEAR(train->m_Position, k.a, 1e-3f);
    for (int i = 0; i < 3; ++i) {
        const float d = expected[i] < 0.0f ? length + expected[i] : expected[i];
        const Vector3 want = path.EvaluatePosition(d, PositionUnits::Distance);
        const Vector3 got = p.At((std::string(k.train) + "/" + names[i]).c_str());
        EXPECT_NEAR(Math::Distance(got, want), 0.0f, 2e-3f)
            << names[i] << " should be " << d << " along the path";
        // Facing along the path where it stands.
        const Vector3 forward =
            p.h.Find(std::string(k.train) + "/" + names[i])->transform().forward();
        EXPECT_GT(glm::dot(forward, path.EvaluateTangent(d, PositionUnits::Distance)), 0.999f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PathFollower, TrainSpacing,
    ::testing::Values(
        // An open path holds the followers at its start until the leader is 3 and 6 ahead.
        SpacingCase{"OpenPathKeepsTheOthersAtTheStartAtFirst", "OpenTrain", 0.5f, 1, 0, 0},
        SpacingCase{"OpenPathLetsTheSecondGoAfterThreeUnits", "OpenTrain", 2.0f, 4, 1, 0},
        SpacingCase{"OpenPathAfterTenSecondsTheLeaderIsAtTwenty", "OpenTrain", 10.0f, 20, 17, 14},
        // A loop starts them 3 and 6 units before its end.
        SpacingCase{"LoopStartsTheOthersBeforeTheEnd", "LoopTrain", 0.5f, 1, -2, -5},
        SpacingCase{"LoopAfterTenSecondsTheLeaderIsAtTwenty", "LoopTrain", 10.0f, 20, 17, 14},
        // A positive offset rides ahead; at an open path's end the train bunches up.
        SpacingCase{"PositiveOffsetRidesAhead", "AheadTrain", 1.0f, 12, 15, 18},
        SpacingCase{"OpenPathEndBunchesTheTrain", "AheadTrain", 14.0f, 38, 40, 40},
        SpacingCase{"OpenPathEndHoldsTheLeader", "AheadTrain", 20.0f, 40, 40, 40}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PathFollower, LoopWrapsThePositionPastItsEnd) {
    Party p;
    auto* train = p.h.Find<PathFollower>("LoopTrain");
    const float length = train->m_Path->PathLength();
    train->SetCartPosition(length + 1.5f);
    EXPECT_NEAR(train->m_Position, 1.5f, 1e-3f);
    train->SetCartPosition(-2.0f);
    EXPECT_NEAR(train->m_Position, length - 2.0f, 1e-3f);
}

struct StandingCase {
    const char* name;
    const char* train;
    // Whether play is under way.
    bool play;
};

class TrainStands : public ::testing::TestWithParam<StandingCase> {};

TEST_P(TrainStands, NeitherItsPositionNorItsWallsMove) {
    const StandingCase& k = GetParam();
    Party p;
    auto* train = p.h.Find<PathFollower>(k.train);
    ASSERT_NE(train, nullptr);
    Transform& self = train->transform();
    std::vector<Vector3> before;
    for (size_t i = 0; i < self.childCount(); ++i) before.push_back(self.GetChild(i).position());
    const float position = train->m_Position;
    if (k.play) p.Play();
    p.PlayFor(5.0f);
    EXPECT_EQ(train->m_Position, position);
    for (size_t i = 0; i < self.childCount(); ++i)
        EXPECT_EQ(self.GetChild(i).position(), before[i]);
}

INSTANTIATE_TEST_SUITE_P(PathFollower, TrainStands,
                         ::testing::Values(StandingCase{"DuringThePreviewAndCountdown", "OpenTrain",
                                                        false},
                                           StandingCase{"WithoutWalls", "Empty", true},
                                           StandingCase{"WithoutAPath", "NoPath", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PathFollower, AKinematicWallShovesWhatStandsInItsWayAtItsOwnSpeed) {
    Party p;
    p.Play();
    const Transform& wall = p.h.Find("Pusher/Wall")->transform();
    auto* crate = p.h.Find<Rigidbody>("Crate");
    ASSERT_NE(crate, nullptr);
    p.PlayFor(4.0f);
    // 12 units along from z -6: the crate, 6 ahead at the start, rides in front of it.
    EXPECT_NEAR(wall.position().z, 6.0f, 0.1f);
    EXPECT_GT(crate->transform().position().z, wall.position().z + 0.5f);
    EXPECT_NEAR(crate->velocity().z, 3.0f, 0.6f);
}

TEST(BlockPartyManager, AFirstTrainAlreadyPastItsEndSwapsBeforePlay) {
    Party p;
    p.Referee();
    p.seg1->m_Position = 12.5f;
    p.h.Frames(1);
    EXPECT_FALSE(p.seg1->gameObject().activeSelf());
    EXPECT_TRUE(p.seg2->gameObject().activeSelf());
    EXPECT_FALSE(p.level->GameOver);
}

TEST(BlockPartyManager, ATrainExactlyAtItsEndIsNotDone) {
    Party p;
    p.Referee();
    p.seg1->m_Position = 12.0f;
    p.seg2->m_Position = 8.0f;
    p.h.Frames(10);
    EXPECT_TRUE(p.seg1->gameObject().activeSelf());
    EXPECT_FALSE(p.seg2->gameObject().activeSelf());
    // The second train standing at its end, shown: still not done.
    p.seg1->gameObject().SetActive(false);
    p.seg2->gameObject().SetActive(true);
    p.seg1->m_Position = 0.0f;
    p.h.Frames(10);
    EXPECT_TRUE(p.seg2->gameObject().activeSelf());
    EXPECT_FALSE(p.level->GameOver);
}

TEST(BlockPartyManager, TheFirstTrainsWallsGoInTheFrameTheSecondsAppear) {
    Party p;
    p.Referee();
    p.Play();
    int passed = -1;
    bool swapped = false;
    for (int f = 0; f < 600 && !swapped; ++f) {
        p.h.Frames(1);
        const bool one = p.seg1->gameObject().activeInHierarchy();
        const bool two = p.seg2->gameObject().activeInHierarchy();
        ASSERT_NE(one, two) << "frame " << f << ": exactly one train is out";
        if (passed < 0 && p.seg1->m_Position > 12.0f) passed = f;
        if (two) {
            swapped = true;
            ASSERT_GE(passed, 0) << "swapped before the first train passed its end";
            EXPECT_EQ(f, passed) << "the swap comes in the frame the train passes its end";
        }
    }
    EXPECT_TRUE(swapped);
    // The second train sets off from its own start.
    p.h.Frames(30);
    EXPECT_NEAR(p.seg2->m_Position, 4.0f * 30.0f * kFrame, 0.15f);
}

TEST(BlockPartyManager, TheSecondTrainPastItsEndWinsTheLevelOnce) {
    Decisions seen;
    LevelEvents::SetObserver(&seen);
    {
        Party p;
        p.Referee();
        p.Play();
        ASSERT_TRUE(p.h.RunUntil([&] { return p.level->GameOver; }, 60 * 10));
        EXPECT_FALSE(p.seg2->gameObject().activeSelf());
        EXPECT_GT(p.seg2->m_Position, 8.0f);
        EXPECT_LT(p.seg2->m_Position, 8.0f + 4.0f * kFrame + 1e-3f);
        EXPECT_TRUE(p.h.Find("WinWindow")->activeSelf());
        // Watching goes on; the repeats change nothing (short of the 3 s to the next scene).
        p.PlayFor(2.0f);
        EXPECT_EQ(seen.results, std::vector<bool>{true});
    }
    LevelEvents::SetObserver(nullptr);
}

TEST(BlockPartyManager, ALevelLostBeforeTheEndStaysLost) {
    Decisions seen;
    LevelEvents::SetObserver(&seen);
    {
        Party p;
        p.Referee();
        p.Play();
        p.PlayFor(1.0f);
        p.level->GameLose();
        // The fixture keeps play on, so the trains run out their course.
        ASSERT_TRUE(p.h.RunUntil([&] { return p.seg2->m_Position > 8.0f; }, 60 * 10));
        p.h.Frames(5);
        EXPECT_FALSE(p.seg2->gameObject().activeSelf());
        EXPECT_TRUE(p.h.Find("LoseWindow")->activeSelf());
        EXPECT_FALSE(p.h.Find("WinWindow")->activeSelf());
        EXPECT_EQ(seen.results, std::vector<bool>{false});
    }
    LevelEvents::SetObserver(nullptr);
}

TEST(BlockPartyManager, ASecondTrainWithoutWallsNeverEndsTheLevel) {
    Party p;
    p.Referee();
    Transform& seg2 = p.seg2->transform();
    while (seg2.childCount() > 0) seg2.GetChild(0).SetParent(nullptr);
    p.Play();
    p.PlayFor(12.0f);
    EXPECT_TRUE(p.seg2->gameObject().activeSelf());
    EXPECT_EQ(p.seg2->m_Position, 0.0f);
    EXPECT_FALSE(p.level->GameOver);
}

}  // namespace

namespace {

TEST(BlockPartyManager, ARefereeMissingATrainDecidesNothing) {
    Party p;
    p.Referee();
    p.referee->Seg2 = nullptr;
    p.Play();
    p.PlayFor(6.0f);
    EXPECT_TRUE(p.seg1->gameObject().activeSelf());
    EXPECT_FALSE(p.level->GameOver);
}

}  // namespace
