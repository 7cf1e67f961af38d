#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

#include "platform/core/RealFromChars.h"
#include "platform/services/Ads.h"

namespace {

// The engine feeds physics at most a third of a second per frame; a longer frame would
// quietly run less physics than the report claims.
constexpr double kMaxFrameSeconds = 1.0 / 3.0;
// A day of game time is far beyond any level; the limit keeps the frame count sane.
constexpr double kMaxSeconds = 86400.0;
constexpr uint64_t kMaxFrames = 10000000;
// A window smaller than this is no picture; larger than this no GPU takes.
constexpr uint64_t kMinWindow = 16;
constexpr uint64_t kMaxWindow = 8192;
// A soak of a million runs is weeks of game time; more is a typing slip.
constexpr uint64_t kMaxRuns = 1000000;

// What an option takes.
enum class Kind {
    Flag,   // nothing
    Text,   // a non-empty text
    Real,   // a finite decimal number within [lo, hi] (lo excluded when loOpen)
    Whole,  // a whole number within [wlo, whi]
};

// A value as read: its text and, for the numeric kinds, the number.
struct Value {
    std::string_view text;
    double real = 0.0;
    uint64_t whole = 0;
};

// One row of the command line: what the parser accepts, how it stores it and what --help says.
struct Option {
    std::string_view name;
    // Also accepted ("-h"); --help lists only `name`.
    std::string_view shortName;
    // The value's name in --help ("S"); empty for a flag.
    std::string_view arg;
    Kind kind = Kind::Flag;
    // Real: the accepted range.
    double lo = 0.0;
    double hi = 0.0;
    bool loOpen = false;
    // Whole: the accepted range.
    uint64_t wlo = 0;
    uint64_t whi = 0;
    // Numbers: what the value is, for the error ("simulated seconds"); Text: what an empty
    // value lacks ("a folder").
    std::string_view what;
    // The --help text; "{range}" stands for the accepted range, '\n' continues the text on the
    // next line under the same column.
    std::string_view help;
    void (*store)(CommandLine& cl, const Value& v) = nullptr;
};

// clang-format off
constexpr Option kOptions[] = {
    {.name = "--headless",
     .help = "run without window, GPU or audio device",
     .store = [](CommandLine& cl, const Value&) { cl.options.headless = true; }},
    {.name = "--scene", .arg = "S", .kind = Kind::Text,
     .what = "a build index or a scene file",
     .help = "build index (a number) or scene file, relative to the asset folder\n"
             "or absolute (default 0)",
     .store = [](CommandLine& cl, const Value& v) { cl.options.scene = std::string(v.text); }},
    {.name = "--seconds", .arg = "S", .kind = Kind::Real, .lo = 0.0, .hi = kMaxSeconds,
     .what = "simulated seconds",
     .help = "simulated seconds to run, {range} (default 10 headless; a window\n"
             "runs until it closes), at most 10000000 frames of --dt",
     .store = [](CommandLine& cl, const Value& v) {
         cl.options.seconds = v.real;
         cl.options.secondsGiven = true;
     }},
    {.name = "--frames", .arg = "F", .kind = Kind::Whole, .wlo = 1, .whi = kMaxFrames,
     .what = "a number of frames",
     .help = "run F frames of --dt each instead, {range}",
     .store = [](CommandLine& cl, const Value& v) {
         cl.options.frames = static_cast<long long>(v.whole);
     }},
    {.name = "--dt", .arg = "D", .kind = Kind::Real, .lo = 0.0, .hi = kMaxFrameSeconds,
     .loOpen = true, .what = "seconds per frame",
     .help = "seconds per frame, {range} (default 1/60),\n"
             "and no shorter than a float steps (about 1.2e-38); headless and\n"
             "with --frames every frame has this length",
     .store = [](CommandLine& cl, const Value& v) { cl.options.dt = v.real; }},
    {.name = "--width", .arg = "W", .kind = Kind::Whole, .wlo = kMinWindow, .whi = kMaxWindow,
     .what = "pixels",
     .help = "window width in pixels, {range} (default 1280)",
     .store = [](CommandLine& cl, const Value& v) {
         cl.options.width = static_cast<int>(v.whole);
     }},
    {.name = "--height", .arg = "H", .kind = Kind::Whole, .wlo = kMinWindow, .whi = kMaxWindow,
     .what = "pixels",
     .help = "window height in pixels, {range} (default 720)",
     .store = [](CommandLine& cl, const Value& v) {
         cl.options.height = static_cast<int>(v.whole);
     }},
    {.name = "--screenshot", .arg = "FILE", .kind = Kind::Text,
     .what = "a file name",
     .help = "write a PNG of the last frame to FILE, then exit (needs a display:\n"
             "./dev shot runs it under a virtual one)",
     .store = [](CommandLine& cl, const Value& v) {
         cl.options.screenshotPath = std::string(v.text);
     }},
    {.name = "--seed", .arg = "N", .kind = Kind::Whole, .wlo = 0,
     .whi = std::numeric_limits<uint64_t>::max(), .what = "a whole number",
     .help = "seed of the random generator (default 1)",
     .store = [](CommandLine& cl, const Value& v) { cl.options.seed = v.whole; }},
    {.name = "--report", .arg = "FILE", .kind = Kind::Text,
     .what = "a file name, or - for stdout",
     .help = "write the JSON report to FILE, or to stdout with -",
     .store = [](CommandLine& cl, const Value& v) {
         cl.options.reportPath = std::string(v.text);
     }},
    {.name = "--data-dir", .arg = "DIR", .kind = Kind::Text,
     .what = "a folder",
     .help = "where the player's data lives (default $XDG_DATA_HOME/wobble,\n"
             "else ~/.local/share/wobble)",
     .store = [](CommandLine& cl, const Value& v) {
         cl.options.dataDir = std::filesystem::path(v.text);
     }},
    {.name = "--asset-dir", .arg = "DIR", .kind = Kind::Text,
     .what = "a folder",
     .help = "scenes, templates and data (default: the build's assets folder)",
     .store = [](CommandLine& cl, const Value& v) {
         cl.options.assetDir = std::filesystem::path(v.text);
     }},
    {.name = "--autoplay",
     .help = "a bot brain plays the player's character, unattended",
     .store = [](CommandLine& cl, const Value&) { cl.options.autoplay = true; }},
    {.name = "--no-quota",
     .help = "races run until every character has finished (or the time is\n"
             "up) instead of ending with the quota, for balancing",
     .store = [](CommandLine& cl, const Value&) { cl.options.noQuota = true; }},
    {.name = "--dev-keys",
     .help = "developer keys work (Return ends the level as a won one), as with\n"
             "the developer-keys setting on",
     .store = [](CommandLine& cl, const Value&) { cl.options.devKeys = true; }},
    {.name = "--ads", .arg = "MODE", .kind = Kind::Text,
     .what = "ready, none, fail or slow",
     .help = "how the advertising service's ads load: ready (default), none\n"
             "(nothing is ever ready), fail, or slow (30 game seconds)",
     .store = [](CommandLine& cl, const Value& v) { cl.options.ads = std::string(v.text); }},
    {.name = "--measure-from", .arg = "F", .kind = Kind::Whole, .wlo = 1, .whi = kMaxFrames,
     .what = "a frame number",
     .help = "frames before F are warm-up; the report's \"measured\" block (and\n"
             "./dev profile) counts the frames from F on",
     .store = [](CommandLine& cl, const Value& v) {
         cl.options.measureFrom = static_cast<long long>(v.whole);
     }},
    {.name = "--record", .arg = "FILE", .kind = Kind::Text,
     .what = "a file name",
     .help = "write the run's recording to FILE: its options, the data folder it\n"
             "starts from, every input event and the state hash by frame\n"
             "(docs/replays.md)",
     .store = [](CommandLine& cl, const Value& v) { cl.options.recordPath = std::string(v.text); }},
    {.name = "--replay", .arg = "FILE", .kind = Kind::Text,
     .what = "a file name",
     .help = "play the recording FILE back with its options and check the state\n"
             "hash of every frame; exit 1 at the first frame that differs",
     .store = [](CommandLine& cl, const Value& v) { cl.options.replayPath = std::string(v.text); }},
    {.name = "--hash-every-frame",
     .help = "the report lists the state hash after every frame",
     .store = [](CommandLine& cl, const Value&) { cl.options.hashEveryFrame = true; }},
    {.name = "--runs", .arg = "N", .kind = Kind::Whole, .wlo = 1, .whi = kMaxRuns,
     .what = "a number of runs",
     .help = "play N whole runs back to back in one process, {range}\n"
             "(with --autoplay; --seconds or --frames then bound each run, 3600 s\n"
             "unless told); the report sums up every run and the memory",
     .store = [](CommandLine& cl, const Value& v) {
         cl.options.runs = static_cast<int>(v.whole);
         cl.options.soak = true;
     }},
    {.name = "--fresh-data",
     .help = "with --runs: every run starts from an empty data folder of its own\n"
             "(under the data folder) instead of the progress of the run before",
     .store = [](CommandLine& cl, const Value&) { cl.options.freshData = true; }},
    {.name = "--verbose",
     .help = "the console shows every line of the game's log, not only its\n"
             "warnings, and a windowed run ends with its summary",
     .store = [](CommandLine& cl, const Value&) { cl.options.verbose = true; }},
    {.name = "--summary",
     .help = "a windowed run ends with its summary for developers (a headless\n"
             "run always does)",
     .store = [](CommandLine& cl, const Value&) { cl.options.summary = true; }},
    {.name = "--help", .shortName = "-h",
     .help = "this text",
     .store = [](CommandLine& cl, const Value&) { cl.help = true; }},
};
// clang-format on

// The column where --help's descriptions start, and the indent before an option's name.
constexpr size_t kHelpColumn = 23;
constexpr std::string_view kHelpIndent = "  ";

const Option* Find(std::string_view name) {
    for (const Option& o : kOptions)
        if (name == o.name || (!o.shortName.empty() && name == o.shortName)) return &o;
    return nullptr;
}

// An argument that is an option rather than a value: anything starting with "--", and the
// short names. A lone "-" (stdout for --report) and negative numbers are values.
bool IsOption(std::string_view arg) {
    return arg.starts_with("--") || Find(arg) != nullptr;
}

bool ParseDouble(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = RealFromChars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParseU64(std::string_view text, uint64_t& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::string Quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// A limit as people read it: whole numbers without a point, others to three places.
std::string NumberText(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, x == std::floor(x) ? "%.0f" : "%.3f", x);
    return buf;
}

std::string RangeText(const Option& o) {
    if (o.kind == Kind::Whole) return std::to_string(o.wlo) + " to " + std::to_string(o.whi);
    if (o.loOpen) return "more than " + NumberText(o.lo) + " and at most " + NumberText(o.hi);
    return NumberText(o.lo) + " to " + NumberText(o.hi);
}

// Reads `text` as the option's value; an empty string when it is good, else the message.
std::string Read(const Option& o, std::string_view text, Value& v) {
    v.text = text;
    bool ok = true;
    switch (o.kind) {
        case Kind::Flag:
            break;
        case Kind::Text:
            if (text.empty()) return std::string(o.name) + " needs " + std::string(o.what);
            break;
        case Kind::Real:
            ok = ParseDouble(text, v.real) && (o.loOpen ? v.real > o.lo : v.real >= o.lo) &&
                 v.real <= o.hi;
            break;
        case Kind::Whole:
            ok = ParseU64(text, v.whole) && v.whole >= o.wlo && v.whole <= o.whi;
            break;
    }
    if (ok) return {};
    // An open range reads as a clause of its own: "seconds per frame, more than 0 and ...".
    return std::string(o.name) + ": expected " + std::string(o.what) +
           (o.loOpen ? ", " : " from ") + RangeText(o) + ", got " + Quote(text);
}

// How a number is shown in a message: short, and exact enough to recognise what was typed.
std::string Shown(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", x);
    return buf;
}

// The runners step with the frame length as a float: one that a float cannot hold as a
// normal number (it would become 0 or lose its precision) makes no frames at all.
std::string CheckFrameLength(const RunOptions& opts) {
    const auto asRun = static_cast<float>(opts.dt);
    if (std::isnormal(asRun)) return {};
    return "--dt: " + Shown(opts.dt) +
           " s is too short for a frame (the shortest the game can step is " +
           Shown(static_cast<double>(std::numeric_limits<float>::min())) + " s)";
}

// The recording, replay and soak options against each other and the rest; an empty string
// when they fit.
std::string CheckRunModes(RunOptions& opts) {
    const bool runsGiven = opts.soak;
    if (!opts.replayPath.empty()) {
        // A replay takes the recorded options; options that would change the run are refused
        // rather than quietly ignored.
        if (opts.autoplay || opts.noQuota || runsGiven || opts.freshData || opts.dataDir)
            return "--replay plays with the recorded options and a data folder of its own; "
                   "leave out --autoplay, --no-quota, --runs, --fresh-data and --data-dir";
        if (opts.recordPath == opts.replayPath) return "--record and --replay name the same file";
        return {};
    }
    if (opts.freshData && !runsGiven) return "--fresh-data needs --runs";
    if (runsGiven && !opts.autoplay) return "--runs plays runs unattended; give --autoplay too";
    if (runsGiven && opts.frames == 0 && !opts.secondsGiven) opts.seconds = 3600.0;
    return {};
}

}  // namespace

std::string CheckRunLength(const RunOptions& opts) {
    if (opts.frames > 0) return {};
    // In floating point, so a count far beyond any integer is still compared, not wrapped.
    const double frames = std::ceil(opts.seconds / opts.dt - 1e-9);
    if (frames <= static_cast<double>(kMaxFrames)) return {};
    return "--seconds " + Shown(opts.seconds) + " at --dt " + Shown(opts.dt) + " would be " +
           Shown(frames) + " frames; a run has at most " + std::to_string(kMaxFrames) +
           " (lengthen --dt or shorten --seconds)";
}

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        if (arg.starts_with("--")) {
            if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        }
        const Option* o = Find(name);
        if (!o) {
            cl.error = arg.starts_with("-") ? "unknown option " + Quote(name) + " (see --help)"
                                            : "unexpected argument " + Quote(arg) + " (see --help)";
            return cl;
        }

        std::string_view text;
        if (o->kind == Kind::Flag) {
            if (inlineValue) {
                cl.error = std::string(name) + " takes no value";
                return cl;
            }
        } else if (inlineValue) {
            // After '=' the value is what was typed, even one that starts with "--".
            text = *inlineValue;
        } else if (i + 1 < args.size() && !IsOption(args[i + 1])) {
            text = args[++i];
        } else {
            cl.error = std::string(name) + " needs a value";
            if (i + 1 < args.size()) cl.error += ", got the option " + Quote(args[i + 1]);
            return cl;
        }
        Value v;
        cl.error = Read(*o, text, v);
        if (!cl.error.empty()) return cl;
        o->store(cl, v);
    }
    const RunOptions& opts = cl.options;
    if (opts.headless && !opts.screenshotPath.empty()) {
        cl.error = "--screenshot needs a window; leave out --headless";
        return cl;
    }
    if (Ads::Readiness r; !Ads::ParseReadiness(opts.ads, &r)) {
        cl.error = "--ads takes ready, none, fail or slow, got " + Quote(opts.ads);
        return cl;
    }
    if (opts.frames > 0 && opts.secondsGiven) {
        cl.error = "--frames and --seconds both say how long to run; give one";
        return cl;
    }
    if (cl.error = CheckRunModes(cl.options); !cl.error.empty()) return cl;
    if (cl.error = CheckFrameLength(opts); !cl.error.empty()) return cl;
    cl.error = CheckRunLength(opts);
    return cl;
}

std::string UsageText() {
    std::string text = R"(usage: wobble [--headless] [options]

Runs Wobble. With a display it opens a window and plays at real time until the window
closes (or for --seconds); without one, or with --headless, it runs the same frame loop
with no window, no GPU and no audio device, as fast as it can.

)";
    for (const Option& o : kOptions) {
        std::string head = std::string(kHelpIndent) + std::string(o.name);
        if (!o.arg.empty()) head += " " + std::string(o.arg);
        head.resize(std::max(kHelpColumn, head.size() + 1), ' ');
        std::string help(o.help);
        if (const size_t at = help.find("{range}"); at != std::string::npos)
            help.replace(at, 7, RangeText(o));
        // Continuation lines start under the description column.
        for (size_t nl = help.find('\n'); nl != std::string::npos; nl = help.find('\n', nl + 1))
            help.insert(nl + 1, kHelpColumn, ' ');
        text += head + help + "\n";
    }
    text += R"(
Exit status: 0 after a run whose outputs were all written; 1 when a replay differs from
its recording or a position or velocity stops being finite; 2 for bad arguments, a scene
that does not load, a report, summary, recording or screenshot that could not be written
whole, a replay file that cannot be read, or a screenshot without a window.
)";
    return text;
}
