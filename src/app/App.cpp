#include "app/App.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/Report.h"
#include "app/WindowedRunner.h"

namespace {

constexpr int kExitBadInput = 2;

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
    info << ReportSummary(options, result) << std::flush;
    if (!info) {
        err << "wobble: cannot write the run's summary to " << (&info == &out ? "stdout" : "stderr")
            << "\n";
        return false;
    }
    return true;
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
    // With the report on stdout, stdout carries nothing else so it can be piped on.
    std::ostream& info = options.reportPath == "-" ? err : out;
    const bool wantScreenshot = !options.screenshotPath.empty();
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
        std::error_code ec;
        reportExisted = std::filesystem::exists(options.reportPath, ec);
        std::ofstream probe(options.reportPath, std::ios::binary | std::ios::app);
        if (!probe) {
            err << "wobble: cannot write the report to " << options.reportPath << "\n";
            return kExitBadInput;
        }
    }

    RunResult result;
    if (!options.headless && env.hasDisplay) {
        result = RunWindowed(options, /*echoLog=*/true);
        if (!result.windowed) {
            if (wantScreenshot) {
                err << "wobble: cannot take the screenshot: " << result.windowError << "\n";
                return kExitBadInput;
            }
            info << "wobble: " << result.windowError << "; running headless\n";
            result = RunHeadless(options, /*echoLog=*/true);
        }
    } else {
        result = RunHeadless(options, /*echoLog=*/true);
    }
    if (!result.loaded) {
        if (reportToFile && !reportExisted) {
            std::error_code ec;
            std::filesystem::remove(options.reportPath, ec);
        }
        // A file's message names the file already; a build index needs saying.
        if (result.byBuildIndex)
            err << "wobble: cannot load scene " << options.scene << ": " << result.error << "\n";
        else
            err << "wobble: cannot load the scene: " << result.error << "\n";
        return kExitBadInput;
    }

    if (!WriteOutputs(options, result, reportToFile, out, err, info)) return kExitBadInput;
    if (!result.screenshotError.empty()) {
        err << "wobble: " << result.screenshotError << "\n";
        return kExitBadInput;
    }
    return 0;
}
