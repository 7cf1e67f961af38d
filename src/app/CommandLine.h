#pragma once
// The wobble program's command line: one table of options (name, value, range, help, where
// it is stored) drives both the parser and --help.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct RunOptions {
    // A build index ("0") or a scene file, relative to the asset folder or absolute.
    std::string scene = "0";
    // Simulated seconds to run, 0..86400.
    double seconds = 10.0;
    // Seconds of one frame, (0, 1/3]; every headless frame has the same length.
    double dt = 1.0 / 60.0;
    uint64_t seed = 1;
    // Where to write the JSON report: empty for none, "-" for stdout.
    std::string reportPath;
    std::optional<std::filesystem::path> dataDir;
    // Scenes, templates and data; empty means the build's own assets folder.
    std::filesystem::path assetDir;
    // --headless was given.
    bool headless = false;
    // --seconds was given (a windowed run otherwise lasts until its window closes).
    bool secondsGiven = false;
    // Frames to run, 1..10000000, at a fixed `dt` each; 0 when not given (then `seconds`
    // decides).
    long long frames = 0;
    // Window size in pixels, 16..8192.
    int width = 1280;
    int height = 720;
    // Where to write a PNG of the last frame (needs a window); empty for none.
    std::string screenshotPath;
    // --autoplay: a bot brain drives the player's character, so runs play out unattended.
    bool autoplay = false;
    // --no-quota: races run until every character has finished or the time is up.
    bool noQuota = false;
    // --dev-keys: developer keys work (Return ends a level as won), whatever the setting.
    bool devKeys = false;
    // --ads: how the advertising service's loads end ("ready", "none", "fail", "slow").
    std::string ads = "ready";
    // --measure-from: frames before this one are warm-up. The frames from it on run inside
    // RunSession::MeasuredFrames (what ./dev profile has callgrind count) and the report's
    // "measured" block gives their frames, physics steps and characters. 0: not asked.
    long long measureFrom = 0;

    // Recording and replaying (app/Recording.h). --record: where to write the run's
    // recording; --replay: a recording to play back (its options replace the run's own).
    std::string recordPath;
    std::string replayPath;
    // --hash-every-frame: the report lists the state hash after every frame.
    bool hashEveryFrame = false;
    // --runs: whole runs played back to back in one engine, 1..1000000 (a soak); the length
    // options then bound each run.
    int runs = 1;
    // --runs was given: the run is a soak (also of one run), reported run by run.
    bool soak = false;
    // --fresh-data: each of those runs starts from a data folder of its own, empty.
    bool freshData = false;
    // --verbose: the console shows the game's own log lines too, not only its warnings.
    bool verbose = false;
    // --summary: a windowed run prints the developer summary at its end (headless runs
    // always do; --verbose asks for it too).
    bool summary = false;
};

struct CommandLine {
    RunOptions options;
    bool help = false;
    // Set when the arguments are wrong: one line saying what is wrong.
    std::string error;
};

// `args` excludes the program name. Options take their value as the next argument or after
// '=' ("--seconds 5", "--seconds=5"). A next argument that is itself an option (one starting
// with "--", or "-h") is not taken as the value: "--report --data-dir X" is an error, not a
// report named "--data-dir"; "-" and negative numbers are values. A repeated option's last
// value wins.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

// Empty when the run's length in frames (options.frames, or options.seconds of
// options.dt each) is within what --frames accepts, else the message. ParseCommandLine
// checks it; a caller that changes seconds or dt afterwards checks again.
std::string CheckRunLength(const RunOptions& options);

// The --help text.
std::string UsageText();
