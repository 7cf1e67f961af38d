// How the wobble program reads its command line.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"

namespace {

// Lets a test write its arguments as a braced list. The views point at string literals, which
// outlive the call.
CommandLine Parse(std::vector<std::string_view> args) {
    return ParseCommandLine(args);
}

// The numbers are compared exactly, with no tolerance, so the default frame length has to be the
// same double as 1.0 / 60.0. The scene is kept as text, which lets one field hold either a build
// index or a file name.
TEST(CommandLine, DefaultsAreTenSecondsOfSceneZeroAtSixtyFrames) {
    const CommandLine cl = Parse({});
    // A parse error ends the test here, so it isn't buried under failures from the options below.
    ASSERT_EQ(cl.error, "");
    EXPECT_FALSE(cl.help);
    EXPECT_FALSE(cl.options.headless);
    EXPECT_EQ(cl.options.scene, "0");
    EXPECT_EQ(cl.options.seconds, 10.0);
    EXPECT_EQ(cl.options.dt, 1.0 / 60.0);
    EXPECT_EQ(cl.options.seed, 1u);
    EXPECT_EQ(cl.options.reportPath, "");
    EXPECT_FALSE(cl.options.dataDir.has_value());
}

// The same options go through twice, first as two arguments each and then joined by '=', and both
// passes must give the same values.
TEST(CommandLine, ReadsEveryOptionInBothForms) {
    for (bool withEquals : {false, true}) {
        SCOPED_TRACE(withEquals ? "--name=value" : "--name value");
        // Holds the text that the views below point into; the joined form is built at run time, so
        // no literal exists for it.
        std::vector<std::string> owned;
        auto opt = [&](const char* name, const char* value) {
            if (withEquals) {
                owned.push_back(std::string(name) + "=" + value);
            } else {
                owned.push_back(name);
                owned.push_back(value);
            }
        };
        // A flag takes no value, so it is added the same way in both passes.
        owned.push_back("--headless");
        opt("--scene", "scenes/PhysicsPlayground.json");
        opt("--seconds", "2.5");
        opt("--dt", "0.01");
        // The largest 64-bit unsigned value, 2^64 - 1. A parser that went through a double would
        // round it to 2^64 and fail the check below.
        opt("--seed", "18446744073709551615");
        opt("--report", "-");
        opt("--data-dir", "/tmp/wobble data");
        opt("--asset-dir", "/opt/wobble/assets");
        // The views are made only after the last push_back. Growing the vector can move its
        // strings, and a short string keeps its characters inside the object, so a view taken
        // earlier could dangle.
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

// Each row has one fault and is checked against the whole message, so a change of wording in the
// parser has to be made here too.
TEST(CommandLine, RejectsBadArgumentsWithOneLine) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
    // A number must use up its whole value ('5s' fails) and lie in range ('inf' fails);
    // 18446744073709551616 is one more than a seed can hold. An option's value may not itself look
    // like an option: in "--report --data-dir d" the second argument is not swallowed as a file
    // name, and -h and -- are turned down the same way.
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
        {{"--report", "--data-dir", "d"}, "--report needs a value, got the option '--data-dir'"},
        {{"--scene", "-h"}, "--scene needs a value, got the option '-h'"},
        {{"--seconds", "--headless"}, "--seconds needs a value, got the option '--headless'"},
        {{"--seed", "--"}, "--seed needs a value, got the option '--'"},
        {{"-x"}, "unknown option '-x' (see --help)"},
        {{"--sceen", "0"}, "unknown option '--sceen' (see --help)"},
        {{"0"}, "unexpected argument '0' (see --help)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
    }
}

// Covers the options for pictures and run length, again in both forms, and then their defaults.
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
        // No --seconds was passed, so this stays false although the seconds option still has a
        // default value.
        EXPECT_FALSE(cl.options.secondsGiven);
    }
    // Zero can stand for "not given" because --frames itself accepts nothing below 1.
    const CommandLine plain = Parse({});
    EXPECT_EQ(plain.options.frames, 0) << "no --frames: --seconds decides";
    EXPECT_EQ(plain.options.width, 1280);
    EXPECT_EQ(plain.options.height, 720);
    EXPECT_EQ(plain.options.screenshotPath, "");
    // 10 is also the default, so the value alone could not tell the two cases apart; that takes
    // the separate flag.
    EXPECT_TRUE(Parse({"--seconds", "10"}).options.secondsGiven)
        << "a window runs until closed unless --seconds was given, even the default value";
}

// The pixel and upper frame cases sit just outside their limits: 15 and 8193 for a range of 16 to
// 8192, and 10000001 for a most of 10000000. '-720' is read as a value and fails on its range, not
// as an option. In the last two rows each option is good by itself and only the combination is
// refused.
TEST(CommandLine, RejectsBadPictureOptions) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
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

// Repeating an option is no error; the later value, 3, replaces the 1.
TEST(CommandLine, LastOfARepeatedOptionWins) {
    const CommandLine cl = Parse({"--seconds", "1", "--seconds", "3"});
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.options.seconds, 3.0);
}

// The accepting side of the tables above. Many rows sit on the inclusive end of a range or use a
// value that starts with a dash, so a parser that became too strict would fail here.
TEST(CommandLine, GoodCommandLinesParseToTheirOptions) {
    struct Case {
        std::vector<std::string_view> args;
        // Each row checks different options, so it brings its own function; std::function lets
        // lambdas of different types share one table.
        std::function<void(const CommandLine&)> check;
    };
    const std::vector<Case> cases = {
        {{"--report", "-", "--data-dir", "d"},
         [](const CommandLine& cl) {
             EXPECT_EQ(cl.options.reportPath, "-") << "- is stdout, not an option";
             EXPECT_EQ(cl.options.dataDir, std::filesystem::path("d"));
         }},
        {{"--report=--odd-name"},
         [](const CommandLine& cl) {
             EXPECT_EQ(cl.options.reportPath, "--odd-name") << "after '=' it is the value";
         }},
        {{"--scene", "-1"}, [](const CommandLine& cl) { EXPECT_EQ(cl.options.scene, "-1"); }},
        {{"--seconds", "0", "--dt", "0.333"},
         [](const CommandLine& cl) {
             // Zero is a valid length, and it still counts as given, so secondsGiven can't be
             // worked out from a nonzero value.
             EXPECT_EQ(cl.options.seconds, 0.0);
             EXPECT_TRUE(cl.options.secondsGiven);
             // The upper end of the range is included; only the lower end, 0, is not.
             EXPECT_EQ(cl.options.dt, 0.333);
         }},
        {{"--width", "16", "--height", "8192", "--frames", "10000000"},
         [](const CommandLine& cl) {
             // These three values are the exact limits, one step inside the rejected 15, 8193 and
             // 10000001.
             EXPECT_EQ(cl.options.width, 16);
             EXPECT_EQ(cl.options.height, 8192);
             EXPECT_EQ(cl.options.frames, 10000000);
         }},
        {{"--seed", "0", "--autoplay", "--no-quota", "--dev-keys"},
         [](const CommandLine& cl) {
             // Zero is an ordinary seed, unlike the default of 1, and must be kept as typed.
             EXPECT_EQ(cl.options.seed, 0u);
             EXPECT_TRUE(cl.options.autoplay);
             EXPECT_TRUE(cl.options.noQuota);
             EXPECT_TRUE(cl.options.devKeys);
             EXPECT_FALSE(cl.options.headless);
         }},
        {{"-h"}, [](const CommandLine& cl) { EXPECT_TRUE(cl.help); }},
        {{"--report", "a.json", "--report", "b.json"},
         [](const CommandLine& cl) { EXPECT_EQ(cl.options.reportPath, "b.json"); }},
    };
    for (const auto& c : cases) {
        // A good row has no error text to name it in a failure, so the arguments themselves are
        // joined for the trace.
        std::string line;
        for (std::string_view a : c.args) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        const CommandLine cl = ParseCommandLine(c.args);
        // Inside the loop this leaves the whole test, so the rows after a failing one are not run.
        ASSERT_EQ(cl.error, "");
        c.check(cl);
    }
}

// Options that each pass their own range can still make a run that is refused: a frame too short
// for a float, or too many frames in all.
TEST(CommandLine, RefusesFramesTheRunnerCouldNotStepOrCount) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;  // empty: accepted
    };
    // The frame count is seconds divided by dt: 86400 / 0.000001 is 8.64e+10, and with the default
    // 10 seconds 10 / 1e-7 is 1e+08, both over the limit. 86400 / 0.00864 and 1000 / 0.0001 come
    // to exactly 10000000 and must pass despite rounding. A length given by --frames needs no
    // division, and zero seconds gives no frames, so 1e-30 is fine in both. The shortest step is
    // the smallest normal float, and 1e-38 lies just below it.
    const std::vector<Case> cases = {
        // The runner steps with a float: these become 0 or lose their precision there.
        {{"--dt", "1e-300"},
         "--dt: 1e-300 s is too short for a frame (the shortest the game can step is "
         "1.17549e-38 s)"},
        {{"--dt", "1e-45", "--frames", "10"},
         "--dt: 1e-45 s is too short for a frame (the shortest the game can step is "
         "1.17549e-38 s)"},
        {{"--dt", "1e-38", "--frames", "10"},
         "--dt: 1e-38 s is too short for a frame (the shortest the game can step is "
         "1.17549e-38 s)"},
        // Frames from seconds and dt are held to --frames' limit.
        {{"--dt", "0.000001", "--seconds", "86400"},
         "--seconds 86400 at --dt 1e-06 would be 8.64e+10 frames; a run has at most 10000000 "
         "(lengthen --dt or shorten --seconds)"},
        {{"--dt", "1e-7"},
         "--seconds 10 at --dt 1e-07 would be 1e+08 frames; a run has at most 10000000 "
         "(lengthen --dt or shorten --seconds)"},
        {{"--seconds", "86400", "--dt", "0.00864"}, ""},
        {{"--seconds", "1000", "--dt", "0.0001"}, ""},
        {{"--frames", "10000000", "--dt", "1e-30"}, ""},
        {{"--seconds", "0", "--dt", "1e-30"}, ""},
    };
    for (const auto& c : cases) {
        std::string line;
        for (std::string_view a : c.args) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        // An empty expected error means the row must be accepted; the same comparison serves both
        // kinds.
        EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
    }
}

// Goes through the program's entry point instead of the parser alone, so it checks what a user
// meets: exit status 2, a single line on the error stream and nothing on the output stream.
TEST(CommandLine, BadCommandLinesExitWithTwoAndOneLineNamingTheOption) {
    struct Case {
        std::vector<std::string_view> args;
        // Only the option's name is looked for in the message; the exact wording is held by the
        // tests of the parser.
        std::string_view option;
    };
    const std::vector<Case> cases = {
        {{"--seed"}, "--seed"},                                     // missing value
        {{"--report", "--data-dir", "d"}, "--report"},              // value that is an option
        {{"--data-dir", "--report", "-"}, "--data-dir"},            // the same, the other way
        {{"--width", "8193"}, "--width"},                           // out of range
        {{"--dt", "0"}, "--dt"},                                    // the open end of a range
        {{"--frames", "0"}, "--frames"},                            // below the range
        {{"--fast"}, "--fast"},                                     // unknown option
        {{"--autoplay=1"}, "--autoplay"},                           // a flag with a value
        {{"--asset-dir="}, "--asset-dir"},                          // an empty folder
        {{"--frames", "3", "--seconds", "1"}, "--frames"},          // two lengths
        {{"--headless", "--screenshot", "a.png"}, "--screenshot"},  // a picture without window
        {{"--dt", "1e-45"}, "--dt"},                                // 0 as a float
        {{"--dt", "0.000001", "--seconds", "86400"}, "--seconds"},  // too many frames
    };
    for (const auto& c : cases) {
        std::string line;
        for (std::string_view a : c.args) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        // Fresh streams for each row, so the line count and the search see only that row's
        // message.
        std::ostringstream out, err;
        EXPECT_EQ(WobbleMain(c.args, out, err, AppEnvironment{}), 2);
        const std::string message = err.str();
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(message.rfind("wobble: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.option), std::string::npos) << message;
        // One newline means the message is a single line and that the line is ended.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(out.str(), "") << "nothing ran";
    }
}

}  // namespace

namespace {

// Checks which of these options may be combined. Recording goes with autoplay, and a replay can
// run headless, write a report and record to a different file, but it refuses options that would
// change how it plays.
TEST(CommandLine, RecordReplayAndSoakOptionsFitTogetherOrSayWhyNot) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
    // Shared by the rows that add a single forbidden option to --replay; whichever one it is, the
    // message lists them all.
    const char* replayAlone =
        "--replay plays with the recorded options and a data folder of its own; leave out "
        "--autoplay, --no-quota, --runs, --fresh-data and --data-dir";
    // Dependencies run one way: --fresh-data needs --runs, and --runs needs --autoplay. The rows
    // with 0 and 1000001 runs include --autoplay, so the range is the only thing wrong with them.
    const std::vector<Case> cases = {
        {{"--record", "a.replay", "--autoplay", "--hash-every-frame"}, ""},
        {{"--replay", "a.replay", "--headless", "--report", "r.json", "--record", "b.replay"}, ""},
        {{"--runs", "3", "--autoplay", "--fresh-data"}, ""},
        {{"--record="}, "--record needs a file name"},
        {{"--replay"}, "--replay needs a value"},
        {{"--replay", "a.replay", "--autoplay"}, replayAlone},
        {{"--replay", "a.replay", "--runs", "2"}, replayAlone},
        {{"--replay", "a.replay", "--data-dir", "d"}, replayAlone},
        {{"--replay", "a.replay", "--record", "a.replay"},
         "--record and --replay name the same file"},
        {{"--runs", "2"}, "--runs plays runs unattended; give --autoplay too"},
        {{"--runs", "0", "--autoplay"},
         "--runs: expected a number of runs from 1 to 1000000, got '0'"},
        {{"--runs", "1000001", "--autoplay"},
         "--runs: expected a number of runs from 1 to 1000000, got '1000001'"},
        {{"--fresh-data", "--autoplay"}, "--fresh-data needs --runs"},
        {{"--hash-every-frame=1"}, "--hash-every-frame takes no value"},
    };
    for (const auto& c : cases) {
        // Only the first argument is traced, so rows that begin alike are told apart by the
        // expected error in the failure.
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
    }
    // A soak's runs last an hour each unless told; a length given bounds each run.
    EXPECT_EQ(Parse({"--runs", "2", "--autoplay"}).options.seconds, 3600.0);
    // A soak may be bounded by frames as well; its own default of 3600 seconds must not count as a
    // given --seconds, or this would be refused as two lengths.
    EXPECT_EQ(Parse({"--runs", "2", "--autoplay", "--frames", "50"}).options.frames, 50);
    EXPECT_EQ(Parse({"--runs", "2", "--autoplay", "--seconds", "60"}).options.seconds, 60.0);
    // Even a single run counts as a soak once --runs is given, while --autoplay alone does not
    // make one.
    EXPECT_TRUE(Parse({"--runs", "1", "--autoplay"}).options.soak);
    EXPECT_FALSE(Parse({"--autoplay"}).options.soak);
}

}  // namespace
