// The wobble program as a player or a script sees it: its exit status, its messages and its
// report, run as a separate process.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/E2eSupport.h"
#include "platform/store/DataDir.h"
#include "platform/store/PrefsStore.h"

using nlohmann::json;

namespace {

// Runs the wobble program as a child process in a scratch folder and judges it by its exit code,
// its captured stdout and stderr, and the JSON report it leaves behind. Most report tests go
// through PlaygroundArgs for a short seeded run of scene 18 and ReadReport for the parsed result;
// relative report names land in the scratch folder. Runs that share a scratch folder also share
// the data folder under it, so a later run starts from whatever an earlier one saved. The exit
// code is checked before a report is read, because a failed run may have written none.
std::vector<std::string> PlaygroundArgs(const e2e::ScratchDir& dir, const std::string& seconds,
                                        const std::string& report, const std::string& seed = "7") {
    // clang-format off
    return {"--headless", "--scene", "18", "--seconds", seconds, "--report", report,
            "--seed", seed, "--data-dir", (dir / "data").string()};
    // clang-format on
}

// A fatal ASSERT cannot be used in a function that returns a value, so a missing report is only
// noted here. Parsing the empty text then throws, which GoogleTest counts as a failure of the
// calling test, with the file's name already printed.
json ReadReport(const std::filesystem::path& file) {
    const std::string text = e2e::ReadText(file);
    EXPECT_FALSE(text.empty()) << "no report at " << file;
    return json::parse(text);
}

TEST(WobbleProgram, ReportDescribesTheRun) {
    e2e::ScratchDir dir;
    const auto run = e2e::RunWobble(dir, PlaygroundArgs(dir, "2", "report.json"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json r = ReadReport(dir / "report.json");

    EXPECT_EQ(r["scene"]["build_index"], 18);
    EXPECT_NE(r["scene"]["path"].get<std::string>().find("PhysicsPlayground"), std::string::npos)
        << r["scene"];
    EXPECT_EQ(r["seed"], 7);
    EXPECT_DOUBLE_EQ(r["dt"].get<double>(), 1.0 / 60.0);
    // 2 s at the default 1/60 s per frame is 120 frames.
    EXPECT_EQ(r["frames"], 120);
    // 2 s of 0.02 s steps; the engine's step margin may let the last one in a frame early.
    const auto steps = r["fixed_steps"].get<long long>();
    // 2 s / 0.02 s is 100 steps, with one either way allowed.
    EXPECT_GE(steps, 99);
    EXPECT_LE(steps, 101);
    EXPECT_NEAR(r["sim_seconds"].get<double>(), 2.0, 1e-4);
    EXPECT_GT(r["wall_seconds"].get<double>(), 0.0);
    const json& heap = r["heap_allocations"];
    // A counter stuck at zero would let SettledPlaygroundAllocatesNothingPerFrame pass without
    // measuring anything, so the total has to be above zero here.
    EXPECT_GT(heap["total"].get<long long>(), 0) << "the counter is not reaching the program";
    EXPECT_GE(heap["total"].get<long long>(), heap["scene_load"].get<long long>());
    // Half of the 120 frames.
    EXPECT_EQ(heap["last_half_frames"], 60);
    EXPECT_TRUE(heap["per_frame_last_half"].is_number());
    EXPECT_EQ(r["scene_loads"], 1);
    EXPECT_GT(r["objects"].get<long long>(), 60);
    const auto hash = r["state_hash"].get<std::string>();
    // The hash is text, not a JSON number: 16 lower-case hex digits, so 64 bits with the leading
    // zeros kept. Dropping the padding would fail this only on the runs whose hash happens to
    // start with a zero.
    EXPECT_EQ(hash.size(), 16u);
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << hash;
    EXPECT_TRUE(r["log"].is_array());

    // The summary for people names the scene and the hash.
    EXPECT_NE(run.out.find("PhysicsPlayground"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(hash), std::string::npos) << run.out;
}

TEST(WobbleProgram, TheConsoleShowsTheGamesOwnLinesOnlyWhenVerbose) {
    // A level logs how many characters it found ("20"): the log and the report keep it, the
    // console shows it only to a developer who asked.
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        e2e::ScratchDir dir;
        std::vector<std::string> args = {"--headless",  "--scene",    "2",
                                         "--frames",    "5",          "--report",
                                         "report.json", "--data-dir", (dir / "data").string()};
        if (verbose) args.push_back("--verbose");
        const auto run = e2e::RunWobble(dir, args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const json r = ReadReport(dir / "report.json");
        const auto& log = r["log"];
        EXPECT_NE(std::find(log.begin(), log.end(), "20"), log.end()) << log;
        // Looks for "20" as a whole line. rfind with position 0 can match only at the very start
        // of the text, and the second search covers every later line, so a line such as "120" does
        // not count.
        const bool shown =
            run.err.rfind("20\n", 0) == 0 || run.err.find("\n20\n") != std::string::npos;
        // Comparing with the flag tests both directions: the line has to be there with --verbose
        // and has to be absent without it.
        EXPECT_EQ(shown, verbose) << run.err;
    }
}

// Both runs use one data folder, so the reports can match only if the first run leaves nothing
// there that alters the second.
TEST(WobbleProgram, SameCommandGivesTheSameReport) {
    e2e::ScratchDir dir;
    const auto first = e2e::RunWobble(dir, PlaygroundArgs(dir, "3", "first.json"));
    const auto second = e2e::RunWobble(dir, PlaygroundArgs(dir, "3", "second.json"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    json a = ReadReport(dir / "first.json");
    json b = ReadReport(dir / "second.json");
    // Wall-clock times differ from run to run whatever the program does. Everything else stays in
    // the comparison, allocation counts and state hash included, so a new report field that
    // depends on real time has to be erased here too.
    for (json* r : {&a, &b}) {
        r->erase("wall_seconds");
        (*r)["navigation"].erase("bake_wall_seconds");
    }
    // On a mismatch json::diff prints a JSON patch, which lists just the fields that differ
    // instead of two whole reports.
    EXPECT_EQ(a, b) << json::diff(a, b).dump(2);
}

// The profiler's window: the frames from --measure-from on are counted apart, and measuring
// them changes nothing of the run.
TEST(WobbleProgram, AMeasuredWindowCountsItsFramesAndStepsAndChangesNothing) {
    e2e::ScratchDir dir;
    auto plain = PlaygroundArgs(dir, "2", "plain.json");
    auto measured = PlaygroundArgs(dir, "2", "measured.json");
    // Frame 90 is 1.5 s into the 2 s run, which leaves 120 - 90 = 30 frames in the window.
    measured.insert(measured.end(), {"--measure-from", "90"});
    ASSERT_EQ(e2e::RunWobble(dir, plain).exitCode, 0);
    const auto run = e2e::RunWobble(dir, measured);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json a = ReadReport(dir / "plain.json");
    const json b = ReadReport(dir / "measured.json");
    EXPECT_FALSE(a.contains("measured"));
    EXPECT_EQ(a["state_hash"], b["state_hash"]);
    // Equal totals mean that measuring adds no counted heap allocation of its own, on top of
    // leaving the simulated state alone.
    EXPECT_EQ(a["heap_allocations"]["total"], b["heap_allocations"]["total"]);
    const json& m = b["measured"];
    EXPECT_EQ(m["from_frame"], 90);
    EXPECT_EQ(m["frames"], 30) << "120 frames in all";
    // Half a second of 0.02 s steps, give or take the one the step margin lets in early.
    EXPECT_GE(m["fixed_steps"].get<long long>(), 24);
    EXPECT_LE(m["fixed_steps"].get<long long>(), 26);
    EXPECT_LE(m["heap_allocations"].get<long long>(),
              b["heap_allocations"]["total"].get<long long>());
    EXPECT_GT(m["wall_seconds"].get<double>(), 0.0);
    EXPECT_EQ(m["characters"], m["characters_at_end"]);

    // A window past the end of the run is no window.
    auto late = PlaygroundArgs(dir, "1", "late.json");
    // A 1 s run has 60 frames, so frame 600 never comes; the run still succeeds and its report
    // simply has no `measured` entry.
    late.insert(late.end(), {"--measure-from", "600"});
    ASSERT_EQ(e2e::RunWobble(dir, late).exitCode, 0);
    EXPECT_FALSE(ReadReport(dir / "late.json").contains("measured"));
}

// The second run starts from the data folder the first one used, but SameCommandGivesTheSameReport
// shows that this alone does not change the state, so a difference here comes from the seed.
TEST(WobbleProgram, SeedChangesTheState) {
    e2e::ScratchDir dir;
    ASSERT_EQ(e2e::RunWobble(dir, PlaygroundArgs(dir, "0.5", "a.json", "7")).exitCode, 0);
    ASSERT_EQ(e2e::RunWobble(dir, PlaygroundArgs(dir, "0.5", "b.json", "8")).exitCode, 0);
    EXPECT_NE(ReadReport(dir / "a.json")["state_hash"], ReadReport(dir / "b.json")["state_hash"]);
}

TEST(WobbleProgram, SettledPlaygroundAllocatesNothingPerFrame) {
    e2e::ScratchDir dir;
    // The capsules land within a second and are all asleep by about six; the second half of
    // sixteen seconds is steady play.
    const auto run = e2e::RunWobble(dir, PlaygroundArgs(dir, "16", "report.json"));
    // 16 s is 960 frames, so the last half starts at 8 s, about two seconds after the last capsule
    // has fallen asleep. A shorter run would count frames in which bodies are still moving.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json heap = ReadReport(dir / "report.json")["heap_allocations"];
    EXPECT_EQ(heap["last_half"], 0) << heap.dump();
    EXPECT_EQ(heap["per_frame_last_half"].get<double>(), 0.0) << heap.dump();
}

TEST(WobbleProgram, ReportOnStdoutIsPureJson) {
    e2e::ScratchDir dir;
    // There is no --headless here, so the program has its notice to print, and the test can see
    // that the notice stays out of the JSON on stdout.
    const auto run = e2e::RunWobble(dir, {"--scene", "18", "--seconds", "0.5", "--report", "-",
                                          "--data-dir", (dir / "data").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json r = json::parse(run.out);  // throws on anything but the report
    EXPECT_EQ(r["frames"], 30);
    // The notice and the summary move to stderr.
    EXPECT_NE(run.err.find("running headless"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(r["state_hash"].get<std::string>()), std::string::npos) << run.err;
}

TEST(WobbleProgram, SaysWhenItRunsHeadlessInsteadOfWindowed) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string envPrefix;
        const char* expected;  // in stdout; empty: no notice at all
    };
    const std::vector<Case> cases = {
        {"no arguments, no display",
         {},
         "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
         "no display found; running headless"},
        {"a display that does not answer",
         {},
         "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97",
         "cannot open a window"},
        {"--headless", {"--headless"}, "env DISPLAY=:97", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::ScratchDir dir;
        auto args = c.args;
        // Keep the player's own data folder out of it; a short run does for the notice.
        args.insert(args.end(), {"--data-dir", (dir / "data").string(), "--seconds", "0.1"});
        // The prefix sets up the environment for the child process alone, so the cases do not
        // disturb one another or the test process.
        const auto run = e2e::RunWobble(dir, args, c.envPrefix);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        if (*c.expected) {
            EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("running headless"), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.out.find("running headless"), std::string::npos) << run.out;
        }
        // Always the summary.
        EXPECT_NE(run.out.find("frames"), std::string::npos) << run.out;
    }
}

// Does not use PlaygroundArgs, which would set the scene, the length and the seed. With none of
// them given, the report has to show the defaults: scene 0, seed 1 and 10 s * 60 = 600 frames.
TEST(WobbleProgram, DefaultRunIsTenSecondsOfSceneZero) {
    e2e::ScratchDir dir;
    // Headless: without a display and without --headless, a run plays itself to its end.
    const auto run = e2e::RunWobble(
        dir, {"--headless", "--report", "report.json", "--data-dir", (dir / "data").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json r = ReadReport(dir / "report.json");
    EXPECT_EQ(r["scene"]["build_index"], 0);
    EXPECT_EQ(r["frames"], 600);
    EXPECT_EQ(r["seed"], 1);
}

TEST(WobbleProgram, BadInputExitsWithTwoAndSaysWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* message;  // expected in stderr
    };
    // The cases fail at different stages: reading the options, loading the scene, opening the
    // report, and working out the frame count. The two tiny --dt values are positive numbers, so
    // they get past the check that turns away 0 and nan and need a message of their own. In the
    // last case 86400 s / 0.000001 s gives the 8.64e+10 frames of the message.
    const std::vector<Case> cases = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "ten"}, "--seconds: expected simulated seconds"},
        {{"--seconds", "-1"}, "--seconds: expected simulated seconds"},
        {{"--dt", "0"}, "--dt: expected seconds per frame"},
        {{"--dt", "nan"}, "--dt: expected seconds per frame"},
        {{"--seed", "-3"}, "--seed: expected a whole number"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--scene", "99"}, "cannot load scene 99"},
        {{"--scene", "-1"}, "cannot load scene -1"},
        {{"--scene", "scenes/NoSuchScene.json"}, "NoSuchScene.json"},
        {{"--scene", "broken.json"}, "broken.json"},
        {{"--report", "no/such/folder/report.json"}, "cannot write the report"},
        {{"--dt", "1e-300"}, "--dt: 1e-300 s is too short for a frame"},
        {{"--dt", "1e-45"}, "--dt: 1e-45 s is too short for a frame"},
        {{"--dt", "0.000001", "--seconds", "86400"}, "would be 8.64e+10 frames"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        e2e::ScratchDir dir;
        // The text stops in the middle of an object, so this scene file exists but does not parse,
        // unlike NoSuchScene.json, which is not there at all.
        e2e::WriteText(dir / "broken.json", "{\"objects\": [ {\"name\": \"Floor\", ");
        // The case's own arguments come last, so they win over the short run's --seconds.
        std::vector<std::string> args = {"--data-dir", (dir / "data").string(), "--seconds", "0.1"};
        // The order also matters for the bare "--seconds" case: anything placed after it would be
        // taken as its value, and the missing value would go unnoticed.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = e2e::RunWobble(dir, args);
        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Exactly one newline means one line of explanation, with no usage text or log lines
        // around it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1)
            << "one message: " << run.err;
        // The summary of a finished run contains the word "frames", as
        // SaysWhenItRunsHeadlessInsteadOfWindowed checks, so its absence shows that bad input
        // stopped the program before it got that far.
        EXPECT_EQ(run.out.find("frames"), std::string::npos) << "ran anyway: " << run.out;
    }
}

TEST(WobbleProgram, AnOutputThatCannotBeWrittenFailsTheRun) {
    // On Linux /dev/full opens normally and then fails each write with "no space left". That
    // reaches errors which appear only when data is written or flushed, where the missing folder
    // in BadInputExitsWithTwoAndSaysWhy already fails on opening.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // Runs the program with its stdout on the full device.
    const std::string stdoutFull =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER sh -c 'exec \"$@\" >/dev/full' sh";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool stdoutOnFullDevice;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"report file on a full device",
         {"--report", "/dev/full"},
         false,
         "cannot write the report to /dev/full"},
        {"report on stdout, stdout full",
         {"--report", "-"},
         true,
         "cannot write the report to stdout"},
        {"summary on stdout, stdout full",
         {"--report", "report.json"},
         true,
         "cannot write the run's summary to stdout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::ScratchDir dir;
        std::vector<std::string> args = {
            "--headless", "--scene", "18", "--frames", "3", "--data-dir", (dir / "data").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // In the prefix the last "sh" becomes $0, so the program and its arguments arrive as "$@",
        // unsplit. exec replaces the shell with the program, so the exit code seen here is the
        // program's own. Its stdout is lost to the device, which leaves stderr as the place to
        // look for the message.
        const auto run = c.stdoutOnFullDevice ? e2e::RunWobble(dir, args, stdoutFull)
                                              : e2e::RunWobble(dir, args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(WobbleProgram, ReportNamesTheSavedStateTheRunStartedFrom) {
    e2e::ScratchDir dir;
    // Plays a 0.1 s run on the shared data folder and returns the hash its report gives for the
    // saved state. The order of the calls below is therefore part of the test.
    const auto hashOf = [&](const char* report) {
        const auto run = e2e::RunWobble(dir, PlaygroundArgs(dir, "0.1", report));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadReport(dir / report)["data_dir_state_hash"].get<std::string>();
    };
    const std::string empty = hashOf("a.json");
    EXPECT_EQ(empty.size(), 16u);
    // A second run on the folder the first one used: the hash would differ if a short playground
    // run changed the saved state.
    EXPECT_EQ(hashOf("b.json"), empty) << "the same folder, the same hash";
    {
        auto store = PrefsStore::Open(PrefsFile(dir / "data"));
        store->SetInt("Coin", 40);
        // The program runs in another process, so it sees the coins only once Save has written
        // them to disk.
        ASSERT_TRUE(store->Save());
    }
    const std::string saved = hashOf("c.json");
    EXPECT_NE(saved, empty);
    EXPECT_EQ(hashOf("d.json"), saved);
}

TEST(WobbleProgram, FailedLoadWritesNoReportAndKeepsAnEarlierOne) {
    e2e::ScratchDir dir;
    e2e::WriteText(dir / "earlier.json", "{\"frames\": 1}\n");
    // Covers a report that already exists and one that does not. The first would be lost if the
    // program emptied the file before it knew that the scene loads.
    for (const char* report : {"earlier.json", "fresh.json"}) {
        SCOPED_TRACE(report);
        const auto run = e2e::RunWobble(dir, {"--headless", "--scene", "99", "--report", report,
                                              "--data-dir", (dir / "data").string()});
        EXPECT_EQ(run.exitCode, 2);
    }
    // Compares the whole text, so a truncated or partly rewritten file fails as well.
    EXPECT_EQ(e2e::ReadText(dir / "earlier.json"), "{\"frames\": 1}\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "fresh.json"));
}

// Asking for help is not an error: the usage goes to stdout with status 0, whereas bad input gives
// 2 and a message on stderr.
TEST(WobbleProgram, HelpPrintsUsage) {
    e2e::ScratchDir dir;
    const auto run = e2e::RunWobble(dir, {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option :
         {"--headless", "--scene", "--seconds", "--dt", "--seed", "--report", "--data-dir"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

}  // namespace
