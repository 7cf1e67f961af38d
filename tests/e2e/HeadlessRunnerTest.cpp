// How many frames a headless run takes and that it runs exactly those.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/HeadlessRunner.h"

namespace {

// Covers the frame count twice: a short in-process headless run with the frames option set, then
// FramesFor alone over a table, without running a scene.
TEST(HeadlessRunner, FramesOptionRunsExactlyThatManyFrames) {
    RunOptions o;
    o.headless = true;
    o.frames = 7;
    o.dataDir = std::filesystem::temp_directory_path() / "wobble-frames-option";
    const RunResult r = RunHeadless(o);
    ASSERT_TRUE(r.loaded) << r.error;
    EXPECT_EQ(r.frames, 7);
    EXPECT_FALSE(r.windowed);
}

TEST(HeadlessRunner, FrameCountReachesTheSecondsWithoutAnExtraFrame) {
    struct Case {
        double seconds, dt;
        long long frames;
    };
    // A part frame rounds up: 1.0 s at 0.3 takes 4, since 3 frames reach only 0.9. Whole ratios
    // must survive floating-point error, so 10 s at 1/60 stays 600, not 601.
    const std::vector<Case> cases = {
        {10.0, 1.0 / 60.0, 600}, {1.0, 1.0 / 60.0, 60},  {0.0, 1.0 / 60.0, 0},     {0.5, 0.25, 2},
        {1.0, 0.3, 4},           {0.001, 1.0 / 60.0, 1}, {86400.0, 0.01, 8640000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.dt);
        EXPECT_EQ(FramesFor(c.seconds, c.dt), c.frames);
    }
}

}  // namespace
