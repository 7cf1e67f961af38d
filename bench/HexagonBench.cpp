// What the largest hexagon floor costs: Honeycomb Collapse (four floors, about a thousand
// tiles) with 19 hexagon bots and the autoplayed player, through the whole headless engine at
// 1/60 s frames, against the busiest race course in the same run, both measured over their
// first seconds of play with everyone still in (loading, preview and countdown are not
// measured). Untouched tiles run no frame work, so the floor's size should not show; tiles
// giving way (their fade, their removal, the navigation cutting the hole) do.
//
// BM_HexagonFloor reports the time of one frame per character running for both levels, the
// tiles that gave way while measured, and the allocations per steady frame (target 0).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchSummary.h"
#include "app/GameEngine.h"
#include "bots/AutoplayDriver.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "level/LevelObserver.h"
#include "platform/core/Log.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
// Frames of play before a frame counts as steady, and frames measured after them.
constexpr int kSettleFrames = 30;
constexpr int kMeasuredFrames = 240;
// The preview and countdown last less than this, frames.
constexpr int kMostBeforePlay = 60 * 30;
constexpr uint64_t kSeeds = 3;

struct TileCount : LevelObserver {
    long long removed = 0;
    void TileRemoved(const GameObject& /*tile*/) override { ++removed; }
};

int ActiveCharacters() {
    const GameManager* gm = GameManager::manager;
    if (!gm) return 0;
    int n = 0;
    for (const PlayerController* pc : gm->Players()) n += pc->gameObject().activeInHierarchy();
    return n;
}

struct Figures {
    double frameUs = 0, perCharacterUs = 0, allocsPerFrame = 0, characters = 0;
    long long frames = 0, allocatingFrames = 0, tiles = 0;
};

// Plays `scene` from the start of play for the measured frames, on a few seeds; a first pass
// on the first seed warms the pools and is not measured.
Figures Play(const std::string& scene, std::string& error) {
    Figures f;
    double seconds = 0.0, characterFrames = 0.0;
    uint64_t allocations = 0;
    TileCount tiles;
    LevelEvents::SetObserver(&tiles);
    for (uint64_t seed = 0; seed <= kSeeds; ++seed) {
        PlatformOptions options;
        options.seed = seed == 0 ? 1 : seed;
        options.dataDir = std::filesystem::temp_directory_path() / "wobble-bench-data";
        auto engine = CreateGameEngine(options);
        AddAutoplayDriver(*engine, {.noQuota = false, .autoplay = true});
        if (!engine->LoadSceneNow(scene, &error)) break;
        for (int k = 0;
             k < kMostBeforePlay && !(GameManager::manager && GameManager::manager->GameStart); ++k)
            engine->Frame(kFrame);
        for (int k = 0; k < kSettleFrames; ++k) engine->Frame(kFrame);
        const long long tiles0 = tiles.removed;
        for (int k = 0; k < kMeasuredFrames; ++k) {
            if (!GameManager::manager || GameManager::manager->GameOver) break;
            const int running = ActiveCharacters();
            const uint64_t a0 = AllocationCount();
            const auto t0 = Clock::now();
            engine->Frame(kFrame);
            const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
            const uint64_t a = AllocationCount() - a0;
            if (seed == 0) continue;
            seconds += dt;
            allocations += a;
            f.allocatingFrames += a > 0;
            characterFrames += running;
            ++f.frames;
        }
        if (seed != 0) f.tiles += tiles.removed - tiles0;
    }
    LevelEvents::SetObserver(nullptr);
    if (f.frames == 0) return f;
    const double n = static_cast<double>(f.frames);
    f.frameUs = seconds / n * 1e6;
    f.characters = characterFrames / n;
    f.perCharacterUs = f.characters > 0 ? f.frameUs / f.characters : 0.0;
    f.allocsPerFrame = static_cast<double>(allocations) / n;
    return f;
}

void BM_HexagonFloor(benchmark::State& state) {
    Log::SetEcho(false);
    const std::string hexagon = "scenes/HexagonHoneycomb.json";
    const std::string race = "scenes/RaceBridges.json";
    Figures hex, course;
    std::string error;
    for (auto _ : state) {
        hex = Play(hexagon, error);
        if (error.empty()) course = Play(race, error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(hex.frameUs * 1e-6 * static_cast<double>(hex.frames));
    }
    state.counters["frame_us"] = hex.frameUs;
    state.counters["us_per_character"] = hex.perCharacterUs;
    state.counters["race_us_per_character"] = course.perCharacterUs;
    state.counters["allocs_per_frame"] = hex.allocsPerFrame;
    state.counters["tiles_removed"] = static_cast<double>(hex.tiles);
    char line[640];
    std::snprintf(line, sizeof line,
                  "hexagon %s, %lld steady frames (%.1f running): %.0f us a frame, %.1f us per "
                  "character (%s: %.1f us per character, %.1f running); %lld tiles gave way; "
                  "allocations per steady frame %.2f (%lld frames allocate; race %.2f)",
                  hexagon.c_str(), hex.frames, hex.characters, hex.frameUs, hex.perCharacterUs,
                  race.c_str(), course.perCharacterUs, course.characters, hex.tiles,
                  hex.allocsPerFrame, hex.allocatingFrames, course.allocsPerFrame);
    BenchSummaryLines().push_back(line);
}
BENCHMARK(BM_HexagonFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
