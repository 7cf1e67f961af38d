// The axes and angle conventions every component relies on, and the random numbers.

#include <gtest/gtest.h>

#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Axes, PositiveYawTurnsForwardTowardRight) {
    ExpectVec(Math::Euler(0, 90, 0) * Math::kForward, Math::kRight);
    ExpectVec(Math::Euler(0, -90, 0) * Math::kForward, Math::kLeft);
    ExpectVec(Math::Euler(0, 180, 0) * Math::kForward, Math::kBack);
    // Positive pitch tips the nose down; positive roll lifts the right side.
    ExpectVec(Math::Euler(90, 0, 0) * Math::kForward, Math::kDown);
    ExpectVec(Math::Euler(0, 0, 90) * Math::kRight, Math::kUp);
}

TEST(Axes, EulerComposesAsYawPitchRoll) {
    const Quaternion q = Math::Euler(30, 60, 10);
    // A quaternion product applies its rightmost factor first, so a vector is rolled, then
    // pitched, then yawed. With three non-zero angles, another order would give another rotation.
    const Quaternion manual = Math::Euler(0, 60, 0) * Math::Euler(30, 0, 0) * Math::Euler(0, 0, 10);
    EXPECT_LT(Math::Angle(q, manual), 1e-3f);
}

TEST(Axes, HeadingLiesInZeroTo360) {
    struct Case {
        Vector3 dir;
        float heading;
    };
    // The heading runs from +z toward +x and ignores y, so {1, 5, 1} still gives 45. For {-1, 0,
    // 1} the signed angle is -45, which has to wrap to 315.
    for (const Case c : {Case{{0, 0, 1}, 0}, Case{{1, 0, 0}, 90}, Case{{0, 0, -1}, 180},
                         Case{{-1, 0, 0}, 270}, Case{{-1, 0, 1}, 315}, Case{{1, 5, 1}, 45}}) {
        EXPECT_NEAR(Math::Heading(c.dir), c.heading, 1e-4f);
        EXPECT_GE(Math::Heading(c.dir), 0.0f);
        EXPECT_LT(Math::Heading(c.dir), 360.0f);
    }
    EXPECT_NEAR(Math::Heading(Math::Euler(0, -30, 0)), 330.0f, 1e-3f);
    EXPECT_NEAR(Math::Heading(Math::Euler(0, 725, 0)), 5.0f, 1e-3f);
}

TEST(Axes, EulerAnglesReadBackInZeroTo360) {
    for (const Vector3 e : {Vector3(0, 0, 0), Vector3(10, 20, 30), Vector3(350, 200, 5),
                            Vector3(80, 270, 0), Vector3(0, 359, 181)}) {
        const Vector3 back = Math::EulerAngles(Math::Euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Several angle triples can describe one rotation (pitch 100 equals pitch 80 with yaw and
        // roll each turned by 180), so the rotations are compared and not the numbers.
        EXPECT_LT(Math::Angle(Math::Euler(back), Math::Euler(e)), 1e-2f);
    }
}

TEST(Axes, LookRotationFacesItsDirection) {
    for (const Vector3 d :
         {Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(1, 1, 1), Vector3(0, 1, 0)}) {
        // Only the facing is pinned down, not the roll around it. (1, 1, 1) is not unit length,
        // and (0, 1, 0) runs parallel to world up.
        ExpectVec(Math::LookRotation(d) * Math::kForward, Math::Normalize(d));
    }
    EXPECT_NEAR(Math::Heading(Math::LookRotation({1, 0, 0})), 90.0f, 1e-4f);
}

TEST(Axes, TransformHierarchyComposes) {
    Engine engine;
    GameObject* parent = engine.CreateObject("P");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Math::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = engine.CreateObject("C", parent);
    child->transform().SetLocalPosition({0, 0, 1});
    // Scale, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), yaw 90 turns it to
    // (2, 0, 0), and the parent's position makes it (12, 0, 0).
    ExpectVec(child->transform().position(), {12, 0, 0});
    ExpectVec(child->transform().forward(), {1, 0, 0});
    ExpectVec(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    child->transform().SetPosition({10, 4, 0});
    // The world offset from the parent is (0, 4, 0); yaw leaves y alone, and dividing by the scale
    // of 2 gives 2.
    ExpectVec(child->transform().localPosition(), {0, 2, 0});
    // Re-parenting keeps the world pose.
    child->transform().SetParent(nullptr);
    ExpectVec(child->transform().position(), {10, 4, 0});
    ExpectVec(child->transform().forward(), {1, 0, 0});
    EXPECT_EQ(engine.Find("C"), child);
}

TEST(MathHelpers, MoveTowardsNeverPasses) {
    EXPECT_FLOAT_EQ(Math::MoveTowards(0.0f, 1.0f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Math::MoveTowards(0.9f, 1.0f, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ(Math::MoveTowards(1.0f, -1.0f, 0.5f), 0.5f);
    // The step is a distance along the line, not per axis: the length is 5, so a step of 1 covers
    // a fifth of (3, 4, 0).
    ExpectVec(Math::MoveTowards(Vector3(0), Vector3(3, 4, 0), 1.0f), {0.6f, 0.8f, 0});
    ExpectVec(Math::MoveTowards(Vector3(0), Vector3(3, 4, 0), 10.0f), {3, 4, 0});
}

TEST(MathHelpers, AnglesAndNormalising) {
    EXPECT_NEAR(Math::Angle(Vector3(1, 0, 0), Vector3(0, 0, 1)), 90.0f, 1e-4f);
    EXPECT_NEAR(Math::Angle(Vector3(1, 0, 0), Vector3(-1, 0, 0)), 180.0f, 1e-4f);
    // A zero vector has no direction; the answer must be 0 and not NaN.
    EXPECT_FLOAT_EQ(Math::Angle(Vector3(0), Vector3(1, 0, 0)), 0.0f);
    // Length 1e-6 counts as zero while 1e-4 still normalises, so the cut-off lies between the two.
    ExpectVec(Math::Normalize(Vector3(0.000001f, 0, 0)), Vector3(0));
    ExpectVec(Math::Normalize(Vector3(0.0001f, 0, 0)), Vector3(1, 0, 0));
    // The signed short way round: from 350 to 10 is +20 across the wrap, not -340.
    EXPECT_NEAR(Math::DeltaAngle(350, 10), 20.0f, 1e-4f);
    EXPECT_NEAR(Math::DeltaAngle(10, 350), -20.0f, 1e-4f);
}

TEST(RandomNumbers, RangesAndSeeds) {
    Engine engine(EngineConfig{.seed = 42});
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        seen.insert(v);
        const float f = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
    }
    EXPECT_EQ(seen.size(), 4u);  // the upper bound never comes, every other value does
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5.0f, 5.0f), 5.0f);

    Random::InitState(7);
    const int a = Random::Range(0, 1000000);
    // Seeding again restarts the sequence, so the first draw repeats; a range of a million makes a
    // chance match unlikely.
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

}  // namespace
