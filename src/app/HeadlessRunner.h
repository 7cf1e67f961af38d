#pragma once
// Runs a scene headless for a number of simulated seconds (or frames) and measures the run:
// frames, physics steps, heap allocations, wall time and the final state hash. The windowed
// run (app/WindowedRunner.h) is the same run with the window and renderer added.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <memory>

#include "app/CommandLine.h"
#include "app/LevelReport.h"
#include "app/ProcessStats.h"
#include "app/RaceRecorder.h"
#include "app/Recording.h"

struct RunResult {
    // False when the scene did not load; `error` says why and nothing else is filled in.
    bool loaded = false;
    std::string error;
    // The scene was asked for by build index rather than by file.
    bool byBuildIndex = false;

    // The scene as loaded: its file and its build index (-1 when it is not in the build).
    std::string scenePath;
    int buildIndex = -1;
    std::filesystem::path assetDir;
    std::filesystem::path dataDir;
    // What the run found in the data folder before it started (DataFolderStateHash): an
    // input of the run that its options do not show.
    uint64_t dataStateHash = 0;

    long long frames = 0;
    long long fixedSteps = 0;
    // Game time at the end of the run, seconds.
    double simSeconds = 0.0;
    // Seconds on the steady clock from engine creation to the last frame; the only
    // measurement that changes from run to run.
    double wallSeconds = 0.0;

    // Heap allocations (operator new and the libraries' own allocators): the whole run
    // (engine creation, load, frames), the load alone, and the frames of the run's second
    // half (`lastHalfFrames` of them).
    uint64_t heapTotal = 0;
    uint64_t heapLoad = 0;
    uint64_t heapLastHalf = 0;
    long long lastHalfFrames = 0;
    // The steady window of the first level played: from a second after its play started,
    // ten seconds of play or until it was decided or left, whichever came first (0 frames
    // when play never ran that long), and the heap allocations in it.
    uint64_t heapSteady = 0;
    long long steadyFrames = 0;

    uint64_t stateHash = 0;
    int sceneLoads = 0;
    // Live objects at the end, children included.
    long long objects = 0;

    // The scene's navigation mesh: whether it baked, its tiles, and the bake's wall time
    // (a measurement like wallSeconds, so it may change from run to run).
    bool navBaked = false;
    int navTiles = 0;
    double navBakeWallSeconds = 0.0;
    // Every level played, in order, and how the run ended ("win", "lose", "unfinished").
    std::vector<LevelPlayed> levels;
    std::string runResult = "unfinished";
    int levelsWon = 0;
    // The saved progress as the preferences store holds it when the run ends (the report's
    // `progress`): what a player would find on the next start.
    struct Progress {
        int coins = 0;
        int crowns = 0;
        int selectedSkin = 0;
        // Skin indices owned, ascending: skin 0 (owned from the start) and every skin whose
        // saved owned flag is 1.
        std::vector<int> ownedSkins;
        int currentLevel = 0;
        // The skin the player's character wore in the last level of the run, -1 when no
        // level was played (autoplay only).
        int playerSkin = -1;
    } progress;
    // What the game asked of the advertising service during the run: interstitials really
    // shown, interstitial loads asked for (a request that found none good enough), rewarded
    // videos shown; and the service's readiness setting (--ads).
    struct AdRequests {
        int interstitialShown = 0;
        int interstitialCached = 0;
        int rewardedShown = 0;
        std::string readiness = "ready";
    } ads;
    // The same levels with one record per character (RaceRecorder).
    std::vector<LevelRecord> levelCharacters;
    // The engine log lines of the run (the most recent Log::kHistory of them).
    std::vector<std::string> log;
    // Every sound the run played, by clip name, with how often (the mixer's count: the play
    // log itself keeps only the latest plays).
    std::vector<std::pair<std::string, uint64_t>> sounds;

    // The frames from --measure-from on: their count, physics steps, heap allocations and
    // wall time, and the characters in play when they began and when they ended.
    struct Measured {
        bool asked = false;
        long long fromFrame = 0;
        long long frames = 0;
        long long fixedSteps = 0;
        uint64_t heap = 0;
        double wallSeconds = 0.0;
        int characters = 0;
        int charactersAtEnd = 0;
    } measured;

    // Windowed runs: whether the window opened (when not, `windowError` says why and the
    // run did not start), its size, and the draw calls of the last frame.
    bool windowed = false;
    std::string windowError;
    int windowWidth = 0;
    int windowHeight = 0;
    int drawCalls = 0;
    // The screenshot asked for, when it could not be written.
    std::string screenshotError;
    // Why a run of fixed frames stopped before its last frame ("the race was over", ...), and
    // at which frame; empty when it ran them all or the window was closed.
    std::string endedEarly;
    long long endedAtFrame = 0;

    // --hash-every-frame: the state hash after each frame, in order.
    std::vector<uint64_t> frameHashes;
    // A position, rotation or velocity that stopped being finite: where and what
    // (NonFiniteState), and the frame; the run stops there.
    std::string nonFinite;
    long long nonFiniteFrame = 0;
    // --record: the run's recording, for the caller to write.
    std::shared_ptr<Recording> recording;
    // --replay: how the replay compared with its recording.
    struct Replay {
        bool played = false;
        // Every frame gave the recorded hash and the run ended where the recording did.
        bool matched = true;
        // The first frame that differs (1 = the first frame), its hash and the recorded one.
        long long frame = 0;
        uint64_t got = 0;
        uint64_t want = 0;
        // One line saying what differed, empty when it matched.
        std::string message;
        long long recordedFrames = 0;
        std::string recordedBuild;
        std::string recordedAssets;
        std::string build;
        std::string assets;
    } replay;

    // --runs: one entry per run played, in order, and the process at the start.
    struct SoakRun {
        struct Level {
            int buildIndex = -1;
            std::string type;
            std::string result;
        };
        // "win", "lose" or "unfinished" (out of time: --seconds or --frames per run).
        std::string result = "unfinished";
        int levelsWon = 0;
        std::vector<Level> levels;
        // Saved progress at the run's end.
        int coins = 0;
        int crowns = 0;
        long long frames = 0;
        double simSeconds = 0.0;
        double wallSeconds = 0.0;
        // The process at the run's end, back in the menu; the live objects as the menu took
        // the run's result (before the shop visit), or at the end of a run out of time.
        ProcessStats process;
        long long objects = 0;
    };
    std::vector<SoakRun> runs;
    ProcessStats processAtStart;
};

// Frames a run of `seconds` at `dt` seconds per frame takes: enough to reach `seconds`.
long long FramesFor(double seconds, double dt);

// With `echoLog`, engine log lines also go to stderr as they come (those of a failed load
// excepted: the result's error says it).
// With `replay`, the run plays its recorded input and checks its hashes (the options are the
// recording's already, RunOptions::replayPath set).
RunResult RunHeadless(const RunOptions& options, bool echoLog = false,
                      const Recording* replay = nullptr);

// Live objects under the engine's roots, children included.
long long LiveObjects(const class Engine& engine);
