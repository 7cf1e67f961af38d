#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <system_error>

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

bool ParseDouble(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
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

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    CommandLine cl;
    RunOptions& o = cl.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        if (arg.starts_with("--")) {
            if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        }
        auto flag = [&]() {
            if (inlineValue) cl.error = std::string(name) + " takes no value";
            return cl.error.empty();
        };
        // The option's value, or an error when it is missing.
        auto value = [&](std::string_view& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size()) {
                out = args[++i];
            } else {
                cl.error = std::string(name) + " needs a value";
                return false;
            }
            return true;
        };

        std::string_view v;
        if (name == "--help" || name == "-h") {
            if (!flag()) return cl;
            cl.help = true;
        } else if (name == "--headless") {
            if (!flag()) return cl;
            o.headless = true;
        } else if (name == "--autoplay") {
            if (!flag()) return cl;
            o.autoplay = true;
        } else if (name == "--no-quota") {
            if (!flag()) return cl;
            o.noQuota = true;
        } else if (name == "--scene") {
            if (!value(v)) return cl;
            if (v.empty()) {
                cl.error = "--scene needs a build index or a scene file";
                return cl;
            }
            o.scene = std::string(v);
        } else if (name == "--seconds") {
            if (!value(v)) return cl;
            if (!ParseDouble(v, o.seconds) || o.seconds < 0.0 || o.seconds > kMaxSeconds) {
                cl.error = "--seconds: expected simulated seconds from 0 to 86400, got " + Quote(v);
                return cl;
            }
            o.secondsGiven = true;
        } else if (name == "--frames") {
            if (!value(v)) return cl;
            uint64_t n = 0;
            if (!ParseU64(v, n) || n < 1 || n > kMaxFrames) {
                cl.error =
                    "--frames: expected a number of frames from 1 to 10000000, got " + Quote(v);
                return cl;
            }
            o.frames = static_cast<long long>(n);
        } else if (name == "--width" || name == "--height") {
            if (!value(v)) return cl;
            uint64_t n = 0;
            if (!ParseU64(v, n) || n < kMinWindow || n > kMaxWindow) {
                cl.error = std::string(name) + ": expected pixels from 16 to 8192, got " + Quote(v);
                return cl;
            }
            (name == "--width" ? o.width : o.height) = static_cast<int>(n);
        } else if (name == "--screenshot") {
            if (!value(v)) return cl;
            if (v.empty()) {
                cl.error = "--screenshot needs a file name";
                return cl;
            }
            o.screenshotPath = std::string(v);
        } else if (name == "--dt") {
            if (!value(v)) return cl;
            if (!ParseDouble(v, o.dt) || o.dt <= 0.0 || o.dt > kMaxFrameSeconds) {
                cl.error = "--dt: expected seconds per frame, more than 0 and at most 0.333, got " +
                           Quote(v);
                return cl;
            }
        } else if (name == "--seed") {
            if (!value(v)) return cl;
            if (!ParseU64(v, o.seed)) {
                cl.error = "--seed: expected a whole number from 0 to 18446744073709551615, got " +
                           Quote(v);
                return cl;
            }
        } else if (name == "--report") {
            if (!value(v)) return cl;
            if (v.empty()) {
                cl.error = "--report needs a file name, or - for stdout";
                return cl;
            }
            o.reportPath = std::string(v);
        } else if (name == "--data-dir") {
            if (!value(v)) return cl;
            if (v.empty()) {
                cl.error = "--data-dir needs a folder";
                return cl;
            }
            o.dataDir = std::filesystem::path(v);
        } else if (name == "--asset-dir") {
            if (!value(v)) return cl;
            if (v.empty()) {
                cl.error = "--asset-dir needs a folder";
                return cl;
            }
            o.assetDir = std::filesystem::path(v);
        } else if (arg.starts_with("-")) {
            cl.error = "unknown option " + Quote(name) + " (see --help)";
            return cl;
        } else {
            cl.error = "unexpected argument " + Quote(arg) + " (see --help)";
            return cl;
        }
    }
    if (o.headless && !o.screenshotPath.empty()) {
        cl.error = "--screenshot needs a window; leave out --headless";
        return cl;
    }
    if (o.frames > 0 && o.secondsGiven) {
        cl.error = "--frames and --seconds both say how long to run; give one";
        return cl;
    }
    return cl;
}

std::string UsageText() {
    return R"(usage: wobble [--headless] [options]

Runs Wobble. With a display it opens a window and plays at real time until the window
closes (or for --seconds); without one, or with --headless, it runs the same frame loop
with no window, no GPU and no audio device, as fast as it can.

  --headless           run without window, GPU or audio device
  --scene S            build index (a number) or scene file, relative to the asset folder
                       or absolute (default 0)
  --seconds S          simulated seconds to run, 0 to 86400 (default 10 headless; a window
                       runs until it closes)
  --frames F           run F frames of --dt each instead, 1 to 10000000
  --dt D               seconds per frame, more than 0 and at most 0.333 (default 1/60);
                       headless and with --frames every frame has this length
  --width W            window width in pixels, 16 to 8192 (default 1280)
  --height H           window height in pixels, 16 to 8192 (default 720)
  --screenshot FILE    write a PNG of the last frame to FILE, then exit (needs a display:
                       ./dev shot runs it under a virtual one)
  --seed N             seed of the random generator (default 1)
  --report FILE        write the JSON report to FILE, or to stdout with -
  --data-dir DIR       where the player's data lives (default $XDG_DATA_HOME/wobble,
                       else ~/.local/share/wobble)
  --asset-dir DIR      scenes, templates and data (default: the build's assets folder)
  --autoplay           a bot brain plays the player's character, unattended
  --no-quota           races run until every character has finished (or the time is
                       up) instead of ending with the quota, for balancing
  --help               this text

Exit status: 0 after a run, 2 for bad arguments, a scene that does not load, a report
or screenshot that cannot be written, or a screenshot without a window.
)";
}
