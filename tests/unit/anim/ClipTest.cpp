// Sampling clip curves, and clips made in code.

#include <gtest/gtest.h>

#include <string>

#include "platform/anim/AnimationClip.h"

namespace {

// Builds a clip that is expected to be sound. A failed build is recorded with the builder's
// message but does not stop the test, and null comes back, so callers assert on the result before
// using it.
std::shared_ptr<AnimationClip> Ok(ClipBuilder b) {
    std::string error;
    auto clip = b.Build(&error);
    EXPECT_NE(clip, nullptr) << error;
    return clip;
}

TEST(AnimationClip, LinearSmoothAndStepCurves) {
    auto clip = Ok(ClipBuilder("c")
                       .Position("A", {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {10, 0, 0}}})
                       .Position("B", {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {10, 0, 0}}},
                                 CurveInterpolation::Smooth)
                       .Active("C", {{0, true}, {1, false}}));
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 2.0f);  // from the last key
    // The curves keep the order of the builder calls: A, B, C.
    const AnimationCurve& linear = clip->curves[0];
    const AnimationCurve& smooth = clip->curves[1];
    const AnimationCurve& step = clip->curves[2];
    struct Case {
        float t, linear;
    };
    // Outside the keys the curve holds its end values: -1 gives the first key's 0 and 9 the last
    // key's 10.
    for (const Case c : {Case{-1, 0}, {0, 0}, {0.5f, 5}, {1, 10}, {1.5f, 10}, {9, 10}})
        EXPECT_NEAR(linear.Sample(c.t).x, c.linear, 1e-4f) << c.t;
    // Catmull-Rom leaves the key values alone but curves between them: it eases into the
    // plateau instead of cornering, and overshoots it a little after the last rise.
    EXPECT_NEAR(smooth.Sample(1.0f).x, 10.0f, 1e-4f);
    EXPECT_GT(smooth.Sample(0.5f).x, 5.0f);
    EXPECT_NE(smooth.Sample(1.5f).x, 10.0f);
    // An Active curve is sampled as 1 or 0 in x and does not blend. It keeps the old value right
    // up to the next key and changes exactly on it.
    EXPECT_EQ(step.Sample(0.99f).x, 1.0f);
    EXPECT_EQ(step.Sample(1.0f).x, 0.0f);
}

TEST(AnimationClip, RotationsSlerpTheShortWay) {
    // 170 to -170 degrees of yaw is 20 degrees through 180, not 340 through 0.
    auto clip = Ok(ClipBuilder("turn").Rotation("", {{0, {0, 170, 0}}, {1, {0, -170, 0}}}));
    ASSERT_TRUE(clip);
    const Vector4 v = clip->curves[0].Sample(0.5f);
    // The sample holds the quaternion as x, y, z, w, while the Quaternion constructor takes w
    // first, hence the reordering.
    EXPECT_LT(Math::Angle(Quaternion(v.w, v.x, v.y, v.z), Math::Euler(0, 180, 0)), 0.1f);

    auto quat = Ok(ClipBuilder("q").RotationQ(
        "", {{0, Math::Identity()}, {1, glm::angleAxis(Math::kPi / 2, Math::kRight)}}));
    ASSERT_TRUE(quat);
    // Halfway through a quarter turn about the right axis is a pitch of 45 degrees.
    const Vector4 h = quat->curves[0].Sample(0.5f);
    EXPECT_LT(Math::Angle(Quaternion(h.w, h.x, h.y, h.z), Math::Euler(45, 0, 0)), 0.1f);
}

TEST(AnimationClip, BuilderRefusesUnsoundClips) {
    struct Case {
        const char* name;
        ClipBuilder builder;
        const char* expect;
    };
    // Each builder carries one fault, and the path in the message points at the offender by index
    // from 0. In the first case that is key 1, where the time drops from 0.5 to 0.2.
    Case cases[] = {
        {"KeysOutOfOrder", ClipBuilder("a").Length(1).Position("X", {{0.5f, {}}, {0.2f, {}}}),
         "clip \"a\": /curves/0/keys/1/t: key times must increase"},
        {"KeyPastLength", ClipBuilder("b").Length(1).Position("X", {{2, {}}}),
         "clip \"b\": /curves/0/keys/0/t: key time 2.000000 lies outside the clip"},
        {"NoKeys", ClipBuilder("c").Rotation("X", {}),
         "clip \"c\": /curves/0/keys: a curve needs at least one key"},
        {"SameCurveTwice", ClipBuilder("d").Scale("X", {{0, {1, 1, 1}}}).Scale("X", {{0, {}}}),
         "clip \"d\": /curves/1: a second curve for the same property of \"X\""},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_EQ(c.builder.Build(&error), nullptr) << c.name;
        // Searching backwards from position 0 can match just at the start, so this tests that the
        // message begins with the expected text.
        EXPECT_EQ(error.rfind(c.expect, 0), 0u) << c.name << ": " << error;
    }
}

}  // namespace
