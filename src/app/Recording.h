#pragma once
// A run's recording: what it needs to be played again (the options that shape it, the data
// folder it started from, every input event by frame, each frame's length when frames were
// not all alike) and what it must come to (the state hash after every frame). `--record`
// writes one, `--replay` plays it back and says at which frame the replay leaves it. The
// file is text, one frame a line; docs/replays.md describes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"

struct RunOptions;

struct Recording {
    // The format this code writes; a file of any other version is refused.
    static constexpr int kVersion = 1;

    // Who made it, for the message when a replay diverges: the build's identity and the
    // asset folder's fingerprint (BuildIdentity, AssetsFingerprint).
    std::string build;
    std::string assets;

    // The options that shape the run.
    std::string scene = "0";
    uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    // The run's length as asked for: frames (0 when seconds decided), seconds.
    long long frameLimit = 0;
    double seconds = 0.0;
    bool secondsGiven = false;
    bool autoplay = false;
    bool noQuota = false;
    // --dev-keys: the run was made with developer keys on (a line only when on).
    bool devKeys = false;
    std::string ads = "ready";
    // Played in a window of this size, or headless (whose virtual screen has the size too).
    bool windowed = false;
    int width = 1280;
    int height = 720;
    // --runs, 0 when not given.
    int runs = 0;
    bool freshData = false;

    // The files of the data folder as the run found them (the saved progress and settings).
    struct DataFile {
        std::string name;
        std::string bytes;
    };
    std::vector<DataFile> data;

    struct Frame {
        // The frame's length when it differs from `dt` (a window plays in real time).
        std::optional<float> dt;
        // The screen's size when it changed in this frame (a window resized).
        std::optional<std::pair<int, int>> screen;
        // The events this frame's input was made of, in order: offsets into `events`.
        uint32_t firstEvent = 0;
        uint32_t eventCount = 0;
        uint64_t hash = 0;
    };
    std::vector<Frame> frames;
    std::vector<InputEvent> events;

    // Copies the options in and back out (the fields above that shape a run).
    void TakeOptions(const RunOptions& options);
    void GiveOptions(RunOptions& options) const;
};

// The whole file. Never fails.
std::string WriteRecording(const Recording& recording);

// Reads a file written by WriteRecording. False with `error` saying what is wrong and where
// ("line 12: ...", "truncated: ...") when the text is damaged, cut short or of another
// version.
bool ReadRecording(std::string_view text, Recording& out, std::string& error);

// The running program's identity: its build type and a fingerprint of its executable file, so
// any change to the build shows.
std::string BuildIdentity();
// A fingerprint of every file under the asset folder (paths and contents).
std::string AssetsFingerprint(const std::string& assetDir);

// One event as the file writes it ("down:Space", "touch-move:0:120.5,300"), and back.
std::string EventText(const InputEvent& e);
bool ParseEvent(std::string_view text, InputEvent& out);
