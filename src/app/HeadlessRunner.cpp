#include "app/HeadlessRunner.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <vector>

#include "app/GameEngine.h"
#include "level/LevelObserver.h"
#include "platform/Platform.h"
#include "platform/core/Log.h"
#include "platform/nav/NavModule.h"
#include "platform/render/RenderModule.h"
#include "platform/store/DataDir.h"

namespace fs = std::filesystem;

namespace {

bool ParseBuildIndex(const std::string& scene, int& index) {
    const char* end = scene.data() + scene.size();
    auto [ptr, ec] = std::from_chars(scene.data(), end, index);
    return ec == std::errc() && ptr == end;
}

// A relative scene file is looked up in the asset folder first, then in the working folder
// (so "assets/scenes/X.json" typed at the repository root works too).
std::string ResolveScenePath(const std::string& scene, const fs::path& assetDir) {
    const fs::path p(scene);
    if (p.is_absolute()) return scene;
    std::error_code ec;
    if (!fs::exists(assetDir / p, ec) && fs::exists(p, ec)) return fs::absolute(p, ec).string();
    return scene;
}

long long CountObjects(const GameObject& go) {
    long long n = go.destroyed() ? 0 : 1;
    for (const auto& c : go.children()) n += CountObjects(*c);
    return n;
}

}  // namespace

long long FramesFor(double seconds, double dt) {
    // The tolerance stops 10 s at 1/60 s from becoming 601 frames through rounding.
    return static_cast<long long>(std::ceil(seconds / dt - 1e-9));
}

namespace {

RunResult Run(const RunOptions& options, bool echoLog, bool windowed) {
    RunResult r;
    Log::ClearHistory();
    // Quiet until the scene is in: a failed load is told once, by the caller, and the
    // engine's own line about it would be a second message for the same fault.
    Log::SetEcho(false);
    // Made before counting: whether the folder had to be created is no part of the run, and
    // the same command must count the same allocations the first time and every time after.
    const fs::path dataDir = UserDataDir(options.dataDir);
    const auto wallStart = std::chrono::steady_clock::now();
    const uint64_t heapStart = AllocationCount();

    PlatformOptions po;
    po.seed = options.seed;
    po.assetDir = options.assetDir;
    po.dataDir = dataDir;
    po.headless = !windowed;
    po.windowWidth = options.width;
    po.windowHeight = options.height;
    // Timed and pictured runs should not wait for the display's refresh.
    po.vsync = options.frames == 0;
    // Shown even for a screenshot: a hidden window's pixels are not promised to be drawn.
    po.hiddenWindow = false;
    std::unique_ptr<Engine> engine = CreateGameEngine(po);
    RenderModule* window = windowed ? engine->Module<RenderModule>() : nullptr;
    if (windowed && !window) {
        r.windowError = LastWindowError();
        if (r.windowError.empty()) r.windowError = "no window could be opened";
        r.log = Log::History();
        return r;
    }
    r.windowed = window != nullptr;
    RaceWatch* watch = AddRaceWatch(*engine, {options.noQuota, options.autoplay});
    const auto& platform = *engine->Module<PlatformContext>();
    r.assetDir = platform.assetDir();
    r.dataDir = platform.dataDir();

    // Follows the levels through every scene load of the run; told before the first load so
    // a level opened directly is reported too.
    LevelReport levels;
    LevelEvents::SetObserver(&levels);
    struct ObserverOff {
        ~ObserverOff() { LevelEvents::SetObserver(nullptr); }
    } observerOff;

    const uint64_t heapBeforeLoad = AllocationCount();
    int index = -1;
    bool ok;
    r.byBuildIndex = ParseBuildIndex(options.scene, index);
    if (r.byBuildIndex) {
        ok = engine->LoadSceneNow(index, &r.error);
    } else {
        ok = engine->LoadSceneNow(ResolveScenePath(options.scene, r.assetDir), &r.error);
    }
    if (!ok) {
        if (r.error.empty()) r.error = "scene " + options.scene + " did not load";
        r.log = Log::History();
        return r;
    }
    r.loaded = true;
    r.heapLoad = AllocationCount() - heapBeforeLoad;
    if (echoLog) {
        for (const auto& line : Log::History()) std::fprintf(stderr, "%s\n", line.c_str());
        Log::SetEcho(true);
    }
    r.scenePath = engine->activeScenePath();
    r.buildIndex = engine->activeSceneIndex();

    const auto dt = static_cast<float>(options.dt);
    uint64_t heapAtHalf = AllocationCount();
    long long half = 0;
    if (window && options.frames == 0) {
        // Real time, until the player closes the window or --seconds of game time passed.
        auto last = std::chrono::steady_clock::now();
        float frameDt = dt;
        while (!window->quitRequested() &&
               (!options.secondsGiven || engine->clock().unscaledTime < options.seconds)) {
            engine->Frame(frameDt);
            const auto now = std::chrono::steady_clock::now();
            frameDt = static_cast<float>(
                std::min(std::chrono::duration<double>(now - last).count(), 1.0 / 3.0));
            last = now;
        }
    } else {
        const long long frames =
            options.frames > 0 ? options.frames : FramesFor(options.seconds, options.dt);
        half = frames / 2;
        // A run may stop early (a finished race, a run back in the menu): the counts at every
        // frame let the last half of the frames actually run be measured, wherever it began.
        std::vector<uint64_t> heapAt(static_cast<size_t>(frames) + 1, 0);
        long long ran = 0;
        for (long long f = 0; f < frames; ++f) {
            heapAt[static_cast<size_t>(f)] = AllocationCount();
            ran = f + 1;
            if (window && f == frames - 1 && !options.screenshotPath.empty())
                window->CaptureNextFrame(options.screenshotPath);
            engine->Frame(dt);
            if (window && window->quitRequested()) break;
            // A balancing race is over once every character has finished or left; an
            // unattended run once it is back in the main menu.
            if (options.noQuota && watch->raceDone()) break;
            if (options.autoplay && watch->runOver()) break;
        }
        half = ran / 2;
        heapAtHalf = ran > 0 ? heapAt[static_cast<size_t>(half)] : AllocationCount();
    }
    const uint64_t heapEnd = AllocationCount();
    r.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    r.heapTotal = heapEnd - heapStart;
    r.heapLastHalf = heapEnd - heapAtHalf;
    r.lastHalfFrames = engine->clock().frameCount - half;
    const Engine::Clock& clock = engine->clock();
    r.frames = clock.frameCount;
    r.fixedSteps = clock.fixedSteps;
    r.simSeconds = clock.unscaledTime;
    r.stateHash = StateHash(*engine);
    if (const NavModule* nav = engine->Module<NavModule>()) {
        r.navBaked = nav->baked();
        r.navTiles = nav->tileCount();
        r.navBakeWallSeconds = nav->lastBakeSeconds();
    }
    r.levelCharacters = watch->levels();
    r.sceneLoads = engine->sceneLoads();
    r.levels = levels.levels();
    r.runResult = levels.runResult();
    r.levelsWon = levels.levelsWon();
    for (const auto& root : engine->roots()) r.objects += CountObjects(*root);
    r.log = Log::History();
    if (window) {
        r.windowWidth = window->width();
        r.windowHeight = window->height();
        r.drawCalls = window->stats().drawCalls;
        if (!options.screenshotPath.empty()) {
            if (!window->captureDone())
                r.screenshotError = "the window closed before the last frame";
            else
                r.screenshotError = window->captureError();
        }
    }
    return r;
}

}  // namespace

RunResult RunHeadless(const RunOptions& options, bool echoLog) {
    return Run(options, echoLog, false);
}

RunResult RunWindowed(const RunOptions& options, bool echoLog) {
    return Run(options, echoLog, true);
}
