// What a race with 20 characters costs: the busiest race course with 19 race bots and the
// autoplayed player, through the whole headless engine at 1/60 s frames, for 60 simulated seconds
// of play with all 20 running: a race starts again as soon as its first character is in (its
// loading, preview and countdown are not measured).
//
// BM_BotRace reports the time of one frame, simulated seconds per wall second, the share of
// the frame the navigation module takes (the bake excluded: it happens at load), and the
// allocations per steady frame (target 0). BM_BotCourseBake reports each course's bake.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSummary.h"
#include "app/GameEngine.h"
#include "app/RaceRecorder.h"
#include "bots/AutoplayDriver.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "level/LevelObserver.h"
#include "platform/Platform.h"
#include "platform/anim/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Log.h"
#include "platform/input/InputModule.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneFiles.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiModule.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMeasuredFrames = 3600;
// Frames of play before a frame counts as steady (the preview and countdown before play are
// never measured).
constexpr int kSettleFrames = 60;
// The warm-up race lasts until it is over, or three simulated minutes.
constexpr int kWarmupFrames = 60 * 180;

// The game's race courses first, then the bot track.
std::vector<std::string> Courses() {
    std::vector<std::string> out;
    const std::filesystem::path dir = std::filesystem::path(WOBBLE_ASSET_DIR) / "scenes";
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("Race") && name.ends_with(".json")) out.push_back("scenes/" + name);
    }
    std::sort(out.begin(), out.end());
    out.push_back("scenes/BotTrack.json");
    return out;
}

// Two of these bracket the navigation module in each phase it works in: the first notes the
// time, the second adds what passed since to the total.
class Stopwatch : public EngineModule {
public:
    Stopwatch(Stopwatch* start, double* total) : m_start(start), m_total(total) {}
    void OnStart() override { Mark(); }
    void OnUpdate(float) override { Mark(); }
    Clock::time_point at{};

private:
    void Mark() {
        const auto now = Clock::now();
        if (m_start) *m_total += std::chrono::duration<double>(now - m_start->at).count();
        at = now;
    }
    Stopwatch* m_start;
    double* m_total;
};

// The headless engine of a run, module for module, with the navigation timed.
struct RaceEngine {
    std::unique_ptr<Engine> engine;
    RaceRecorder* recorder = nullptr;
    double navSeconds = 0.0;

    explicit RaceEngine(uint64_t seed) {
        PlatformOptions options;
        options.seed = seed;
        options.dataDir = std::filesystem::temp_directory_path() / "wobble-bench-data";
        // Put together by hand (to time navigation on its own), so the types join by hand too.
        RegisterGameTypes();
        EngineConfig config;
        config.seed = seed;
        engine = std::make_unique<Engine>(config);
        options.assetDir = engine->assetDir();
        engine->AddService(std::make_unique<PrefsService>(*options.dataDir));
        engine->AddService(std::make_unique<PlatformContext>(options));
        engine->SetSceneSource(std::make_unique<SceneFiles>(*engine, engine->assetDir()));
        AddInputModules(*engine, {});
        AddUiModules(*engine);
        engine->AddModule(std::make_unique<PhysicsWorld>(*engine));
        auto* before =
            engine->AddModule(ModuleSlot::Physics, std::make_unique<Stopwatch>(nullptr, nullptr));
        AddNavModules(*engine);
        engine->AddModule(ModuleSlot::Navigation, std::make_unique<Stopwatch>(before, &navSeconds));
        AddAnimationModules(*engine);
        AddAudioModules(*engine, false);
        AddAutoplayDriver(*engine, {.noQuota = true, .autoplay = true});
        recorder = AddRaceRecorder(*engine);
        LevelEvents::SetObserver(recorder);
    }
    ~RaceEngine() { LevelEvents::SetObserver(nullptr); }
    RaceEngine(const RaceEngine&) = delete;
    RaceEngine& operator=(const RaceEngine&) = delete;
    bool Load(const std::string& scene, std::string& error) {
        return engine->LoadSceneNow(scene, &error);
    }
};

int ActiveCharacters() {
    const GameManager* gm = GameManager::manager;
    if (!gm) return 0;
    int n = 0;
    for (const PlayerController* pc : gm->Players()) n += pc->gameObject().activeInHierarchy();
    return n;
}

// The course with the most characters (the first of those tied).
std::string Busiest() {
    std::string best;
    size_t most = 0;
    for (const std::string& course : Courses()) {
        RaceEngine race(1);
        std::string error;
        if (!race.Load(course, error)) continue;
        std::vector<PlayerController*> all;
        race.engine->FindObjectsOfType(all, true);
        if (all.size() > most) most = all.size(), best = course;
    }
    return best;
}

struct RaceFigures {
    double frameUs = 0, simPerWall = 0, navShare = 0, allocsPerFrame = 0, characters = 0;
    long long frames = 0, races = 0, allocatingFrames = 0;
};

// Plays `course` for kMeasuredFrames steady frames, restarting races as above. A first whole
// race (three minutes at most) warms the pools (routines, Bullet's lists) and is not measured.
// Without `jumpEffects` the characters spawn no jump effect (an instance of a template per jump).
RaceFigures PlayRaces(const std::string& course, bool jumpEffects, std::string& error) {
    RaceFigures r;
    RaceEngine race(1);
    auto load = [&] {
        if (!race.Load(course, error)) return false;
        race.engine->Frame(kFrame);
        if (!jumpEffects) {
            std::vector<PlayerController*> all;
            race.engine->FindObjectsOfType(all, true);
            for (PlayerController* pc : all) pc->JumpParticle = nullptr;
        }
        return true;
    };
    if (!load()) return r;
    for (int f = 0; f < kWarmupFrames && !race.recorder->raceDone(); ++f)
        race.engine->Frame(kFrame);
    if (!load()) return r;
    ++r.races;
    double frameSeconds = 0.0, navSeconds = 0.0;
    uint64_t allocations = 0;
    long long characterFrames = 0;
    int sinceStart = 0;
    while (r.frames < kMeasuredFrames) {
        // All 20 run in every measured frame: the race starts again once the first is in.
        if (sinceStart > kSettleFrames && ActiveCharacters() < 20) {
            if (!load()) return r;
            ++r.races;
            sinceStart = 0;
        }
        const double nav0 = race.navSeconds;
        const uint64_t a0 = AllocationCount();
        const auto t0 = Clock::now();
        race.engine->Frame(kFrame);
        const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
        const uint64_t a = AllocationCount() - a0;
        if (GameManager::manager && GameManager::manager->GameStart) ++sinceStart;
        if (sinceStart <= kSettleFrames) continue;
        frameSeconds += dt;
        navSeconds += race.navSeconds - nav0;
        allocations += a;
        r.allocatingFrames += a > 0;
        characterFrames += ActiveCharacters();
        ++r.frames;
    }
    const double n = static_cast<double>(r.frames);
    r.frameUs = frameSeconds / n * 1e6;
    r.simPerWall = frameSeconds > 0 ? n * kFrame / frameSeconds : 0.0;
    r.navShare = frameSeconds > 0 ? navSeconds / frameSeconds : 0.0;
    r.allocsPerFrame = static_cast<double>(allocations) / n;
    r.characters = static_cast<double>(characterFrames) / n;
    return r;
}

void BM_BotRace(benchmark::State& state) {
    Log::SetEcho(false);
    const std::string course = Busiest();
    RaceFigures with, without;
    std::string error;
    for (auto _ : state) {
        with = PlayRaces(course, true, error);
        if (error.empty()) without = PlayRaces(course, false, error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(with.frameUs * 1e-6 * static_cast<double>(with.frames));
    }
    state.counters["frame_us"] = with.frameUs;
    state.counters["sim_s_per_wall_s"] = with.simPerWall;
    state.counters["nav_share"] = with.navShare;
    state.counters["allocs_per_frame"] = with.allocsPerFrame;
    state.counters["allocs_per_frame_no_jump_effects"] = without.allocsPerFrame;
    state.counters["characters"] = with.characters;
    char line[640];
    std::snprintf(line, sizeof line,
                  "bots    %s, 20 characters, %lld steady frames over %lld races (%.1f running on "
                  "average): %.0f us a frame, %.0fx real time, navigation %.1f%% of the frame; "
                  "allocations per steady frame %.2f (%lld frames allocate), %.3f without jump "
                  "effects (%lld frames)",
                  course.c_str(), with.frames, with.races, with.characters, with.frameUs,
                  with.simPerWall, with.navShare * 100.0, with.allocsPerFrame,
                  with.allocatingFrames, without.allocsPerFrame, without.allocatingFrames);
    BenchSummaryLines().push_back(line);
}
BENCHMARK(BM_BotRace)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BotCourseBake(benchmark::State& state) {
    Log::SetEcho(false);
    for (auto _ : state) {
        for (const std::string& course : Courses()) {
            RaceEngine race(1);
            std::string error;
            if (!race.Load(course, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            race.engine->Frame(kFrame);
            const NavModule* nav = race.engine->Module<NavModule>();
            char line[512];
            std::snprintf(line, sizeof line, "bake    %s: %.1f ms, %d tiles", course.c_str(),
                          nav->lastBakeSeconds() * 1e3, nav->tileCount());
            BenchSummaryLines().push_back(line);
        }
    }
}
BENCHMARK(BM_BotCourseBake)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
