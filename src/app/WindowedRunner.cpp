#include "app/WindowedRunner.h"

#include <algorithm>
#include <chrono>

#include "app/RunSession.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"

namespace {

// Real time, until the player closes the window or --seconds of game time passed. A frame
// lasts as long as the last one took, up to a third of a second (the engine's limit).
void RunRealTime(Engine& engine, const RenderModule& window, const RunOptions& options) {
    auto last = std::chrono::steady_clock::now();
    auto frameDt = static_cast<float>(options.dt);
    while (!window.quitRequested() &&
           (!options.secondsGiven || engine.clock().unscaledTime < options.seconds)) {
        engine.Frame(frameDt);
        const auto now = std::chrono::steady_clock::now();
        frameDt = static_cast<float>(
            std::min(std::chrono::duration<double>(now - last).count(), 1.0 / 3.0));
        last = now;
    }
}

}  // namespace

RunResult RunWindowed(const RunOptions& options, bool echoLog) {
    RunResult r;
    RunSession run(options, r);
    if (!run.MakeEngine(/*headless=*/false)) return r;
    if (!run.LoadFirstScene(echoLog)) return r;
    RenderModule& window = *run.engine().Module<RenderModule>();
    if (options.frames == 0)
        RunRealTime(run.engine(), window, options);
    else
        run.RunFixedFrames(&window);
    run.CollectFigures();
    r.windowWidth = window.width();
    r.windowHeight = window.height();
    r.drawCalls = window.stats().drawCalls;
    if (!options.screenshotPath.empty()) {
        if (!window.captureDone())
            r.screenshotError = "the window closed before the last frame";
        else
            r.screenshotError = window.captureError();
    }
    return r;
}
