#pragma once
// The navigation service of one engine: bakes the scene's navigation mesh (a tiled mesh in
// a tile cache) at the first frame after a load, applies carving obstacles and link
// switches tile by tile, and keeps every agent on its path.
//
// Per frame, in the start phase (OnStart: before any Start and any game code of the frame):
//   1. bake, if the scene has a NavMeshSurface and no mesh yet (timed: lastBakeSeconds);
//   2. link activations, obstacle changes and the ground of baked objects that were
//      deactivated, destroyed or activated again reach the mesh; the tiles they touch are
//      rebuilt until the tile cache is up to date, in batches of at most 64 changes and 64
//      tiles, each touched tile once per batch (NavFootprints.cpp);
//   3. every enabled agent follows its transform and plans again where it must.
// In the update phase (OnUpdate, after every Update), agents with updatePosition step
// themselves toward what Update asked of them.
//
// A bad surface setting is reported once in the log and in lastBakeError(); the scene then
// has no mesh and every agent is off the mesh.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

class NavModuleImpl;

class NavModule : public EngineModule {
public:
    // Its place in the frame (Engine.h states the order of every slot).
    static constexpr ModuleSlot kSlot = ModuleSlot::Navigation;
    explicit NavModule(Engine& engine);
    ~NavModule() override;
    NavModule(const NavModule&) = delete;
    NavModule& operator=(const NavModule&) = delete;

    // The current engine's module, or null.
    static NavModule* Current();

    void OnStart() override;
    void OnUpdate(float dt) override;
    void OnSceneUnloading() override;

    bool baked() const;
    // Wall-clock seconds the last bake took (0 before any bake).
    double lastBakeSeconds() const;
    // Why the last bake did not happen, "" when it went well.
    const std::string& lastBakeError() const;
    // Navigation tiles in the mesh now.
    int tileCount() const;
    // Tiles built by the tile cache since the bake (obstacle changes; the bake's own not
    // counted).
    long long tilesRebuilt() const;
    // Full path searches of every agent since the engine started.
    long long fullSearches() const;
    // Corner passes over whole paths by every agent (NavMeshAgent::cornerPasses).
    long long cornerPasses() const;
    // Grows every time the mesh changes under the agents (a tile rebuilt, a link switched).
    uint32_t revision() const;

    // The mesh's polygon edges, the links and every enabled agent's path, as pairs of world
    // points (segment i runs from segments[2i] to segments[2i+1]). Clears `segments`.
    void DebugLines(std::vector<Vector3>& segments) const;

    // Heap allocations made by Recast and Detour in this process (they do not pass through
    // operator new).
    static uint64_t LibraryAllocationCount();

    NavModuleImpl& impl() const { return *m_impl; }

private:
    std::unique_ptr<NavModuleImpl> m_impl;
};

// Adds the navigation module to an engine (after physics, so it sees the frame's poses).
void AddNavModules(Engine& engine);

// The current engine's navigation debug lines (none when it has no navigation module).
void NavDebugLines(std::vector<Vector3>& segments);
