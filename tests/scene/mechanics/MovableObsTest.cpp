// Sliding obstacles: the stretch each one runs along, the turn at its ends, the offset shift
// at creation, and that they move only while play is under way. A slider with a kinematic
// body goes through the physics step and shoves what stands in its way.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level/GameManager.h"
#include "mechanics/MovableObs.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneHarness.h"

namespace {

constexpr float kFrame = SceneHarness::kFrameSeconds;

struct Sliders {
    SceneHarness h;
    GameManager* level = nullptr;
    Sliders() {
        EXPECT_TRUE(h.Load("mechanics/Sliders.json"));
        level = h.Find<GameManager>("Level");
        EXPECT_NE(level, nullptr);
        EXPECT_EQ(GameManager::manager, level);
    }
    void Play(bool on) { level->GameStart = on; }
};

float AxisOf(const MovableObs& m, const Vector3& p) {
    return m.horizontal ? p.x : p.z;
}

struct StretchCase {
    const char* name;
    // Where the slider stands right after creation, on its axis.
    float created;
    float lo;
    float hi;
    // Which way it goes in the first frame of play: +1, -1, or 0 when it starts at the end it
    // heads for (it turns and stands that frame).
    int firstMove;
};

class SliderStretch : public ::testing::TestWithParam<StretchCase> {};

TEST_P(SliderStretch, RunsBetweenItsEndsAndOvershootsByAtMostOneStep) {
    const StretchCase& c = GetParam();
    Sliders s;
    auto* m = s.h.Find<MovableObs>(c.name);
    ASSERT_NE(m, nullptr);
    const Transform& t = m->transform();
    EXPECT_NEAR(AxisOf(*m, t.position()), c.created, 1e-5f);
    EXPECT_FLOAT_EQ(m->lowerEnd(), c.lo);
    EXPECT_FLOAT_EQ(m->upperEnd(), c.hi);
    const Vector3 created = t.position();

    s.Play(true);
    s.h.Frames(1);
    const float first = AxisOf(*m, t.position());
    EXPECT_NEAR(first - c.created, c.firstMove * m->speed * kFrame, 1e-4f);

    // From the first turn on it stays within one frame's step of its stretch.
    const float step = m->speed * kFrame;
    float lowest = 1e9f, highest = -1e9f;
    bool turned = false;
    const bool startedForward = m->movingForward();
    for (int f = 0; f < static_cast<int>(8.0f / kFrame); ++f) {
        s.h.Frames(1);
        const Vector3 p = t.position();
        turned = turned || m->movingForward() != startedForward;
        if (turned) {
            lowest = std::min(lowest, AxisOf(*m, p));
            highest = std::max(highest, AxisOf(*m, p));
        }
        // Only its own axis moves.
        if (m->horizontal) {
            ASSERT_FLOAT_EQ(p.z, created.z);
        } else {
            ASSERT_FLOAT_EQ(p.x, created.x);
        }
        ASSERT_FLOAT_EQ(p.y, created.y);
    }
    EXPECT_LE(lowest, c.lo);
    EXPECT_GE(lowest, c.lo - step - 1e-4f);
    EXPECT_GE(highest, c.hi);
    EXPECT_LE(highest, c.hi + step + 1e-4f);
}

// Every slider of Sliders.json starts at 10 on its axis (FarOffset at -10).
INSTANTIATE_TEST_SUITE_P(
    MovableObs, SliderStretch,
    ::testing::Values(StretchCase{"Default", 10, 10, 15, +1},
                      // Starts at the top of [5, 10], heading up: turns at once.
                      StretchCase{"XInvert", 10, 5, 10, 0}, StretchCase{"Offset", 12, 10, 15, +1},
                      StretchCase{"ZPlain", 10, 10, 15, +1},
                      // Invert means nothing to a z-axis slider.
                      StretchCase{"ZInvert", 10, 10, 15, +1},
                      // Shifted below its stretch [-10, -8]: it first travels back into it.
                      StretchCase{"FarOffset", -13, -10, -8, +1}),
    [](const ::testing::TestParamInfo<StretchCase>& p) { return std::string(p.param.name); });

TEST(MovableObs, ZAxisSliderWithInvertMovesFrameForFrameLikeOneWithout) {
    Sliders s;
    const Transform& plain = s.h.Find("ZPlain")->transform();
    const Transform& inverted = s.h.Find("ZInvert")->transform();
    s.Play(true);
    for (int f = 0; f < 400; ++f) {
        s.h.Frames(1);
        ASSERT_EQ(plain.position(), inverted.position()) << "frame " << f;
    }
}

TEST(MovableObs, DefaultSliderTurnsAtFifteenAndTenACycleTakingAboutThreePointThreeSeconds) {
    Sliders s;
    auto* m = s.h.Find<MovableObs>("Default");
    ASSERT_NE(m, nullptr);
    s.Play(true);
    // Frames at which the slider turned, and where it stood then.
    std::vector<int> turns;
    std::vector<float> at;
    bool forward = m->movingForward();
    for (int f = 1; f <= static_cast<int>(7.0f / kFrame); ++f) {
        s.h.Frames(1);
        if (m->movingForward() != forward) {
            forward = m->movingForward();
            turns.push_back(f);
            at.push_back(m->transform().position().x);
        }
    }
    ASSERT_GE(turns.size(), 4u);
    EXPECT_GE(at[0], 15.0f);
    EXPECT_LE(at[1], 10.0f);
    EXPECT_GE(at[2], 15.0f);
    // Out and back: 2 x 5 units at 3 units per second, plus a standing frame at each end.
    const float cycle = (turns[2] - turns[0]) * kFrame;
    EXPECT_NEAR(cycle, 10.0f / 3.0f, 3 * kFrame);
    EXPECT_NEAR((turns[3] - turns[1]) * kFrame, 10.0f / 3.0f, 3 * kFrame);
}

TEST(MovableObs, StandsStillOutsidePlay) {
    Sliders s;
    const Transform& t = s.h.Find("Default")->transform();
    const Vector3 start = t.position();
    // Preview and countdown.
    s.h.Seconds(2.0f);
    EXPECT_EQ(t.position(), start);
    // Play.
    s.Play(true);
    s.h.Seconds(1.0f);
    const Vector3 playing = t.position();
    EXPECT_NEAR(playing.x - start.x, 3.0f, 3 * 3.0f * kFrame);
    // The level is decided: the manager clears GameStart.
    s.level->GameOver = true;
    s.Play(false);
    s.h.Seconds(2.0f);
    EXPECT_EQ(t.position(), playing);
}

TEST(MovableObs, ASceneWithoutALevelManagerKeepsItsSlidersStill) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("mechanics/Textures.json"));
    GameObject* go = h.engine().CreateObject("Lonely");
    go->transform().SetPosition(Vector3(1, 2, 3));
    go->AddComponent<MovableObs>();
    h.Seconds(2.0f);
    EXPECT_EQ(GameManager::manager, nullptr);
    EXPECT_EQ(go->transform().position(), Vector3(1, 2, 3));
}

TEST(MovableObs, KinematicBlockKeepsItsSpeedAndShovesACrateInItsWay) {
    Sliders s;
    auto* block = s.h.Find<MovableObs>("Block");
    auto* crate = s.h.Find<Rigidbody>("Crate");
    ASSERT_NE(block, nullptr);
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(block->GetComponent<Rigidbody>()->isKinematic);
    s.Play(true);
    s.h.Seconds(0.5f);
    // The body moves in physics steps, five for every six frames: frames between steps must
    // add up, not replace one another.
    const float x = block->transform().position().x;
    EXPECT_NEAR(x - (-20.0f), 1.5f, 0.15f);
    // The crate stood 1.5 units ahead of the block's centre (half widths 1 and 0.4): it has
    // been reached and pushed along at the block's speed.
    s.h.Seconds(0.5f);
    EXPECT_GT(crate->transform().position().x, -17.5f + 0.5f);
    EXPECT_GT(crate->velocity().x, 2.0f);
    EXPECT_GT(crate->transform().position().x, block->transform().position().x + 1.0f);
}

}  // namespace
