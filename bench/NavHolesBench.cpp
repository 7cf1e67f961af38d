// What a floor tile giving way costs the navigation: a floor of 306 hexagonal prism tiles
// (corner radius 1.5 m, convex mesh colliders, the surface's default settings), baked once;
// then tiles are deactivated and the navigation's start phase (where the cut reaches the
// mesh and the tiles under it are rebuilt) is timed on its own.
//
// BM_NavHoleOneTile: one tile a frame; time and navigation tiles rebuilt per removal.
// BM_NavHolesTwentyInOneFrame: twenty neighbouring tiles in one frame, rebuilt as one batch.
// Each reports the allocations per removal on the first pass over the floor after the bake
// and once every tile has gone and come back (target 0).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSummary.h"
#include "platform/Platform.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Mesh.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCols = 18, kRows = 17;
constexpr float kRadius = 1.5f, kHeight = 0.5f;

// The floor, baked, with its tiles in column-major order.
struct HexFloor {
    HexFloor() {
        Log::SetEcho(false);
        engine = std::make_unique<Engine>();
        engine->AddModule(std::make_unique<PhysicsWorld>(*engine));
        AddNavModules(*engine);
        nav = engine->Module<NavModule>();
        engine->CreateObject("Nav")->AddComponent<NavMeshSurface>();
        GameObject* floor = engine->CreateObject("Floor");
        floor->AddComponent<NavMeshSource>();
        const MeshData hex = Meshes::HexPrism(kRadius, kHeight);
        const std::vector<int> tris(hex.indices.begin(), hex.indices.end());
        const float s3 = std::sqrt(3.0f);
        for (int c = 0; c < kCols; ++c)
            for (int r = 0; r < kRows; ++r) {
                GameObject* go = engine->CreateObject("Hex", floor);
                go->transform().SetPosition(Vector3(
                    1.5f * kRadius * static_cast<float>(c), 0.0f,
                    s3 * kRadius * (static_cast<float>(r) + 0.5f * static_cast<float>(c & 1))));
                auto* mesh = go->AddComponent<MeshCollider>();
                mesh->convex = true;
                mesh->SetMesh(hex.positions, tris);
                tiles.push_back(go);
            }
        engine->Frame(1.0f / 60.0f);
    }
    ~HexFloor() { Log::SetEcho(true); }
    GameObject* Tile(int c, int r) const { return tiles[static_cast<size_t>(c * kRows + r)]; }
    // The navigation's start phase alone, timed.
    double StartPhaseSeconds() {
        const Engine::CurrentScope current(*engine);
        const auto t0 = Clock::now();
        nav->OnStart();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }

    std::unique_ptr<Engine> engine;
    NavModule* nav = nullptr;
    std::vector<GameObject*> tiles;
};

struct Figures {
    bool ran = false;
    double us = 0.0;
    double rebuiltPer = 0.0;
    double coldAllocs = 0.0;
    double steadyAllocs = 0.0;
    int navTiles = 0;
    double bakeMs = 0.0;
};
Figures g_one, g_twenty;

// One pass over the interior tiles, `group` of them gone per frame (and back the next),
// returning the allocations and adding the time of the removals' start phases.
template <class Each>
uint64_t Pass(HexFloor& f, int group, Each each) {
    std::vector<GameObject*> gone;
    gone.reserve(static_cast<size_t>(group));
    const uint64_t a0 = AllocationCount();
    for (int c = 1; c + 1 < kCols; c += (group == 1 ? 1 : 4))
        for (int r = 1; r + 1 < kRows; r += (group == 1 ? 1 : 5)) {
            gone.clear();
            for (int k = 0; k < group; ++k) {
                const int cc = c + k / 5, rr = r + k % 5;
                if (cc + 1 < kCols && rr + 1 < kRows) gone.push_back(f.Tile(cc, rr));
            }
            for (GameObject* t : gone) t->SetActive(false);
            const long long before = f.nav->tilesRebuilt();
            const double s = f.StartPhaseSeconds();
            each(s, f.nav->tilesRebuilt() - before, static_cast<int>(gone.size()));
            for (GameObject* t : gone) t->SetActive(true);
            f.StartPhaseSeconds();
        }
    return AllocationCount() - a0;
}

void Run(benchmark::State& state, int group, Figures& out) {
    HexFloor floor;
    out.navTiles = floor.nav->tileCount();
    out.bakeMs = floor.nav->lastBakeSeconds() * 1e3;
    long long removals = 0;
    auto count = [&](double, long long, int n) { removals += n; };
    out.coldAllocs = static_cast<double>(Pass(floor, group, count)) / static_cast<double>(removals);
    double seconds = 0.0;
    long long rebuilt = 0, batches = 0;
    removals = 0;
    uint64_t allocs = 0;
    for (auto _ : state) {
        allocs += Pass(floor, group, [&](double s, long long built, int n) {
            seconds += s;
            rebuilt += built;
            removals += n;
            ++batches;
        });
        state.SetIterationTime(seconds / static_cast<double>(std::max<long long>(batches, 1)));
    }
    out.ran = true;
    out.us = seconds / static_cast<double>(batches) * 1e6;
    out.rebuiltPer = static_cast<double>(rebuilt) / static_cast<double>(batches);
    out.steadyAllocs = static_cast<double>(allocs) / static_cast<double>(removals);
    state.counters["us_per_batch"] = out.us;
    state.counters["tiles_rebuilt_per_batch"] = out.rebuiltPer;
    state.counters["allocs_per_removal_first_pass"] = out.coldAllocs;
    state.counters["allocs_per_removal_steady"] = out.steadyAllocs;
}

void BM_NavHoleOneTile(benchmark::State& state) {
    Run(state, 1, g_one);
    char line[512];
    std::snprintf(line, sizeof line,
                  "nav hole: one of %d hex tiles gone (%d navigation tiles, bake %.0f ms): "
                  "%.0f us, %.2f tiles rebuilt; allocations per removal %.2f first pass, %.2f "
                  "steady (target 0)",
                  kCols * kRows, g_one.navTiles, g_one.bakeMs, g_one.us, g_one.rebuiltPer,
                  g_one.coldAllocs, g_one.steadyAllocs);
    BenchSummaryLines().push_back(line);
}
BENCHMARK(BM_NavHoleOneTile)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_NavHolesTwentyInOneFrame(benchmark::State& state) {
    Run(state, 20, g_twenty);
    char line[512];
    std::snprintf(line, sizeof line,
                  "nav holes: twenty hex tiles gone in one frame: %.0f us, %.2f tiles rebuilt; "
                  "allocations per removal %.2f first pass, %.2f steady (target 0)",
                  g_twenty.us, g_twenty.rebuiltPer, g_twenty.coldAllocs, g_twenty.steadyAllocs);
    BenchSummaryLines().push_back(line);
}
BENCHMARK(BM_NavHolesTwentyInOneFrame)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
