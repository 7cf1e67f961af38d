// The door dash (Knock Knock Alley, five rows of five doors, 19 race bots and the autoplayed
// player) through the whole headless engine.
//
// BM_DoorCarve: in play, a solid door's navigation obstacle is switched on (what a bot running
// into it does) and the navigation's start phase, where the carve reaches the mesh and the
// tiles round the door are rebuilt, is timed on its own, door by door; the obstacle then goes
// off again. Reports the time per carve against a whole frame of play, the navigation tiles
// rebuilt per carve and the allocations per carve (target 0).
//
// BM_DoorLearning: plays the level on several seeds and counts, row by row, the bounces off
// solid doors of the bots in the order they reach the row: the first bots at a row guess, the
// ones after them plan round the doors already closed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchSummary.h"
#include "app/GameEngine.h"
#include "bots/AutoplayDriver.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "level/LevelObserver.h"
#include "mechanics/DoorSwitch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavModule.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMostBeforePlay = 60 * 30;
const std::string kScene = "scenes/RaceDoors.json";
constexpr int kRows = 5;

std::unique_ptr<Engine> StartLevel(uint64_t seed, bool noQuota, std::string& error) {
    PlatformOptions options;
    options.seed = seed;
    options.dataDir = std::filesystem::temp_directory_path() / "wobble-bench-data";
    auto engine = CreateGameEngine(options);
    AddAutoplayDriver(*engine, {.noQuota = noQuota, .autoplay = true});
    if (!engine->LoadSceneNow(kScene, &error)) return nullptr;
    for (int k = 0;
         k < kMostBeforePlay && !(GameManager::manager && GameManager::manager->GameStart); ++k)
        engine->Frame(kFrame);
    return engine;
}

void BM_DoorCarve(benchmark::State& state) {
    Log::SetEcho(false);
    std::string error;
    auto engine = StartLevel(1, true, error);
    if (!engine) {
        state.SkipWithError(error.c_str());
        return;
    }
    NavModule* nav = engine->Module<NavModule>();
    double frameSeconds = 0.0;
    constexpr int kFrames = 120;
    for (int k = 0; k < kFrames; ++k) {
        const auto t0 = Clock::now();
        engine->Frame(kFrame);
        frameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    std::vector<DoorSwitch*> doors;
    for (int r = 1; r <= kRows; ++r)
        for (int d = 0; d < 5; ++d)
            if (GameObject* go =
                    engine->Find("Course/Row" + std::to_string(r) + "/Door" + std::to_string(d)))
                if (auto* door = go->GetComponent<DoorSwitch>();
                    door && !door->active && !door->GetComponent<NavMeshObstacle>()->enabled())
                    doors.push_back(door);
    const Engine::CurrentScope current(*engine);
    auto startPhase = [&] {
        const auto t0 = Clock::now();
        nav->OnStart();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    double seconds = 0.0, worst = 0.0;
    long long carves = 0, rebuilt = 0;
    uint64_t allocations = 0;
    // A first pass over the doors, not measured: what the first carves of a level ask of the
    // heap.
    const uint64_t first0 = AllocationCount();
    for (DoorSwitch* door : doors) {
        door->GetComponent<NavMeshObstacle>()->SetEnabled(true);
        startPhase();
        door->GetComponent<NavMeshObstacle>()->SetEnabled(false);
        startPhase();
    }
    const double firstAllocs = static_cast<double>(AllocationCount() - first0) /
                               static_cast<double>(std::max<size_t>(doors.size(), 1));
    for (auto _ : state) {
        for (DoorSwitch* door : doors) {
            NavMeshObstacle* obstacle = door->GetComponent<NavMeshObstacle>();
            const long long before = nav->tilesRebuilt();
            const uint64_t a0 = AllocationCount();
            obstacle->SetEnabled(true);
            const double s = startPhase();
            allocations += AllocationCount() - a0;
            rebuilt += nav->tilesRebuilt() - before;
            seconds += s;
            worst = std::max(worst, s);
            ++carves;
            obstacle->SetEnabled(false);
            startPhase();
        }
        state.SetIterationTime(seconds / static_cast<double>(std::max<long long>(carves, 1)));
    }
    const double us = seconds / static_cast<double>(carves) * 1e6;
    const double frameUs = frameSeconds / kFrames * 1e6;
    state.counters["us_per_carve"] = us;
    state.counters["tiles_rebuilt_per_carve"] =
        static_cast<double>(rebuilt) / static_cast<double>(carves);
    state.counters["allocs_per_carve"] =
        static_cast<double>(allocations) / static_cast<double>(carves);
    char line[512];
    std::snprintf(line, sizeof line,
                  "door carve in %s (%d navigation tiles): %.0f us a carve (worst %.0f us) "
                  "against %.0f us a whole frame of play; %.2f tiles rebuilt a carve; "
                  "allocations a carve %.2f (first pass %.2f; %lld carves of %zu solid doors)",
                  kScene.c_str(), nav->tileCount(), us, worst * 1e6, frameUs,
                  static_cast<double>(rebuilt) / static_cast<double>(carves),
                  static_cast<double>(allocations) / static_cast<double>(carves), firstAllocs,
                  carves, doors.size());
    BenchSummaryLines().push_back(line);
}
BENCHMARK(BM_DoorCarve)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

// Bounces off solid doors, told with where the character was.
struct Bounces : LevelObserver {
    std::vector<std::pair<const GameObject*, float>> told;
    void DoorBounced(const GameObject& who) override {
        told.emplace_back(&who, who.transform().position().z);
    }
};

void BM_DoorLearning(benchmark::State& state) {
    Log::SetEcho(false);
    constexpr uint64_t kSeeds = 10;
    // By the rank in which bots reach a row: bounces at that row, and bots counted.
    constexpr int kGroups = 4;
    std::array<double, kGroups> bounces{}, counted{};
    for (auto _ : state) {
        bounces = {};
        counted = {};
        for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
            std::string error;
            Bounces observer;
            observer.told.reserve(512);
            LevelEvents::SetObserver(&observer);
            auto engine = StartLevel(seed, true, error);
            if (!engine) {
                LevelEvents::SetObserver(nullptr);
                state.SkipWithError(error.c_str());
                return;
            }
            std::array<float, kRows> rowZ{};
            for (int r = 0; r < kRows; ++r)
                rowZ[static_cast<size_t>(r)] =
                    engine->Find("Course/Row" + std::to_string(r + 1))->transform().position().z;
            // Rank at each row of every bot, in the order they first come within 3 units.
            std::map<const GameObject*, std::array<int, kRows>> rank;
            std::array<int, kRows> arrived{};
            for (int k = 0; k < 60 * 90 && GameManager::manager; ++k) {
                engine->Frame(kFrame);
                for (const PlayerController* pc : GameManager::manager->Players()) {
                    if (!pc->CompareTag("Enemy")) continue;
                    auto [it, fresh] = rank.try_emplace(&pc->gameObject());
                    if (fresh) it->second.fill(-1);
                    const float z = pc->transform().position().z;
                    for (int r = 0; r < kRows; ++r)
                        if (it->second[static_cast<size_t>(r)] < 0 &&
                            z > rowZ[static_cast<size_t>(r)] - 3.0f)
                            it->second[static_cast<size_t>(r)] = arrived[static_cast<size_t>(r)]++;
                }
            }
            LevelEvents::SetObserver(nullptr);
            for (const auto& [who, ranks] : rank)
                for (int r = 0; r < kRows; ++r) {
                    const int at = ranks[static_cast<size_t>(r)];
                    if (at < 0) continue;
                    const size_t g = static_cast<size_t>(std::min(at / 5, kGroups - 1));
                    counted[g] += 1;
                    for (const auto& [bounced, z] : observer.told)
                        if (bounced == who && std::abs(z - rowZ[static_cast<size_t>(r)]) < 3.0f)
                            bounces[g] += 1;
                }
        }
        state.SetIterationTime(1.0);
    }
    char line[512];
    std::snprintf(line, sizeof line,
                  "door learning over %llu seeds, bounces off solid doors per bot and row by the "
                  "order bots reach the row: 1st-5th %.2f, 6th-10th %.2f, 11th-15th %.2f, "
                  "16th-19th %.2f",
                  static_cast<unsigned long long>(kSeeds), bounces[0] / counted[0],
                  bounces[1] / counted[1], bounces[2] / counted[2], bounces[3] / counted[3]);
    state.counters["first5"] = bounces[0] / counted[0];
    state.counters["last4"] = bounces[3] / counted[3];
    BenchSummaryLines().push_back(line);
}
BENCHMARK(BM_DoorLearning)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
