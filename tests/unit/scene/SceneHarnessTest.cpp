// The scene test harness itself: loading, stepping and lookups do what tests rely on.

#include <gtest/gtest.h>

#include "support/SceneHarness.h"
#include "unit/scene/SceneTestTypes.h"

namespace {

// Loads a small fixture scene and checks the harness against it, using the hook counter on Course
// as the witness of how many frames really ran. Frames, Seconds and RunUntil step the scene, and
// Find looks up objects or components by path.
TEST(SceneHarness, StepsFramesAndSecondsAtSixtyAFrame) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("scene/Hierarchy.json"));
    auto* counter = h.Find<SceneHookCounter>("Course");
    ASSERT_NE(counter, nullptr);
    h.Frames(3);
    EXPECT_EQ(counter->updates, 3);
    // Half a second is 30 frames at 60 a second, which with the 3 before makes 33.
    h.Seconds(0.5f);
    EXPECT_EQ(counter->updates, 33);
    EXPECT_EQ(h.frames(), 33);
    EXPECT_NEAR(h.engine().clock().time, 33.0 / 60.0, 1e-4);
}

TEST(SceneHarness, RunUntilStopsWhenTheConditionHoldsOrAtTheLimit) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("scene/Hierarchy.json"));
    auto* counter = h.Find<SceneHookCounter>("Course");
    EXPECT_TRUE(h.RunUntil([&] { return counter->updates >= 10; }, 100));
    EXPECT_EQ(counter->updates, 10);
    // The limit counts from this call: 10 updates plus 5 more make 15.
    const auto result = h.RunUntil([] { return false; }, 5);
    EXPECT_FALSE(result);
    EXPECT_EQ(counter->updates, 15);
    EXPECT_NE(std::string(result.message()).find("5 frames"), std::string::npos);
}

TEST(SceneHarness, FindsByPathAndReportsLoadFailures) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("scene/Hierarchy.json"));
    EXPECT_EQ(h.Find("Course/Hidden/Deep")->name(), "Deep");
    EXPECT_EQ(h.Find<SceneTarget>("Course/Finish")->id, 6);
    EXPECT_EQ(h.Find("Course/Nowhere"), nullptr);
    EXPECT_EQ(h.Find<SceneTarget>("Course/Start"), nullptr);
    // A missing object gives null for a component lookup too, not a crash.
    EXPECT_EQ(h.Find<SceneTarget>("Nowhere"), nullptr);

    const auto result = h.Load("scene/NoSuchScene.json");
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("NoSuchScene.json: no such file"),
              std::string::npos)
        << result.message();
}

}  // namespace
