#include "app/HeadlessRunner.h"

#include <cmath>

#include "app/RunSession.h"

long long FramesFor(double seconds, double dt) {
    // The tolerance stops 10 s at 1/60 s from becoming 601 frames through rounding.
    return static_cast<long long>(std::ceil(seconds / dt - 1e-9));
}

RunResult RunHeadless(const RunOptions& options, bool echoLog, const Recording* replay) {
    RunResult r;
    RunSession run(options, r, replay);
    run.MakeEngine(/*headless=*/true);
    if (!run.LoadFirstScene(echoLog)) return r;
    if (options.soak)
        run.RunSoak(/*window=*/nullptr);
    else
        run.RunFixedFrames(/*window=*/nullptr);
    run.CollectFigures();
    return r;
}
