// What drawing costs: the showcase scene, 300 frames into a 1280x720 window without vsync,
// the whole frame each time (simulation, shadow map, sky, meshes, particles, swap); and a
// 20-runner race (The Door Dash), whose draw calls per frame it sets against the ~700 a
// race frame took before instancing (one call per mesh part and pass). Needs a display:
// run it under a virtual one, e.g.
//   xvfb-run -a -s "-screen 0 1920x1920x24" build/release/bench/wobble_bench
//       --benchmark_filter=Render
// Without one it reports why and measures nothing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSummary.h"
#include "app/GameEngine.h"
#include "platform/Platform.h"
#include "platform/core/Log.h"
#include "platform/render/RenderModule.h"

namespace {

constexpr int kShowcaseIndex = 19;
constexpr int kRaceIndex = 6;
// Draw calls of a race frame before instancing, and the figure to reach.
constexpr double kRaceDrawCallsBefore = 700.0;
constexpr double kRaceDrawCallsTarget = 60.0;
// Race frames measured: the preview flight, the start and the first stretch of running.
constexpr int kRaceFrames = 600;
constexpr int kFrames = 300;
// Frames before measuring: the first ones upload meshes and generate textures.
constexpr int kWarmUpFrames = 10;

// A hidden 1280x720 window without vsync on scene `index`, past its warm-up frames; null
// (the benchmark skipped with the reason) when there is no display or the scene does not load.
std::unique_ptr<Engine> OpenWindowOn(benchmark::State& state, int index) {
    Log::SetEcho(false);
    PlatformOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "wobble-bench-data";
    o.headless = false;
    o.windowWidth = 1280;
    o.windowHeight = 720;
    o.vsync = false;
    o.hiddenWindow = true;
    auto engine = CreateGameEngine(o);
    std::string error;
    if (!engine->Module<RenderModule>())
        error = "no window (" + LastWindowError() + "); run under xvfb-run";
    else if (!engine->LoadSceneNow(index, &error) && error.empty())
        error = "scene did not load";
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        for (auto _ : state) {
        }
        return nullptr;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) engine->Frame(1.0f / 60.0f);
    return engine;
}

void BM_RenderShowcase(benchmark::State& state) {
    std::unique_ptr<Engine> engine = OpenWindowOn(state, kShowcaseIndex);
    if (!engine) return;
    RenderModule* window = engine->Module<RenderModule>();
    long long drawCalls = 0, triangles = 0, frames = 0;
    for (auto _ : state) {
        engine->Frame(1.0f / 60.0f);
        drawCalls += window->stats().drawCalls;
        triangles += window->stats().triangles;
        ++frames;
    }
    state.counters["draw_calls_per_frame"] =
        static_cast<double>(drawCalls) / static_cast<double>(frames);
    state.counters["triangles_per_frame"] =
        static_cast<double>(triangles) / static_cast<double>(frames);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderShowcase)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderRace(benchmark::State& state) {
    std::unique_ptr<Engine> engine = OpenWindowOn(state, kRaceIndex);
    if (!engine) return;
    RenderModule* window = engine->Module<RenderModule>();
    long long drawCalls = 0, frames = 0, culled = 0, drawn = 0;
    int most = 0;
    for (auto _ : state) {
        engine->Frame(1.0f / 60.0f);
        const RenderStats& s = window->stats();
        drawCalls += s.drawCalls;
        culled += s.meshesCulled;
        drawn += s.meshesDrawn;
        most = std::max(most, s.drawCalls);
        ++frames;
    }
    const double perFrame = static_cast<double>(drawCalls) / static_cast<double>(frames);
    state.counters["draw_calls_per_frame"] = perFrame;
    state.counters["most_draw_calls"] = most;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    char line[512];
    std::snprintf(line, sizeof line,
                  "race drawing (The Door Dash, 20 runners, %lld frames): %.1f draw calls per "
                  "frame (most %d; shadow map, sky, meshes, particles and overlay), before "
                  "instancing ~%.0f, target at most %.0f; %.1f renderers drawn and %.1f culled "
                  "per frame",
                  frames, perFrame, most, kRaceDrawCallsBefore, kRaceDrawCallsTarget,
                  static_cast<double>(drawn) / static_cast<double>(frames),
                  static_cast<double>(culled) / static_cast<double>(frames));
    BenchSummaryLines().push_back(line);
}
BENCHMARK(BM_RenderRace)->Iterations(kRaceFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
