#include "app/RunSession.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/GameEngine.h"
#include "app/RaceRecorder.h"
#include "bots/AutoplayDriver.h"
#include "level/GameManager.h"
#include "character/PlayerController.h"
#include "level/LevelObserver.h"
#include "platform/Platform.h"
#include "platform/audio/SoundCache.h"
#include "platform/core/Log.h"
#include "platform/nav/NavModule.h"
#include "platform/render/RenderModule.h"
#include "platform/services/Ads.h"
#include "platform/store/DataDir.h"
#include "platform/store/Prefs.h"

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

// The heap count at frames spread over a run, in the same small memory however long the
// run: one sample every `stride` frames; when the slots are full every other sample goes
// and the stride doubles, so sample i is always frame i * stride.
class HeapSamples {
public:
    void At(long long frame, uint64_t count) {
        if (frame % m_stride != 0) return;
        if (m_used == kSlots) {
            for (size_t i = 0; i < kSlots / 2; ++i) m_samples[i] = m_samples[2 * i];
            m_used = kSlots / 2;
            m_stride *= 2;
            if (frame % m_stride != 0) return;
        }
        m_samples[m_used++] = count;
    }
    // The last sample at or before `frame`: its frame and count. Exact for runs of up to
    // kSlots frames; later the measured half starts at most 1/2048 of the run early.
    std::pair<long long, uint64_t> AtOrBefore(long long frame) const {
        const auto i = std::min(static_cast<size_t>(frame / m_stride), m_used - 1);
        return {static_cast<long long>(i) * m_stride, m_samples[i]};
    }
    bool empty() const { return m_used == 0; }

private:
    static constexpr size_t kSlots = 4096;
    std::array<uint64_t, kSlots> m_samples{};
    size_t m_used = 0;
    long long m_stride = 1;
};

}  // namespace

// What a run counts frame by frame.
struct RunSession::FrameCounts {
    HeapSamples heap;
    SteadyWindow steady;
};

RunSession::RunSession(const RunOptions& options, RunResult& result)
    : m_options(options), m_result(result) {
    Log::ClearHistory();
    Log::SetEcho(false);
    // Made before counting: whether the folder had to be created is no part of the run, and
    // the same command must count the same allocations the first time and every time after.
    m_dataDir = UserDataDir(options.dataDir);
    m_result.dataStateHash = DataFolderStateHash(m_dataDir);
    // So are the sounds a sound card will play: made, or read from the data folder, before
    // the count. Headless nothing is heard, and nothing made.
    if (!options.headless) SoundCache::Warm(SoundCache::FolderIn(m_dataDir));
    // Room to count the characters of a crowded race without allocating inside the count.
    m_found.reserve(512);
    m_wallStart = std::chrono::steady_clock::now();
    m_heapStart = AllocationCount();
}

RunSession::~RunSession() {
    LevelEvents::SetObserver(nullptr);
}

bool RunSession::MakeEngine(bool headless) {
    PlatformOptions po;
    po.seed = m_options.seed;
    po.assetDir = m_options.assetDir;
    po.dataDir = m_dataDir;
    po.headless = headless;
    po.windowWidth = m_options.width;
    po.windowHeight = m_options.height;
    // Timed and pictured runs should not wait for the display's refresh.
    po.vsync = m_options.frames == 0;
    // Shown even for a screenshot: a hidden window's pixels are not promised to be drawn.
    po.hiddenWindow = false;
    // Checked by the command line.
    Ads::ParseReadiness(m_options.ads, &po.adsReadiness);
    m_engine = CreateGameEngine(po);
    m_adsAtStart.interstitialShown = Ads::Shown(Ads::kInterstitial);
    m_adsAtStart.interstitialCached = Ads::CountCalls(Ads::Call::Kind::Cache, Ads::kInterstitial);
    m_adsAtStart.rewardedShown = Ads::Shown(Ads::kRewardedVideo);
    if (!headless && !m_engine->Module<RenderModule>()) {
        m_result.windowError = LastWindowError();
        if (m_result.windowError.empty()) m_result.windowError = "no window could be opened";
        m_result.log = Log::History();
        return false;
    }
    m_result.windowed = !headless;
    m_driver = AddAutoplayDriver(*m_engine, {m_options.noQuota, m_options.autoplay});
    m_recorder = AddRaceRecorder(*m_engine);
    const auto& platform = *m_engine->Service<PlatformContext>();
    m_result.assetDir = platform.assetDir();
    m_result.dataDir = platform.dataDir();
    m_observers.Add(&m_levels);
    m_observers.Add(m_recorder);
    LevelEvents::SetObserver(&m_observers);
    return true;
}

bool RunSession::LoadFirstScene(bool echoLog) {
    RunResult& r = m_result;
    const uint64_t heapBeforeLoad = AllocationCount();
    int index = -1;
    bool ok;
    r.byBuildIndex = ParseBuildIndex(m_options.scene, index);
    if (r.byBuildIndex)
        ok = m_engine->LoadSceneNow(index, &r.error);
    else
        ok = m_engine->LoadSceneNow(ResolveScenePath(m_options.scene, r.assetDir), &r.error);
    if (!ok) {
        if (r.error.empty()) r.error = "scene " + m_options.scene + " did not load";
        r.log = Log::History();
        return false;
    }
    r.loaded = true;
    r.heapLoad = AllocationCount() - heapBeforeLoad;
    if (echoLog) {
        for (const auto& line : Log::History()) std::fprintf(stderr, "%s\n", line.c_str());
        Log::SetEcho(true);
    }
    r.scenePath = m_engine->activeScenePath();
    r.buildIndex = m_engine->activeSceneIndex();
    m_heapAtHalf = AllocationCount();
    return true;
}

void RunSession::MarkHalf(long long frame, uint64_t heapCount) {
    m_half = frame;
    m_heapAtHalf = heapCount;
}

void RunSession::RunFixedFrames(RenderModule* window) {
    const long long frames =
        m_options.frames > 0 ? m_options.frames : FramesFor(m_options.seconds, m_options.dt);
    // A run may stop early (a finished race, a run back in the menu): counts sampled over
    // the frames let the last half of the frames actually run be measured, wherever it
    // began, without memory that grows with the run.
    FrameCounts counts;
    counts.steady.skip = FramesFor(kSteadySkipSeconds, m_options.dt);
    counts.steady.length = FramesFor(kSteadySeconds, m_options.dt);
    long long ran = 0;
    const long long from =
        m_options.measureFrom > 0 ? std::min(m_options.measureFrom, frames) : frames;
    bool going = true;
    for (long long f = 0; f < from && going; ++f) {
        ran = f + 1;
        going = PlayFrame(f, frames, window, counts);
    }
    if (going && from < frames) {
        m_result.measured.asked = true;
        m_result.measured.fromFrame = from;
        m_result.measured.characters = CountCharacters();
        const long long steps0 = m_engine->clock().fixedSteps;
        const uint64_t heap0 = AllocationCount();
        const auto wall0 = std::chrono::steady_clock::now();
        ran = MeasuredFrames(from, frames, window, counts);
        m_result.measured.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        m_result.measured.frames = ran - from;
        m_result.measured.fixedSteps = m_engine->clock().fixedSteps - steps0;
        m_result.measured.heap = AllocationCount() - heap0;
        m_result.measured.charactersAtEnd = CountCharacters();
    }
    if (counts.heap.empty()) {
        MarkHalf(0, AllocationCount());
    } else {
        const auto [half, count] = counts.heap.AtOrBefore(ran / 2);
        MarkHalf(half, count);
    }
    m_result.heapSteady = counts.steady.allocations;
    m_result.steadyFrames = counts.steady.counted;
}

void RunSession::SteadyWindow::Count(uint64_t allocations) {
    const GameManager* level = GameManager::manager;
    if (done) return;
    if (!level) {
        // The first level was left (or there is none yet): a started window ends here.
        done = first != nullptr;
        return;
    }
    if (!first) {
        if (!level->GameStart) return;
        first = level;
    }
    if (level != first || level->GameOver) {
        done = true;
        return;
    }
    if (played++ < skip) return;
    this->allocations += allocations;
    done = ++counted >= length;
}

int RunSession::CountCharacters() {
    m_found.clear();
    m_engine->FindObjectsOfType(m_found);
    return static_cast<int>(m_found.size());
}

bool RunSession::PlayFrame(long long f, long long frames, RenderModule* window,
                           FrameCounts& counts) {
    counts.heap.At(f, AllocationCount());
    if (window && f == frames - 1 && !m_options.screenshotPath.empty())
        window->CaptureNextFrame(m_options.screenshotPath);
    const uint64_t before = AllocationCount();
    m_engine->Frame(static_cast<float>(m_options.dt));
    counts.steady.Count(AllocationCount() - before);
    if (window && window->quitRequested()) return false;
    // A balancing race is over once every character has finished or left; an unattended
    // run once it is back in the main menu (unless a picture of the menu after the run is
    // wanted: then it stays there until the last frame).
    if (m_options.noQuota && m_recorder->raceDone()) return false;
    if (m_options.autoplay && m_driver->runOver() && m_options.screenshotPath.empty()) return false;
    return true;
}

// Kept out of line under this name: the profiler counts what runs inside it and nothing else
// (callgrind --toggle-collect=RunSession::MeasuredFrames*).
[[gnu::noinline]] long long RunSession::MeasuredFrames(long long from, long long frames,
                                                       RenderModule* window,
                                                       FrameCounts& counts) {
    long long ran = from;
    for (long long f = from; f < frames; ++f) {
        ran = f + 1;
        if (!PlayFrame(f, frames, window, counts)) break;
    }
    return ran;
}

void RunSession::CollectFigures() {
    RunResult& r = m_result;
    const uint64_t heapEnd = AllocationCount();
    r.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
    r.heapTotal = heapEnd - m_heapStart;
    r.heapLastHalf = heapEnd - m_heapAtHalf;
    const Engine::Clock& clock = m_engine->clock();
    r.lastHalfFrames = clock.frameCount - m_half;
    r.frames = clock.frameCount;
    r.fixedSteps = clock.fixedSteps;
    r.simSeconds = clock.unscaledTime;
    r.stateHash = StateHash(*m_engine);
    if (const NavModule* nav = m_engine->Module<NavModule>()) {
        r.navBaked = nav->baked();
        r.navTiles = nav->tileCount();
        r.navBakeWallSeconds = nav->lastBakeSeconds();
    }
    r.levelCharacters = m_recorder->levels();
    r.sceneLoads = m_engine->sceneLoads();
    r.levels = m_levels.levels();
    r.runResult = m_levels.runResult();
    r.levelsWon = m_levels.levelsWon();
    if (m_engine->Service<PrefsService>()) {
        RunResult::Progress& p = r.progress;
        p.coins = Prefs::GetInt("Coin");
        p.crowns = Prefs::GetInt("Crown");
        p.selectedSkin = Prefs::GetInt("Skin");
        p.currentLevel = Prefs::GetInt("currentLevel");
        // The menu writes one flag per skin, so the keys end where the skins do.
        p.ownedSkins = {0};
        for (int i = 1; Prefs::HasKey("skindetail" + std::to_string(i)); ++i)
            if (Prefs::GetInt("skindetail" + std::to_string(i)) == 1) p.ownedSkins.push_back(i);
    }
    r.progress.playerSkin = m_driver->playerSkin();
    // The service is the process's; the run's share is what came after its engine was made.
    r.ads.interstitialShown = Ads::Shown(Ads::kInterstitial) - m_adsAtStart.interstitialShown;
    r.ads.interstitialCached = Ads::CountCalls(Ads::Call::Kind::Cache, Ads::kInterstitial) -
                               m_adsAtStart.interstitialCached;
    r.ads.rewardedShown = Ads::Shown(Ads::kRewardedVideo) - m_adsAtStart.rewardedShown;
    r.ads.readiness = std::string(Ads::ReadinessName(Ads::GetReadiness()));
    for (const auto& root : m_engine->roots()) r.objects += CountObjects(*root);
    r.log = Log::History();
}
