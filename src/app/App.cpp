#include "app/App.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/Recording.h"
#include "app/Report.h"
#include "app/WindowedRunner.h"
#include "platform/core/Log.h"

namespace {

constexpr int kExitBadInput = 2;
// The run went wrong in a way a replay or a soak is there to find: a replay left its
// recording, or a position or velocity stopped being finite.
constexpr int kExitRunFault = 1;
// Larger than any recording of a day of play.
constexpr uintmax_t kMaxReplayBytes = 1u << 30;

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Writes the report and the summary. Every write is checked: a run whose report was lost
// (a full disk, stdout on a full device, a closed pipe) must not end as if all went well.
bool WriteOutputs(const RunOptions& options, const RunResult& result, bool reportToFile,
                  std::ostream& out, std::ostream& err, std::ostream& info) {
    if (!options.reportPath.empty()) {
        const std::string text = ReportJson(options, result).dump(2) + "\n";
        if (reportToFile) {
            std::ofstream reportFile(options.reportPath, std::ios::binary | std::ios::trunc);
            reportFile << text;
            reportFile.close();
            if (!reportFile) {
                err << "wobble: cannot write the report to " << options.reportPath << "\n";
                return false;
            }
        } else {
            out << text << std::flush;
            if (!out) {
                err << "wobble: cannot write the report to stdout\n";
                return false;
            }
        }
    }
    // A player at the window gets no developer summary; a developer asks for one (--summary,
    // --verbose), or for the picture or the report it goes with. Headless runs are for
    // developers and tools: they always say how the run went.
    const bool summary = !result.windowed || options.summary || options.verbose ||
                         !options.screenshotPath.empty() || !options.reportPath.empty();
    if (!summary) return true;
    info << ReportSummary(options, result) << std::flush;
    if (!info) {
        err << "wobble: cannot write the run's summary to " << (&info == &out ? "stdout" : "stderr")
            << "\n";
        return false;
    }
    return true;
}

// Reads --replay's file into `recording` and takes the run's options from it. Empty when it
// could be read, else what is wrong.
std::string LoadReplay(RunOptions& options, Recording& recording) {
    const std::string& path = options.replayPath;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return "cannot read the replay " + path + ": " + ec.message();
    if (size > kMaxReplayBytes)
        return "the replay " + path + " is " + std::to_string(size >> 20) +
               " MB, more than any recording of a day of play";
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) return "cannot read the replay " + path;
    std::string error;
    if (!ReadRecording(text, recording, error)) return "the replay " + path + ": " + error;
    recording.GiveOptions(options);
    return {};
}

// Writes --record's file; false when it could not be written whole.
bool WriteRecordingFile(const std::string& path, const Recording& recording) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << WriteRecording(recording);
    out.close();
    return static_cast<bool>(out);
}

// Checks that `path` can be written before the run starts (opened for appending, so an
// earlier file stays as it was); `existed` says whether it was there.
bool ProbeWritable(const std::string& path, bool& existed) {
    std::error_code ec;
    existed = std::filesystem::exists(path, ec);
    std::ofstream probe(path, std::ios::binary | std::ios::app);
    return static_cast<bool>(probe);
}

}  // namespace

AppEnvironment EnvironmentFromProcess() {
    AppEnvironment env;
    env.hasDisplay = Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER");
    return env;
}

int WobbleMain(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
               const AppEnvironment& env) {
    const CommandLine cl = ParseCommandLine(args);
    if (!cl.error.empty()) {
        err << "wobble: " << cl.error << "\n";
        return kExitBadInput;
    }
    if (cl.help) {
        out << UsageText();
        return 0;
    }
    RunOptions options = cl.options;
    // A player's console shows warnings only; the game's own lines are in the log and the
    // report either way.
    Log::SetVerbose(options.verbose);
    // With the report on stdout, stdout carries nothing else so it can be piped on.
    std::ostream& info = options.reportPath == "-" ? err : out;
    const bool wantScreenshot = !options.screenshotPath.empty();
    Recording replay;
    const bool replaying = !options.replayPath.empty();
    if (replaying) {
        if (const std::string e = LoadReplay(options, replay); !e.empty()) {
            err << "wobble: " << e << "\n";
            return kExitBadInput;
        }
        // Without a display a replay plays headless, as recorded otherwise.
        if (!env.hasDisplay) options.headless = true;
    }
    if (!options.headless && !env.hasDisplay) {
        if (wantScreenshot) {
            err << "wobble: --screenshot needs a display (./dev shot runs it under a virtual "
                   "one)\n";
            return kExitBadInput;
        }
        // Nobody can play without a window, so the bots play a run for the one who asked.
        options.autoplay = true;
        // One whole run, however long it takes (it ends back in the main menu).
        if (!options.secondsGiven && options.frames == 0) options.seconds = 3600.0;
        if (const std::string tooLong = CheckRunLength(options); !tooLong.empty()) {
            err << "wobble: " << tooLong << "\n";
            return kExitBadInput;
        }
        info << "wobble: no display found; running headless with --autoplay (on a machine "
                "with a display, ./dev run opens a window to play in)\n";
    }

    // Tried first, so a report that cannot be written stops the run before it starts. Opened
    // for appending: a run that then fails to load leaves an earlier report as it was.
    const bool reportToFile = !options.reportPath.empty() && options.reportPath != "-";
    bool reportExisted = false;
    if (reportToFile) {
        if (!ProbeWritable(options.reportPath, reportExisted)) {
            err << "wobble: cannot write the report to " << options.reportPath << "\n";
            return kExitBadInput;
        }
    }

    bool recordExisted = false;
    if (!options.recordPath.empty() && !ProbeWritable(options.recordPath, recordExisted)) {
        err << "wobble: cannot write the recording to " << options.recordPath << "\n";
        return kExitBadInput;
    }

    const Recording* replayed = replaying ? &replay : nullptr;
    RunResult result;
    if (!options.headless && env.hasDisplay) {
        result = RunWindowed(options, /*echoLog=*/true, replayed);
        if (!result.windowed) {
            if (wantScreenshot) {
                err << "wobble: cannot take the screenshot: " << result.windowError << "\n";
                return kExitBadInput;
            }
            info << "wobble: " << result.windowError << "; running headless\n";
            result = RunHeadless(options, /*echoLog=*/true, replayed);
        }
    } else {
        result = RunHeadless(options, /*echoLog=*/true, replayed);
    }
    if (!result.loaded) {
        if (reportToFile && !reportExisted) {
            std::error_code ec;
            std::filesystem::remove(options.reportPath, ec);
        }
        if (!options.recordPath.empty() && !recordExisted) {
            std::error_code ec;
            std::filesystem::remove(options.recordPath, ec);
        }
        // A file's message names the file already; a build index needs saying.
        if (result.byBuildIndex)
            err << "wobble: cannot load scene " << options.scene << ": " << result.error << "\n";
        else
            err << "wobble: cannot load the scene: " << result.error << "\n";
        return kExitBadInput;
    }

    if (result.recording && !WriteRecordingFile(options.recordPath, *result.recording)) {
        err << "wobble: cannot write the recording to " << options.recordPath << "\n";
        return kExitBadInput;
    }
    if (!WriteOutputs(options, result, reportToFile, out, err, info)) return kExitBadInput;
    if (!result.screenshotError.empty()) {
        err << "wobble: " << result.screenshotError << "\n";
        return kExitBadInput;
    }
    if (result.replay.played && !result.replay.matched) {
        err << "wobble: " << result.replay.message << "\n";
        return kExitRunFault;
    }
    if (!result.nonFinite.empty()) {
        err << "wobble: a state that is not finite at frame " << result.nonFiniteFrame << ": "
            << result.nonFinite << "\n";
        return kExitRunFault;
    }
    return 0;
}
