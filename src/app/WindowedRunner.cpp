/*
 * Plays one run in a window: the session makes the engine and loads the scene, one of three loops
 * plays the frames, and the window's own figures join the result last.
 */
#include "app/WindowedRunner.h"

#include <string>

#include "app/RunSession.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"

RunResult RunWindowed(const RunOptions& options, bool echoLog, const Recording* replay) {
    // Declared before the session, which keeps a reference to it.
    RunResult r;
    RunSession run(options, r, replay);
    if (!run.MakeEngine(/*headless=*/false)) return r;
    if (!run.LoadFirstScene(echoLog)) return r;
    RenderModule& window = *run.engine().Module<RenderModule>();
    // Soak wins over a frame count. A replay with frames at 0 still takes the fixed loop, which
    // uses the recorded frame lengths.
    if (options.soak)
        run.RunSoak(&window);
    else if (options.frames == 0 && !replay) {
        // A window to play in follows the player's fullscreen setting.
        window.LetGameSwitchFullscreen();
        run.RunRealTime(window);
    } else
        run.RunFixedFrames(&window);
    run.CollectFigures();
    r.windowWidth = window.width();
    r.windowHeight = window.height();
    r.drawCalls = window.stats().drawCalls;
    // An early end is tested first, since a closed window also leaves the capture undone.
    if (!options.screenshotPath.empty()) {
        if (!window.captureDone() && !r.endedEarly.empty())
            r.screenshotError = "the run ended at frame " + std::to_string(r.endedAtFrame) + " (" +
                                r.endedEarly + "), before the frame to picture; ask for " +
                                "fewer frames";
        else if (!window.captureDone())
            r.screenshotError = "the window closed before the last frame";
        else
            r.screenshotError = window.captureError();
    }
    return r;
}
