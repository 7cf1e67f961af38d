// Scrolling textures: the material's offset moves by speed x step time every physics step,
// from the offset it had, on every object wearing the material, with or without a level.

#include <gtest/gtest.h>

#include <string>

#include "mechanics/AnimatedTextures.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "support/SceneHarness.h"

namespace {

// Each test builds its own Belts and so loads the scene anew. A constructor cannot use ASSERT, so
// a failed load is recorded and the test carries on.
struct Belts {
    SceneHarness h;
    Belts() { EXPECT_TRUE(h.Load("mechanics/Textures.json")); }
    long long steps() { return h.engine().clock().fixedSteps; }
};

TEST(AnimatedTextures, DefaultsScrollATenthOfTheTextureASecondInEachDirection) {
    Belts b;
    auto* scroll = b.h.Find<AnimatedTextures>("ScrollA");
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(scroll->mat, nullptr);
    // The material's own offset is where scrolling starts.
    EXPECT_EQ(scroll->mat->textureOffset, Vector2(0.25f, 0.5f));
    const long long before = b.steps();
    b.h.Seconds(2.0f);
    // Uses the steps really taken, since a span of frames need not hold a fixed number. At 100
    // steps of 0.02 s, scrolled is 2.0 and the x offset goes from 0.25 to 0.45.
    const float scrolled = static_cast<float>(b.steps() - before) * Time::FixedDeltaTime();
    EXPECT_NEAR(scrolled, 2.0f, 0.021f);
    EXPECT_NEAR(scroll->mat->textureOffset.x, 0.25f + 0.1f * scrolled, 1e-5f);
    EXPECT_NEAR(scroll->mat->textureOffset.y, 0.5f + 0.1f * scrolled, 1e-5f);
    EXPECT_FLOAT_EQ(scroll->offsetX(), scroll->mat->textureOffset.x);
}

TEST(AnimatedTextures, EveryObjectWearingTheMaterialScrollsTogether) {
    Belts b;
    auto* one = b.h.Find<MeshRenderer>("BeltOne");
    auto* two = b.h.Find<MeshRenderer>("BeltTwo");
    auto* scroll = b.h.Find<AnimatedTextures>("ScrollA");
    ASSERT_TRUE(one && two && scroll);
    b.h.Seconds(1.0f);
    // Compares addresses: both renderers must draw the very material being scrolled, not equal
    // copies.
    EXPECT_EQ(&one->drawnMaterial(), scroll->mat);
    EXPECT_EQ(&two->drawnMaterial(), scroll->mat);
    EXPECT_GT(one->drawnMaterial().textureOffset.x, 0.25f + 0.09f);
}

TEST(AnimatedTextures, ScrollsPerPhysicsStepSoAPausedGameHoldsIt) {
    Belts b;
    auto* scroll = b.h.Find<AnimatedTextures>("BeltThree");
    ASSERT_NE(scroll, nullptr);
    b.h.Seconds(1.0f);
    // A copy, so the material's later changes do not alter the value compared against.
    const Vector2 at = scroll->mat->textureOffset;
    // speedX -0.5, speedY 0: scrolls backwards along x only.
    EXPECT_LT(at.x, -0.45f);
    EXPECT_EQ(at.y, 0.0f);
    Time::SetTimeScale(0.0f);
    b.h.Seconds(1.0f);
    EXPECT_EQ(scroll->mat->textureOffset, at);
    // The scale is set through a static call, not on this scene, so it is put back to 1 before
    // going on.
    Time::SetTimeScale(1.0f);
    const long long before = b.steps();
    // A 1/60 s frame is shorter than a 0.02 s step and may hold none; the expected offset is then
    // simply the old one.
    b.h.Frames(1);
    EXPECT_NEAR(scroll->mat->textureOffset.x,
                at.x - 0.5f * Time::FixedDeltaTime() * static_cast<float>(b.steps() - before),
                1e-6f);
}

TEST(AnimatedTextures, OffsetsKeepGrowingPastOneRepeat) {
    Belts b;
    auto* scroll = b.h.Find<AnimatedTextures>("BeltThree");
    b.h.Seconds(5.0f);
    // 5 s at -0.5: two and a half repeats back.
    EXPECT_NEAR(scroll->offsetX(), -2.5f, 0.011f);
}

TEST(AnimatedTextures, AScrollerWithoutAMaterialSaysSoAndDoesNothingElse) {
    // Cleared before the scene loads, so a message logged during loading is counted too. Half a
    // second holds about 25 physics steps, so a message repeated per step would exceed the one
    // expected.
    Log::ClearHistory();
    Belts b;
    b.h.Seconds(0.5f);
    int told = 0;
    for (const std::string& line : Log::History())
        if (line.find("NoMaterial") != std::string::npos) ++told;
    EXPECT_EQ(told, 1);
}

}  // namespace
