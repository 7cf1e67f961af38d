#pragma once
// Puts an engine together with every module the game needs, the same way for the windowed
// game, the headless runner, tests and benchmarks, so they all run the same game.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/Ads.h"

struct PlatformOptions {
    // Seed of the engine's random generator; a headless run is a pure function of scene,
    // seed and input.
    uint64_t seed = 1;
    // Seconds of one physics step, > 0.
    float fixedDeltaTime = 0.02f;
    // Scenes, templates and data; empty means the build's own assets folder.
    std::filesystem::path assetDir;
    // Where the player's data lives (the --data-dir option); empty means the usual place.
    std::optional<std::filesystem::path> dataDir;
    // No window, no GPU, no audio device: every service takes its null backend.
    bool headless = true;
    // The window of a run that is not headless: size in pixels, vsync, and whether it is
    // shown (benchmarks draw unseen; a screenshot window is shown, as a hidden one's pixels
    // are not promised).
    int windowWidth = 1280;
    int windowHeight = 720;
    bool vsync = true;
    bool hiddenWindow = false;
    // How the advertising service's loads end (the --ads option): ready, nothing ready, fail
    // or slow. Play never waits for it whichever it is.
    Ads::Readiness adsReadiness = Ads::Readiness::Ready;
};

// What the engine was made with, with the asset and data folders resolved, for modules and
// game services that join later (preferences, rendering) and for the headless report. A
// service: engine.Service<PlatformContext>().
class PlatformContext : public EngineService {
public:
    explicit PlatformContext(PlatformOptions resolved) : m_options(std::move(resolved)) {}
    const PlatformOptions& options() const { return m_options; }
    const std::filesystem::path& assetDir() const { return m_options.assetDir; }
    const std::filesystem::path& dataDir() const { return *m_options.dataDir; }
    bool headless() const { return m_options.headless; }

private:
    PlatformOptions m_options;
};

// A new engine (it becomes the current one) with its scene source and modules, and the
// platform's types registered (RegisterPlatformTypes). No scene is loaded yet. The game's
// types join through the game's own entry point, which calls this.
std::unique_ptr<Engine> CreateEngine(const PlatformOptions& options);

// Registers every platform component, record and enumeration type (each folder's type list,
// platform/scene/TypeList.h) with the type registry. Idempotent: a second call, or a second
// engine, adds nothing.
void RegisterPlatformTypes();

// Heap allocations of this process so far: those through operator new and those the
// libraries make through allocators of their own (Bullet's), so a run that allocates inside
// a library cannot pass as allocation-free.
uint64_t AllocationCount();

// A fingerprint of the running scene: every live object's path, active flag and world pose,
// each rigid body's velocities, and the random generator's state. Poses are quantised to
// 1e-5 so that the hash names the state a player could see, not the last bit of a float.
// Two runs of the same scene, seed and input agree on it after every frame.
uint64_t StateHash(const Engine& engine);

// The first live object whose position, rotation or scale, or whose rigid body's velocity or
// angular velocity, is not finite (a NaN or an infinity), as "path: what" ("Course/Ball:
// velocity (nan, 0, 0)"); empty when every one is finite. Poses are checked as the local
// values every world pose is made of. A non-finite value spreads through
// the physics world within a step or two, so a run checks this as it goes.
std::string NonFiniteState(const Engine& engine);
