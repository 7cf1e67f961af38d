// What loading the physics playground costs: with a fresh engine per load (the start of the
// game, a test), and as a reload into a running engine (restarting a level).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/GameEngine.h"
#include "platform/Platform.h"
#include "platform/core/Log.h"

namespace {

const char* const kPlayground = "scenes/PhysicsPlayground.json";

PlatformOptions BenchOptions() {
    PlatformOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "wobble-bench-data";
    return o;
}

void LoadOrFail(benchmark::State& state, Engine& engine) {
    std::string error;
    if (!engine.LoadSceneNow(std::string(kPlayground), &error)) state.SkipWithError(error.c_str());
}

void BM_LoadPlaygroundIntoFreshEngine(benchmark::State& state) {
    Log::SetEcho(false);
    const PlatformOptions options = BenchOptions();
    for (auto _ : state) {
        auto engine = CreateGameEngine(options);
        LoadOrFail(state, *engine);
        benchmark::DoNotOptimize(engine->roots().data());
        // Tearing the scene down is part of a fresh start's cost too, but not of the load.
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadPlaygroundIntoFreshEngine)->Unit(benchmark::kMillisecond);

void BM_ReloadPlayground(benchmark::State& state) {
    Log::SetEcho(false);
    auto engine = CreateGameEngine(BenchOptions());
    LoadOrFail(state, *engine);
    for (auto _ : state) {
        // Includes unloading the previous copy, as a level restart does.
        LoadOrFail(state, *engine);
        benchmark::DoNotOptimize(engine->roots().data());
    }
}
BENCHMARK(BM_ReloadPlayground)->Unit(benchmark::kMillisecond);

// The first frame after a load: every Start runs and every body enters the physics world.
void BM_PlaygroundFirstFrame(benchmark::State& state) {
    Log::SetEcho(false);
    auto engine = CreateGameEngine(BenchOptions());
    for (auto _ : state) {
        state.PauseTiming();
        LoadOrFail(state, *engine);
        state.ResumeTiming();
        engine->Frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_PlaygroundFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
