#pragma once
// One run, phase by phase, as the headless and the windowed runner share it: make the engine
// and what watches it, load the first scene, play frames, collect the figures. The runners
// differ only in their frame loop and in what they read from the window.
//
// The heap is counted from the engine's creation to the last frame; the figures are copied
// out after that, so reading them is no part of the count.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/LevelObservers.h"
#include "app/LevelReport.h"

class AutoplayDriver;
class PlayerController;
class Engine;
class GameManager;
class RaceRecorder;
class RenderModule;

class RunSession {
public:
    // Clears the log history and quiets the echo until the scene is in: a failed load is told
    // once, by the caller, and the engine's own line about it would be a second message.
    // With `replay`, the run plays that recording's input, in a data folder of its own made
    // from the recording, and checks every frame's hash against it.
    RunSession(const RunOptions& options, RunResult& result, const Recording* replay = nullptr);
    // Stops telling the observers before the engine goes.
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // Makes the engine (with a window unless `headless`) and adds the autoplay driver, the
    // race recorder and the level report. False when a window was asked for and none opened:
    // the result's windowError says why.
    bool MakeEngine(bool headless);
    // Loads options.scene (a build index or a file). False when it did not load: the result's
    // error says why. With `echoLog` the load's log lines then go to stderr, and every line
    // after them as it comes.
    bool LoadFirstScene(bool echoLog);
    // Runs options.frames frames (or options.seconds of them) of options.dt each; a balancing
    // race stops once over, an autoplayed run once back in the menu. With a window, it stops
    // when the window closes and captures the last frame to options.screenshotPath if set.
    // A replay plays the recorded frames at their recorded lengths and stops where the
    // recording stopped.
    void RunFixedFrames(RenderModule* window);
    // One frame, the f-th of `frames`; false once the run is over (see RunFixedFrames).
    struct FrameCounts;
    bool PlayFrame(long long f, long long frames, RenderModule* window, FrameCounts& counts);
    // The frames from `from` on (options.measureFrom): the window a profiler measures.
    // Returns the frames run in all.
    long long MeasuredFrames(long long from, long long frames, RenderModule* window,
                             FrameCounts& counts);
    // In a window at real time, until it closes or --seconds of game time passed. A frame
    // lasts as long as the last one took, up to a third of a second (the engine's limit).
    void RunRealTime(RenderModule& window);
    // --runs: options.runs whole runs one after the other in this engine, each bounded by
    // --frames or --seconds; back in the menu after one, the autoplay driver starts the next
    // (from a fresh data folder with --fresh-data). Each run's summary goes into the result
    // and, as it ends, to stderr.
    void RunSoak(RenderModule* window);
    // Marks the start of the measured last half of the frames: `frame` frames in, with the
    // heap count then.
    void MarkHalf(long long frame, uint64_t heapCount);
    // Stops the clock and the heap count, then copies every figure into the result.
    void CollectFigures();

    Engine& engine() { return *m_engine; }
    // Called before each frame of RunFixedFrames with the frame's number (1 for the first):
    // tests drive input from it, as a player at the window would.
    void SetBeforeFrame(std::function<void(long long frame)> hook) {
        m_beforeFrame = std::move(hook);
    }

private:
    // The steady window (RunResult::heapSteady): frames of the first level's play, counted
    // after the frame that ran them.
    static constexpr double kSteadySkipSeconds = 1.0;
    static constexpr double kSteadySeconds = 10.0;
    // How long an autoplayed run that has ended waits in the menu for a picture asked of a
    // later frame, seconds.
    static constexpr double kMenuPictureSeconds = 30.0;
    struct SteadyWindow {
        long long skip = 0;
        long long length = 0;
        const GameManager* first = nullptr;
        long long played = 0;
        long long counted = 0;
        uint64_t allocations = 0;
        bool done = false;
        void Count(uint64_t allocations);
    };
    // The length of the next frame: the recorded one in a replay, else `dt`.
    float FrameDt(float dt) const;
    // After each frame: the state hash (kept, recorded or checked), the finite-state check.
    // False when the run must stop: a replay diverged or the state is no longer finite.
    bool AfterFrame(float dt);
    // A replay ran out of frames: the recording ends here.
    bool ReplayDone() const;
    // Sets the input tap for recording or replaying.
    void TapInput();
    // The data folder a replay starts from, made from the recording's files.
    void MakeReplayDataDir();
    // A soak run is over (or out of time): its summary, then the data and the driver readied
    // for the next when `another`.
    // `objectsInMenu`: live objects as the menu took the run's result, -1 when it never did.
    void EndSoakRun(int run, long long frames, double simStart, double wallSeconds,
                    long long objectsInMenu, bool another);

    const RunOptions& m_options;
    RunResult& m_result;
    // The player's data folder, made before the count starts.
    std::filesystem::path m_dataDir;
    std::chrono::steady_clock::time_point m_wallStart;
    uint64_t m_heapStart = 0;
    long long m_half = 0;
    uint64_t m_heapAtHalf = 0;
    // Characters in play (every active controller, player and bots), into m_found.
    int CountCharacters();
    std::vector<PlayerController*> m_found;
    std::unique_ptr<Engine> m_engine;
    AutoplayDriver* m_driver = nullptr;
    RaceRecorder* m_recorder = nullptr;
    // Follow the levels through every scene load of the run; told before the first load so a
    // level opened directly is reported too.
    LevelReport m_levels;
    // The advertising service's counts when this run's engine was made.
    RunResult::AdRequests m_adsAtStart;
    LevelObservers m_observers;
    const Recording* m_replay = nullptr;
    // The frames played so far, and the recording being made.
    long long m_frame = 0;
    std::shared_ptr<Recording> m_recording;
    Recording::Frame m_pending;
    std::pair<int, int> m_lastScreen{0, 0};
    // A replay's data folder, removed at the end.
    std::filesystem::path m_scratchDataDir;
    // --fresh-data: the folder under which each soak run gets a data folder of its own.
    std::filesystem::path m_soakDataDir;
    std::function<void(long long)> m_beforeFrame;
};
