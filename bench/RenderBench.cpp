// What drawing the showcase scene costs: 300 frames into a 1280x720 window without vsync,
// the whole frame each time (simulation, shadow map, sky, meshes, particles, swap). Needs a
// display: run it under a virtual one, e.g.
//   xvfb-run -a -s "-screen 0 1920x1920x24" build/release/bench/wobble_bench
//       --benchmark_filter=Render
// Without one it reports why and measures nothing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/GameEngine.h"
#include "platform/Platform.h"
#include "platform/core/Log.h"
#include "platform/render/RenderModule.h"

namespace {

constexpr int kShowcaseIndex = 19;
constexpr int kFrames = 300;
// Frames before measuring: the first ones upload meshes and generate textures.
constexpr int kWarmUpFrames = 10;

void BM_RenderShowcase(benchmark::State& state) {
    Log::SetEcho(false);
    PlatformOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "wobble-bench-data";
    o.headless = false;
    o.windowWidth = 1280;
    o.windowHeight = 720;
    o.vsync = false;
    o.hiddenWindow = true;
    auto engine = CreateGameEngine(o);
    RenderModule* window = engine->Module<RenderModule>();
    if (!window) {
        state.SkipWithError(("no window (" + LastWindowError() + "); run under xvfb-run").c_str());
        for (auto _ : state) {
        }
        return;
    }
    std::string error;
    if (!engine->LoadSceneNow(kShowcaseIndex, &error)) {
        state.SkipWithError(error.c_str());
        for (auto _ : state) {
        }
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) engine->Frame(1.0f / 60.0f);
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

}  // namespace
