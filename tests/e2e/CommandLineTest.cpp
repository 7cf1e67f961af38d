// How the wobble program reads its command line.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "app/HeadlessRunner.h"

namespace {

// Takes the vector by value so a test can pass a braced list, even an empty one. The views point
// at string literals, which outlive the call.
CommandLine Parse(std::vector<std::string_view> args) {
    return ParseCommandLine(args);
}

TEST(CommandLine, DefaultsAreTenSecondsOfSceneZeroAtSixtyFrames) {
    const CommandLine cl = Parse({});
    ASSERT_EQ(cl.error, "");
    EXPECT_FALSE(cl.help);
    EXPECT_FALSE(cl.options.headless);
    EXPECT_EQ(cl.options.scene, "0");
    EXPECT_EQ(cl.options.seconds, 10.0);
    // Exact comparison of doubles holds because both sides come from the same division; a default
    // written as a rounded decimal such as 0.0167 would fail.
    EXPECT_EQ(cl.options.dt, 1.0 / 60.0);
    EXPECT_EQ(cl.options.seed, 1u);
    EXPECT_EQ(cl.options.reportPath, "");
    EXPECT_FALSE(cl.options.dataDir.has_value());
}

TEST(CommandLine, ReadsEveryOptionInBothForms) {
    for (bool withEquals : {false, true}) {
        SCOPED_TRACE(withEquals ? "--name=value" : "--name value");
        // Owns the text the views refer to. The views are made only after the last push_back:
        // growing the vector moves the strings, and a view taken earlier could be left dangling.
        std::vector<std::string> owned;
        // Adds one argument or two: seed 5 becomes "--seed=5" in the first form, and "--seed"
        // followed by "5" in the second.
        auto opt = [&](const char* name, const char* value) {
            if (withEquals) {
                owned.push_back(std::string(name) + "=" + value);
            } else {
                owned.push_back(name);
                owned.push_back(value);
            }
        };
        // Pushed directly because this switch takes no value, so it looks the same in both passes.
        owned.push_back("--headless");
        opt("--scene", "scenes/PhysicsPlayground.json");
        opt("--seconds", "2.5");
        opt("--dt", "0.01");
        // The largest 64-bit unsigned value, 2^64 - 1. Parsing it through a signed integer would
        // overflow, and through a double would round it up to 2^64.
        opt("--seed", "18446744073709551615");
        // A lone dash has to be accepted as the value here, although it begins like an option.
        opt("--report", "-");
        // The space belongs to the value: arguments arrive already split, so the parser must not
        // split them again.
        opt("--data-dir", "/tmp/wobble data");
        opt("--asset-dir", "/opt/wobble/assets");
        const std::vector<std::string_view> args(owned.begin(), owned.end());
        const CommandLine cl = ParseCommandLine(args);
        ASSERT_EQ(cl.error, "");
        EXPECT_TRUE(cl.options.headless);
        EXPECT_EQ(cl.options.scene, "scenes/PhysicsPlayground.json");
        EXPECT_EQ(cl.options.seconds, 2.5);
        EXPECT_EQ(cl.options.dt, 0.01);
        EXPECT_EQ(cl.options.seed, 18446744073709551615ull);
        EXPECT_EQ(cl.options.reportPath, "-");
        EXPECT_EQ(cl.options.dataDir, std::filesystem::path("/tmp/wobble data"));
        EXPECT_EQ(cl.options.assetDir, std::filesystem::path("/opt/wobble/assets"));
    }
}

TEST(CommandLine, RejectsBadArgumentsWithOneLine) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
    // Covers a missing value, text that is no number, numbers out of range and unknown names.
    // "1e9" is a well-formed number and fails only on the 86400 limit, while "5s" fails on its
    // trailing letter. The second seed is exactly one above the maximum, so it must be reported
    // rather than wrap round to 0.
    const std::vector<Case> cases = {
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "1e9"}, "--seconds: expected simulated seconds from 0 to 86400, got '1e9'"},
        {{"--seconds", "5s"}, "--seconds: expected simulated seconds from 0 to 86400, got '5s'"},
        {{"--seconds", "inf"}, "--seconds: expected simulated seconds from 0 to 86400, got 'inf'"},
        {{"--dt", "-0.01"},
         "--dt: expected seconds per frame, more than 0 and at most 0.333, got '-0.01'"},
        {{"--dt", "0.5"},
         "--dt: expected seconds per frame, more than 0 and at most 0.333, got '0.5'"},
        {{"--seed", "1.5"},
         "--seed: expected a whole number from 0 to 18446744073709551615, got '1.5'"},
        {{"--seed", "18446744073709551616"},
         "--seed: expected a whole number from 0 to 18446744073709551615, got "
         "'18446744073709551616'"},
        {{"--scene="}, "--scene needs a build index or a scene file"},
        {{"--report="}, "--report needs a file name, or - for stdout"},
        {{"--help=1"}, "--help takes no value"},
        {{"-x"}, "unknown option '-x' (see --help)"},
        {{"--sceen", "0"}, "unknown option '--sceen' (see --help)"},
        {{"0"}, "unexpected argument '0' (see --help)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Compares the whole message, so rewording an error or changing a limit in the parser
        // means updating the table too.
        EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
    }
}

TEST(CommandLine, ReadsThePictureOptionsInBothForms) {
    for (bool withEquals : {false, true}) {
        SCOPED_TRACE(withEquals ? "--name=value" : "--name value");
        std::vector<std::string> owned;
        auto opt = [&](const char* name, const char* value) {
            if (withEquals) {
                owned.push_back(std::string(name) + "=" + value);
            } else {
                owned.push_back(name);
                owned.push_back(value);
            }
        };
        // No --seconds in this list: giving it together with --frames is an error, and
        // secondsGiven is expected to stay false below.
        opt("--frames", "30");
        opt("--width", "640");
        opt("--height", "360");
        opt("--screenshot", "shots/out.png");
        const std::vector<std::string_view> args(owned.begin(), owned.end());
        const CommandLine cl = ParseCommandLine(args);
        ASSERT_EQ(cl.error, "");
        EXPECT_EQ(cl.options.frames, 30);
        EXPECT_EQ(cl.options.width, 640);
        EXPECT_EQ(cl.options.height, 360);
        EXPECT_EQ(cl.options.screenshotPath, "shots/out.png");
        EXPECT_FALSE(cl.options.secondsGiven);
    }
    const CommandLine plain = Parse({});
    EXPECT_EQ(plain.options.frames, 0) << "no --frames: --seconds decides";
    EXPECT_EQ(plain.options.width, 1280);
    EXPECT_EQ(plain.options.height, 720);
    EXPECT_EQ(plain.options.screenshotPath, "");
    // The value 10 equals the default, so the seconds alone cannot tell whether the option was
    // given; the separate flag carries that.
    EXPECT_TRUE(Parse({"--seconds", "10"}).options.secondsGiven)
        << "a window runs until closed unless --seconds was given, even the default value";
}

TEST(CommandLine, RejectsBadPictureOptions) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
    // Numeric limits are probed just outside the range: 0 and 10000001 frames, 15 and 8193 pixels.
    // The last two rows combine options that are valid alone and are refused only together, so
    // that check has to look at the whole command line.
    const std::vector<Case> cases = {
        {{"--frames", "0"}, "--frames: expected a number of frames from 1 to 10000000, got '0'"},
        {{"--frames", "2.5"},
         "--frames: expected a number of frames from 1 to 10000000, got '2.5'"},
        {{"--frames", "10000001"},
         "--frames: expected a number of frames from 1 to 10000000, got '10000001'"},
        {{"--width", "15"}, "--width: expected pixels from 16 to 8192, got '15'"},
        {{"--height", "8193"}, "--height: expected pixels from 16 to 8192, got '8193'"},
        {{"--height", "-720"}, "--height: expected pixels from 16 to 8192, got '-720'"},
        {{"--screenshot="}, "--screenshot needs a file name"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--headless", "--screenshot", "a.png"},
         "--screenshot needs a window; leave out --headless"},
        {{"--frames", "10", "--seconds", "2"},
         "--frames and --seconds both say how long to run; give one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
    }
}

TEST(HeadlessRunner, FramesOptionRunsExactlyThatManyFrames) {
    RunOptions o;
    o.headless = true;
    // Leaves seconds at its default of 10, which at the default step would give 600 frames; a
    // result of 7 shows that the frame count takes precedence.
    o.frames = 7;
    o.dataDir = std::filesystem::temp_directory_path() / "wobble-frames-option";
    const RunResult r = RunHeadless(o);
    ASSERT_TRUE(r.loaded) << r.error;
    EXPECT_EQ(r.frames, 7);
    EXPECT_FALSE(r.windowed);
}

TEST(CommandLine, LastOfARepeatedOptionWins) {
    // A repeat is not an error: the 3 replaces the 1, and the error text stays empty.
    const CommandLine cl = Parse({"--seconds", "1", "--seconds", "3"});
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.options.seconds, 3.0);
}

// A partial frame counts as a whole one: 1.0 s at 0.3 is 3.33 steps and gives 4, and 0.001 s still
// gives 1, while 0 s gives none. Whole quotients must stay exact: 10 s at 1/60 is 600, though 1/60
// has no exact binary form, so rounding up a quotient that landed a hair above 600 would give 601.
// The 86400 s row checks the same at 8640000 frames, where rounding error has more room to show.
TEST(HeadlessRunner, FrameCountReachesTheSecondsWithoutAnExtraFrame) {
    struct Case {
        double seconds, dt;
        long long frames;
    };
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
