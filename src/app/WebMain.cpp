// The game in a browser page (the web preset): the page passes the options from its address
// as the command line (web/shell.html), and the browser calls the frame loop once per
// display frame. An unattended run (--autoplay with --frames or --seconds) plays at the
// fixed frame time, as many frames per display frame as fit in a slice of it with --fast,
// and hands its report to the page at the end.

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/Report.h"
#include "app/RunSession.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"
#include "platform/web/WebPage.h"

namespace {

// With a fast unattended run, the frames one display frame may play, in wall time: room
// left for the browser to draw and to stay responsive.
constexpr double kFastSliceSeconds = 0.030;
// A fast run's drawn frames, at most one in this much wall time.
constexpr double kFastDrawEverySeconds = 0.25;
// The longest frame of a real-time run (as on the desktop): a tab brought back after a
// while must not jump the game by minutes.
constexpr double kLongestFrameSeconds = 1.0 / 3.0;

struct Page {
    RunOptions options;
    RunResult result;
    std::unique_ptr<RunSession> run;
    RenderModule* window = nullptr;
    bool fixed = false;
    bool fast = false;
    bool menuShown = false;
    std::chrono::steady_clock::time_point last;
    std::chrono::steady_clock::time_point lastDrawn;
};

Page& ThePage() {
    static Page page;
    return page;
}

void Finish() {
    Page& p = ThePage();
    p.window->SetDrawing(true);
    if (p.fixed) p.run->EndFixedFrames();
    p.run->CollectFigures();
    p.result.windowWidth = p.window->width();
    p.result.windowHeight = p.window->height();
    p.result.drawCalls = p.window->stats().drawCalls;
    std::cout << ReportSummary(p.options, p.result) << std::flush;
    WebPage::HandReport(ReportJson(p.options, p.result).dump(2));
    WebPage::SetStatus("done");
}

bool Frame() {
    Page& p = ThePage();
    if (!p.menuShown) {
        // The first frame is drawn: the loading screen can go.
        p.menuShown = true;
        WebPage::SetStatus("running");
    }
    if (p.fixed) {
        const auto start = std::chrono::steady_clock::now();
        bool first = true;
        do {
            // A fast run draws at most the first frame of its slice, and only now and then:
            // drawing (in software, on a test machine) costs more than the frames it shows.
            const bool draw =
                !p.fast || (first && std::chrono::duration<double>(start - p.lastDrawn).count() >=
                                         kFastDrawEverySeconds);
            if (draw) p.lastDrawn = start;
            p.window->SetDrawing(draw);
            first = false;
            if (!p.run->NextFixedFrame(p.window)) return false;
        } while (p.fast &&
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                     kFastSliceSeconds);
        return true;
    }
    const auto now = std::chrono::steady_clock::now();
    const auto dt = static_cast<float>(
        std::min(std::chrono::duration<double>(now - p.last).count(), kLongestFrameSeconds));
    p.last = now;
    return p.run->RealTimeFrame(*p.window, dt > 0.0f ? dt : static_cast<float>(p.options.dt));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    bool fast = false;
    std::erase_if(args, [&](std::string_view a) { return a == "--fast" && (fast = true); });
    const CommandLine cl = ParseCommandLine(args);
    if (!cl.error.empty()) {
        std::cerr << "wobble: " << cl.error << "\n";
        WebPage::SetStatus("error: " + cl.error);
        return 2;
    }
    Page& p = ThePage();
    p.options = cl.options;
    // The page is the window: a browser has no headless game.
    p.options.headless = false;
    p.fast = fast;
    p.fixed = p.options.autoplay && (p.options.frames > 0 || p.options.secondsGiven);
    p.run = std::make_unique<RunSession>(p.options, p.result);
    if (!p.run->MakeEngine(/*headless=*/false)) {
        std::cerr << "wobble: " << p.result.windowError << "\n";
        WebPage::SetStatus("error: " + p.result.windowError);
        return 1;
    }
    if (!p.run->LoadFirstScene(/*echoLog=*/true)) {
        std::cerr << "wobble: cannot load scene " << p.options.scene << ": " << p.result.error
                  << "\n";
        WebPage::SetStatus("error: " + p.result.error);
        return 2;
    }
    p.window = p.run->engine().Module<RenderModule>();
    if (p.fixed) p.run->BeginFixedFrames();
    p.last = std::chrono::steady_clock::now();
    WebPage::RunFrames(Frame, Finish);
    return 0;
}
