// What loading the physics playground costs: with a fresh engine per load (the start of the
// game, a test), and as a reload into a running engine (restarting a level). Then how load
// and unload grow with the scene: one object of N colliders, and N copies of a race level's
// objects (bodies, ragdolls, navigation, everything). Both should stay linear: Google
// Benchmark fits the complexity (expect O(N)), and the time per component or per copy
// should stay flat from the small case to the large one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameEngine.h"
#include "platform/Platform.h"
#include "platform/core/Engine.h"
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

// A generated scene beside the temporary data folder, named by absolute path; its
// templates are the game's own.
std::string WriteScene(const std::string& name, const nlohmann::json& doc) {
    const auto dir = std::filesystem::temp_directory_path() / "wobble-bench-scenes";
    std::filesystem::create_directories(dir);
    const auto file = dir / name;
    std::ofstream(file) << doc.dump();
    return file.string();
}

// One object carrying `n` box colliders of its own, as a template with many parts would,
// scattered over a square (in a line, Bullet's box tree of static objects would degrade
// into a list, which is Bullet's cost, not the loader's).
std::string ManyCollidersScene(int n) {
    nlohmann::json components = nlohmann::json::array();
    for (int i = 0; i < n; ++i)
        components.push_back({{"type", "BoxCollider"},
                              {"size", {1, 1, 1}},
                              {"center", {(i * 7919) % 997, 0, (i * 104729) % 991}}});
    nlohmann::json doc = {{"objects", {{{"name", "Heavy"}, {"components", components}}}}};
    return WriteScene("colliders-" + std::to_string(n) + ".json", doc);
}

// `n` copies of every object of a race level in one scene. In a row they go in order along
// it; scattered, the same places are taken in a stride order (copy i at place 7919 i mod n),
// so the copies do not arrive in the order they lie in.
std::string LevelCopiesScene(int n, bool scattered = false) {
    std::ifstream in(CreateGameEngine(BenchOptions())->assetDir() / "scenes/RaceHills.json");
    const nlohmann::json level = nlohmann::json::parse(in);
    nlohmann::json objects = nlohmann::json::array();
    // Side by side, 2 km apart: copies on top of one another would touch each other's every
    // body, and the pairs alone would grow with the square of the copies.
    for (int i = 0; i < n; ++i)
        for (nlohmann::json o : level["objects"]) {
            const int place = scattered ? static_cast<int>((7919LL * i) % n) : i;
            nlohmann::json p = o.value("position", nlohmann::json::array({0, 0, 0}));
            p[0] = p[0].get<double>() + 2000.0 * place;
            o["position"] = p;
            objects.push_back(o);
        }
    return WriteScene(
        std::string(scattered ? "scattered-" : "copies-") + std::to_string(n) + ".json",
        {{"objects", objects}});
}

// Loads the scene, then an empty one in its place, timing each half.
void LoadAndUnload(benchmark::State& state, const std::string& scene, double units) {
    Log::SetEcho(false);
    auto engine = CreateGameEngine(BenchOptions());
    const std::string empty = WriteScene("empty.json", {{"objects", nlohmann::json::array()}});
    double load = 0.0, unload = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string error;
        if (!engine->LoadSceneNow(scene, &error)) state.SkipWithError(error.c_str());
        // The first frame: every object wakes up and every body enters the world.
        engine->Frame(1.0f / 60.0f);
        const auto t1 = std::chrono::steady_clock::now();
        engine->LoadSceneNow(empty);
        const auto t2 = std::chrono::steady_clock::now();
        load += std::chrono::duration<double>(t1 - t0).count();
        unload += std::chrono::duration<double>(t2 - t1).count();
    }
    state.SetComplexityN(state.range(0));
    const double n = static_cast<double>(state.iterations()) * units;
    state.counters["load_us_per_unit"] = 1e6 * load / n;
    state.counters["unload_us_per_unit"] = 1e6 * unload / n;
}

void BM_LoadUnloadColliders(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    LoadAndUnload(state, ManyCollidersScene(n), n);
}
BENCHMARK(BM_LoadUnloadColliders)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_LoadUnloadLevelCopies(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    LoadAndUnload(state, LevelCopiesScene(n), n);
}
BENCHMARK(BM_LoadUnloadLevelCopies)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Complexity()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same copies, not arriving in the order they lie in.
void BM_LoadUnloadScatteredLevelCopies(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    LoadAndUnload(state, LevelCopiesScene(n, true), n);
}
BENCHMARK(BM_LoadUnloadScatteredLevelCopies)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Complexity()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
