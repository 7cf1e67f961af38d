#include "app/RunSession.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/GameEngine.h"
#include "app/RaceRecorder.h"
#include "app/Report.h"
#include "bots/AutoplayDriver.h"
#include "character/PlayerController.h"
#include "level/DevKeys.h"
#include "level/GameManager.h"
#include "level/LevelObserver.h"
#include "level/LevelSequence.h"
#include "menus/MenuManager.h"
#include "platform/Platform.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/SoundCache.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/InputModule.h"
#include "platform/nav/NavModule.h"
#include "platform/render/Fx.h"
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

// What a recording keeps of the data folder: its files (the store and what the store keeps
// beside it), not the copies of broken stores put aside for a bug report, which the game never
// reads back. A folder far larger than any store is not a player's data folder.
constexpr uintmax_t kMaxRecordedData = 4u << 20;

std::vector<Recording::DataFile> DataFiles(const fs::path& dir) {
    std::vector<Recording::DataFile> files;
    std::vector<fs::path> paths;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) &&
            it->path().filename().string().find(".corrupt-") == std::string::npos)
            paths.push_back(it->path());
    std::sort(paths.begin(), paths.end());
    uintmax_t total = 0;
    for (const fs::path& p : paths) {
        total += fs::file_size(p, ec);
        if (ec || total > kMaxRecordedData) {
            Log::Warn("Recording: the data folder holds more than " +
                      std::to_string(kMaxRecordedData >> 20) + " MB; " + p.filename().string() +
                      " and the files after it are not recorded");
            break;
        }
        std::ifstream in(p, std::ios::binary);
        files.push_back({p.filename().string(), std::string(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>())});
    }
    return files;
}

// Frames between two finite-state checks of an ordinary run: a second of game time.
constexpr long long kFiniteCheckEvery = 60;

// Per soak run, under the player's data folder.
fs::path SoakRunDir(const fs::path& base, int run) {
    return base / ("soak-run-" + std::to_string(run));
}

// A folder emptied (or made) for a run to start from.
void FreshDir(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
}

}  // namespace

// What a run counts frame by frame.
struct RunSession::FrameCounts {
    HeapSamples heap;
    SteadyWindow steady;
};

long long LiveObjects(const Engine& engine) {
    long long n = 0;
    for (const auto& root : engine.roots()) n += CountObjects(*root);
    return n;
}

RunSession::RunSession(const RunOptions& options, RunResult& result, const Recording* replay)
    : m_options(options), m_result(result), m_replay(replay) {
    Log::ClearHistory();
    Log::SetEcho(false);
    // Made before counting: whether the folder had to be created is no part of the run, and
    // the same command must count the same allocations the first time and every time after.
    if (m_replay) {
        MakeReplayDataDir();
        m_dataDir = m_scratchDataDir;
    } else {
        m_dataDir = UserDataDir(options.dataDir);
    }
    if (options.soak && options.freshData) {
        m_soakDataDir = m_dataDir;
        m_dataDir = SoakRunDir(m_soakDataDir, 1);
        FreshDir(m_dataDir);
    }
    if (!options.recordPath.empty()) {
        m_recording = std::make_shared<Recording>();
        m_recording->TakeOptions(options);
        m_recording->data = DataFiles(m_dataDir);
        if (options.headless) {
            // A headless run's screen is the size the process last gave it.
            m_recording->width = Screen::width();
            m_recording->height = Screen::height();
        }
        m_lastScreen = {m_recording->width, m_recording->height};
    }
    if (m_replay && !m_replay->windowed) Screen::SetSize(m_replay->width, m_replay->height);
    if (m_replay) m_lastScreen = {m_replay->width, m_replay->height};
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
    if (!m_scratchDataDir.empty()) {
        // The store is closed with the engine before its folder goes.
        m_engine.reset();
        std::error_code ec;
        fs::remove_all(m_scratchDataDir, ec);
    }
}

void RunSession::MakeReplayDataDir() {
    // Unique among the processes replaying at once (tests run side by side).
    static const unsigned process = std::random_device{}();
    static int made = 0;
    m_scratchDataDir = fs::temp_directory_path() /
                       ("wobble-replay-" + std::to_string(process) + "-" + std::to_string(++made));
    FreshDir(m_scratchDataDir);
    for (const Recording::DataFile& f : m_replay->data) {
        std::ofstream out(m_scratchDataDir / fs::path(f.name).filename(),
                          std::ios::binary | std::ios::trunc);
        out << f.bytes;
    }
}

void RunSession::TapInput() {
    InputModule* input = m_engine->Module<InputModule>();
    if (!input) return;
    if (m_recording) {
        input->SetTap([this](std::vector<InputEvent>& events) {
            Recording& rec = *m_recording;
            m_pending.firstEvent = static_cast<uint32_t>(rec.events.size());
            m_pending.eventCount = static_cast<uint32_t>(events.size());
            rec.events.insert(rec.events.end(), events.begin(), events.end());
            const std::pair<int, int> screen{Screen::width(), Screen::height()};
            if (screen != m_lastScreen) {
                m_pending.screen = screen;
                m_lastScreen = screen;
            }
        });
    } else if (m_replay) {
        input->SetTap([this](std::vector<InputEvent>& events) {
            // What the window or a test sends during a replay is not the recorded run's.
            events.clear();
            if (m_frame >= static_cast<long long>(m_replay->frames.size())) return;
            const Recording::Frame& f = m_replay->frames[static_cast<size_t>(m_frame)];
            if (f.screen) Screen::SetSize(f.screen->first, f.screen->second);
            events.insert(events.end(), m_replay->events.begin() + f.firstEvent,
                          m_replay->events.begin() + f.firstEvent + f.eventCount);
        });
    }
}

float RunSession::FrameDt(float dt) const {
    if (m_replay && m_frame < static_cast<long long>(m_replay->frames.size())) {
        const Recording::Frame& f = m_replay->frames[static_cast<size_t>(m_frame)];
        if (f.dt) return *f.dt;
    }
    return dt;
}

bool RunSession::ReplayDone() const {
    return m_replay && m_frame >= static_cast<long long>(m_replay->frames.size());
}

bool RunSession::AfterFrame(float dt) {
    ++m_frame;
    RunResult& r = m_result;
    if (m_recording || m_replay || m_options.hashEveryFrame) {
        const uint64_t hash = StateHash(*m_engine);
        if (m_options.hashEveryFrame) r.frameHashes.push_back(hash);
        if (m_recording) {
            m_pending.hash = hash;
            if (dt != static_cast<float>(m_options.dt)) m_pending.dt = dt;
            m_recording->frames.push_back(m_pending);
            m_pending = {};
        }
        if (m_replay && r.replay.matched) {
            const uint64_t want = m_replay->frames[static_cast<size_t>(m_frame - 1)].hash;
            if (hash != want) {
                r.replay.matched = false;
                r.replay.frame = m_frame;
                r.replay.got = hash;
                r.replay.want = want;
                return false;
            }
        }
    }
    // A NaN spreads through the physics world within a step or two, and nothing after it
    // means anything. Soaks, recordings and replays look every frame, so the frame named is
    // the first to show it; other runs (balance sweeps) every kFiniteCheckEvery frames, which
    // costs them next to nothing.
    const bool everyFrame = m_options.soak || m_recording || m_replay;
    if (!everyFrame && m_frame % kFiniteCheckEvery != 0) return true;
    if (const std::string bad = NonFiniteState(*m_engine); !bad.empty()) {
        r.nonFinite = bad;
        r.nonFiniteFrame = m_frame;
        Log::Warn("Run: a state that is not finite at frame " + std::to_string(m_frame) + ": " +
                  bad);
        return false;
    }
    return true;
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
    // A replay in a window is watched: it keeps to the display's pace.
    if (m_replay && !headless) po.vsync = true;
    m_engine = CreateGameEngine(po);
    TapInput();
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
    if (m_options.devKeys) DevKeys::Enable(*m_engine);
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
        Log::EchoHistory();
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
    const long long frames = m_replay ? static_cast<long long>(m_replay->frames.size())
                             : m_options.frames > 0 ? m_options.frames
                                                    : FramesFor(m_options.seconds, m_options.dt);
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
    if (m_beforeFrame) m_beforeFrame(m_frame + 1);
    const float frameDt = FrameDt(static_cast<float>(m_options.dt));
    const uint64_t before = AllocationCount();
    m_engine->Frame(frameDt);
    counts.steady.Count(AllocationCount() - before);
    if (!AfterFrame(frameDt)) {
        m_result.endedEarly = "the run stopped";
        m_result.endedAtFrame = f + 1;
        return false;
    }
    if (window && window->quitRequested()) return false;
    // A balancing race is over once every character has finished or left; an unattended
    // run once it is back in the main menu (unless a picture of the menu after the run is
    // wanted: then it stays there until the last frame, if that comes within
    // kMenuPictureSeconds; a picture asked for later than that is never taken, and the run
    // says it ended).
    const char* ended = nullptr;
    if (m_options.noQuota && m_recorder->raceDone())
        ended = "every character of the race had finished";
    else if (m_options.autoplay && m_driver->runOver() &&
             (m_options.screenshotPath.empty() ||
              frames - (f + 1) > FramesFor(kMenuPictureSeconds, m_options.dt)))
        ended = "the autoplayed run was over";
    if (!ended) return true;
    m_result.endedEarly = ended;
    m_result.endedAtFrame = f + 1;
    return false;
}

// Kept out of line under this name: the profiler counts what runs inside it and nothing else
// (callgrind --toggle-collect=RunSession::MeasuredFrames*).
[[gnu::noinline]] long long RunSession::MeasuredFrames(long long from, long long frames,
                                                       RenderModule* window, FrameCounts& counts) {
    long long ran = from;
    for (long long f = from; f < frames; ++f) {
        ran = f + 1;
        if (!PlayFrame(f, frames, window, counts)) break;
    }
    return ran;
}

void RunSession::RunRealTime(RenderModule& window) {
    auto last = std::chrono::steady_clock::now();
    auto frameDt = static_cast<float>(m_options.dt);
    FxModule* fx = m_engine->Module<FxModule>();
    while (!window.quitRequested() &&
           (!m_options.secondsGiven || m_engine->clock().unscaledTime < m_options.seconds)) {
        // A hit-stop slows the game's time for a moment. Only a player at the window gets
        // one: an autoplayed run keeps the frames it would have without it.
        const float dt = fx && !m_options.autoplay ? frameDt * fx->TakeHitStop(frameDt) : frameDt;
        m_engine->Frame(dt);
        if (!AfterFrame(dt)) break;
        const auto now = std::chrono::steady_clock::now();
        frameDt = static_cast<float>(
            std::min(std::chrono::duration<double>(now - last).count(), 1.0 / 3.0));
        last = now;
    }
}

void RunSession::BeginFixedFrames() {
    m_stepFrames =
        m_options.frames > 0 ? m_options.frames : FramesFor(m_options.seconds, m_options.dt);
    m_stepCounts = std::make_unique<FrameCounts>();
    m_stepCounts->steady.skip = FramesFor(kSteadySkipSeconds, m_options.dt);
    m_stepCounts->steady.length = FramesFor(kSteadySeconds, m_options.dt);
    m_stepFrame = 0;
    m_stepGoing = true;
}

bool RunSession::NextFixedFrame(RenderModule* window) {
    if (!m_stepGoing || m_stepFrame >= m_stepFrames) return false;
    const long long f = m_stepFrame++;
    m_stepGoing = PlayFrame(f, m_stepFrames, window, *m_stepCounts);
    return m_stepGoing && m_stepFrame < m_stepFrames;
}

void RunSession::EndFixedFrames() {
    FrameCounts& counts = *m_stepCounts;
    if (counts.heap.empty()) {
        MarkHalf(0, AllocationCount());
    } else {
        const auto [half, count] = counts.heap.AtOrBefore(m_stepFrame / 2);
        MarkHalf(half, count);
    }
    m_result.heapSteady = counts.steady.allocations;
    m_result.steadyFrames = counts.steady.counted;
}

bool RunSession::RealTimeFrame(RenderModule& window, float dt) {
    if (window.quitRequested() ||
        (m_options.secondsGiven && m_engine->clock().unscaledTime >= m_options.seconds))
        return false;
    m_engine->Frame(dt);
    return AfterFrame(dt);
}

void RunSession::RunSoak(RenderModule* window) {
    m_result.processAtStart = ReadProcessStats();
    const auto dt = static_cast<float>(m_options.dt);
    const long long perRun =
        m_options.frames > 0 ? m_options.frames : FramesFor(m_options.seconds, m_options.dt);
    bool stop = false;
    for (int run = 1; run <= m_options.runs && !stop; ++run) {
        const double simStart = m_engine->clock().unscaledTime;
        const auto wallStart = std::chrono::steady_clock::now();
        // The heap figure of a soak is its last run's.
        if (run == m_options.runs) MarkHalf(m_engine->clock().frameCount, AllocationCount());
        long long played = 0;
        // Counted as the menu takes the run's result, before the shop visit (whose skin
        // buttons stay in the menu, hidden, once it has been opened).
        long long objectsInMenu = -1;
        while (played < perRun) {
            if (ReplayDone()) {
                stop = true;
                break;
            }
            const float frameDt = FrameDt(dt);
            m_engine->Frame(frameDt);
            ++played;
            if (!AfterFrame(frameDt) || (window && window->quitRequested())) {
                stop = true;
                break;
            }
            if (objectsInMenu < 0 && m_driver->BackInMenuAfterRun())
                objectsInMenu = LiveObjects(*m_engine);
            if (m_driver->runOver()) break;
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        EndSoakRun(run, played, simStart, wall, objectsInMenu, !stop && run < m_options.runs);
    }
}

void RunSession::EndSoakRun(int run, long long frames, double simStart, double wallSeconds,
                            long long objectsInMenu, bool another) {
    RunResult::SoakRun s;
    s.result = m_levels.runResult();
    s.levelsWon = m_levels.levelsWon();
    for (const LevelPlayed& l : m_levels.levels())
        s.levels.push_back({l.buildIndex, l.type, l.result});
    if (m_engine->Service<PrefsService>()) {
        s.coins = Prefs::GetInt("Coin");
        s.crowns = Prefs::GetInt("Crown");
    }
    s.frames = frames;
    s.simSeconds = m_engine->clock().unscaledTime - simStart;
    s.wallSeconds = wallSeconds;
    s.objects = objectsInMenu >= 0 ? objectsInMenu : LiveObjects(*m_engine);
    s.process = ReadProcessStats();
    std::string levels;
    for (const auto& l : s.levels)
        levels += (levels.empty() ? "" : " ") + std::to_string(l.buildIndex) + ":" + l.result;
    std::fprintf(stderr,
                 "run %d: %s, %d levels won [%s], %d coins, %.0f s in %.1f s wall, %lld objects, "
                 "%d open files, %.1f MB resident (peak %.1f MB), %.2f MB heap in use\n",
                 run, s.result.c_str(), s.levelsWon, levels.c_str(), s.coins, s.simSeconds,
                 s.wallSeconds, s.objects, s.process.openFiles,
                 static_cast<double>(s.process.rssBytes) / 1048576.0,
                 static_cast<double>(s.process.peakRssBytes) / 1048576.0,
                 static_cast<double>(s.process.heapBytes) / 1048576.0);
    const bool finished = m_driver->runOver();
    m_result.runs.push_back(std::move(s));
    // The last run's levels stay for the report.
    if (!another) return;
    m_levels.Clear();
    m_recorder->ForgetLevels();
    m_driver->StartNextRun();
    if (m_options.freshData) {
        const fs::path next = SoakRunDir(m_soakDataDir, run + 1);
        FreshDir(next);
        m_engine->Service<PrefsService>()->UseDataDir(next);
        std::error_code ec;
        fs::remove_all(SoakRunDir(m_soakDataDir, run), ec);
    }
    if (!finished) {
        // A run out of time is left where it stands, as the level manager leaves a run that
        // ends: its run object goes (a menu loaded over a live run would keep the object,
        // emptied, for good), and the next run starts from a menu just loaded.
        if (LevelSequence::manager) m_engine->Destroy(&LevelSequence::manager->gameObject());
        m_engine->LoadSceneNow(0);
    } else if (m_options.freshData) {
        // The menu the run came back to reads the fresh folder, as a menu opening would.
        std::vector<MenuManager*> menus;
        m_engine->FindObjectsOfType(menus);
        for (MenuManager* menu : menus) menu->LoadData();
    }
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
    r.objects = LiveObjects(*m_engine);
    r.log = Log::History();
    if (AudioModule* audio = AudioModule::Of(*m_engine))
        for (const AudioMixer::ClipPlays& c : audio->mixer().PlaysByClip())
            r.sounds.emplace_back(c.clip->name, c.plays);
    if (r.nonFinite.empty()) {
        // Runs that were not checked frame by frame are checked at their end.
        r.nonFinite = NonFiniteState(*m_engine);
        if (!r.nonFinite.empty()) r.nonFiniteFrame = r.frames;
    }
    if (m_recording) {
        m_recording->build = BuildIdentity();
        m_recording->assets = AssetsFingerprint(r.assetDir.string());
        r.recording = m_recording;
    }
    if (m_replay) {
        RunResult::Replay& rp = r.replay;
        rp.played = true;
        rp.recordedFrames = static_cast<long long>(m_replay->frames.size());
        rp.recordedBuild = m_replay->build;
        rp.recordedAssets = m_replay->assets;
        rp.build = BuildIdentity();
        rp.assets = AssetsFingerprint(r.assetDir.string());
        char buf[160];
        if (!rp.matched) {
            std::snprintf(buf, sizeof buf,
                          "the replay diverges at frame %lld of %lld: state hash %s, the "
                          "recording has %s",
                          rp.frame, rp.recordedFrames, HashText(rp.got).c_str(),
                          HashText(rp.want).c_str());
            rp.message = buf;
        } else if (m_frame != rp.recordedFrames) {
            rp.matched = false;
            rp.frame = m_frame + 1;
            std::snprintf(buf, sizeof buf,
                          "the replay ends after frame %lld, the recording after frame %lld",
                          m_frame, rp.recordedFrames);
            rp.message = buf;
        }
        if (!rp.matched) {
            if (rp.build != rp.recordedBuild)
                rp.message += "; recorded by build " + rp.recordedBuild + ", this is " + rp.build;
            if (rp.assets != rp.recordedAssets)
                rp.message += "; the assets differ (recorded " + rp.recordedAssets + ", now " +
                              rp.assets + ")";
        }
    }
}
