// The browser plays a run a frame per call of its frame loop (app/WebMain.cpp): the same
// run, played that way, ends as it does played in one go, for a race stopped at its last
// frame and for an unattended run that ends early (the race over and back in the menu).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/RunSession.h"
#include "e2e/E2eSupport.h"

namespace {

struct FrameAtATimeCase {
    std::string name;
    std::string scene;
    unsigned seed;
    long long frames;
};

RunOptions OptionsFor(const FrameAtATimeCase& c, const e2e::ScratchDir& dir, const char* data) {
    RunOptions o;
    o.scene = c.scene;
    o.seed = c.seed;
    o.frames = c.frames;
    o.autoplay = true;
    o.headless = true;
    o.dataDir = dir.path() / data;
    return o;
}

class FrameAtATime : public ::testing::TestWithParam<FrameAtATimeCase> {};

TEST_P(FrameAtATime, EndsAsTheSameRunPlayedInOneGo) {
    const FrameAtATimeCase& c = GetParam();
    e2e::ScratchDir dir;
    const RunResult whole = RunHeadless(OptionsFor(c, dir, "whole"));
    ASSERT_TRUE(whole.loaded) << whole.error;

    const RunOptions o = OptionsFor(c, dir, "stepped");
    RunResult stepped;
    {
        RunSession run(o, stepped);
        ASSERT_TRUE(run.MakeEngine(/*headless=*/true));
        ASSERT_TRUE(run.LoadFirstScene(false)) << stepped.error;
        run.BeginFixedFrames();
        long long calls = 1;
        while (run.NextFixedFrame(nullptr)) ++calls;
        run.EndFixedFrames();
        run.CollectFigures();
        EXPECT_EQ(calls, stepped.frames);
        // Once over, the run stays over.
        EXPECT_FALSE(run.NextFixedFrame(nullptr));
    }
    EXPECT_EQ(stepped.frames, whole.frames);
    EXPECT_EQ(stepped.fixedSteps, whole.fixedSteps);
    EXPECT_EQ(stepped.stateHash, whole.stateHash);
    EXPECT_EQ(stepped.steadyFrames, whole.steadyFrames);
    EXPECT_EQ(stepped.progress.currentLevel, whole.progress.currentLevel);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FrameAtATime,
    ::testing::Values(FrameAtATimeCase{"ARaceStoppedAtItsLastFrame", "2", 3, 600},
                      FrameAtATimeCase{"ARunThatEndsBackInTheMenuEarly", "2", 3, 3000}),
    [](const auto& param) { return param.param.name; });

}  // namespace
