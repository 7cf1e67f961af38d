// Recording a run and playing it back: an autoplayed stretch of every kind of level, and a
// run steered by keyboard input, come back with the recorded state hash at every frame; a
// recording that was changed says at which frame the replay leaves it.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/HeadlessRunner.h"
#include "app/Recording.h"
#include "app/RunSession.h"
#include "e2e/E2eSupport.h"
#include "platform/input/InputInjector.h"
#include "platform/store/DataDir.h"
#include "platform/store/PrefsStore.h"

namespace {

// Records a headless run of `options` (in `dir`'s data folder) and reads the recording back
// from its written form, as --record and --replay would.
Recording Record(RunOptions options, const e2e::ScratchDir& dir, RunResult* out = nullptr) {
    options.headless = true;
    options.recordPath = (dir / "run.replay").string();
    options.dataDir = dir / "data";
    RunResult r = RunHeadless(options);
    EXPECT_TRUE(r.loaded) << r.error;
    EXPECT_TRUE(r.recording);
    Recording back;
    if (!r.recording) return back;
    std::string error;
    EXPECT_TRUE(ReadRecording(WriteRecording(*r.recording), back, error)) << error;
    if (out) *out = std::move(r);
    return back;
}

RunResult Replay(const Recording& recording) {
    RunOptions options;
    options.headless = true;
    options.replayPath = "run.replay";
    options.hashEveryFrame = true;
    recording.GiveOptions(options);
    return RunHeadless(options, false, &recording);
}

std::vector<uint64_t> Hashes(const Recording& r) {
    std::vector<uint64_t> h;
    for (const auto& f : r.frames) h.push_back(f.hash);
    return h;
}

struct LevelKind {
    const char* name;
    int buildIndex;
};

class ReplayOfEveryLevelKind : public testing::TestWithParam<LevelKind> {};

// Twelve seconds: the preview, the countdown and a few seconds of play with the autopilot
// and every bot moving.
TEST_P(ReplayOfEveryLevelKind, AnAutoplayedStretchComesBackWithEveryFramesHash) {
    e2e::ScratchDir dir;
    RunOptions o;
    o.scene = std::to_string(GetParam().buildIndex);
    o.autoplay = true;
    o.seed = 3;
    o.frames = 720;
    RunResult recorded;
    const Recording rec = Record(o, dir, &recorded);
    ASSERT_EQ(rec.frames.size(), 720u);
    EXPECT_TRUE(rec.autoplay);
    ASSERT_EQ(recorded.levelCharacters.size(), 1u);
    EXPECT_GT(recorded.levelCharacters[0].play_seconds, 2.0) << "the stretch ends before play";
    const RunResult replay = Replay(rec);
    ASSERT_TRUE(replay.loaded) << replay.error;
    EXPECT_TRUE(replay.replay.matched) << replay.replay.message;
    EXPECT_EQ(replay.frameHashes, Hashes(rec));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReplayOfEveryLevelKind,
                         testing::Values(LevelKind{"Race", 2}, LevelKind{"Hexagon", 3},
                                         LevelKind{"TipToe", 4}, LevelKind{"JumpClub", 5},
                                         LevelKind{"Doors", 6}, LevelKind{"Football", 7},
                                         LevelKind{"BlockParty", 8}, LevelKind{"RollOut", 14}),
                         [](const testing::TestParamInfo<LevelKind>& kind) {
                             return std::string(kind.param.name);
                         });

TEST(Replay, StartsFromTheDataFolderTheRecordingStartedFrom) {
    e2e::ScratchDir dir;
    {
        // Progress saved by an earlier session: the selector steps on from level 7.
        std::filesystem::create_directories(dir / "data");
        auto store = PrefsStore::Open(PrefsFile(dir / "data"));
        store->SetInt("currentLevel", 7);
        store->SetInt("Coin", 350);
        ASSERT_TRUE(store->Save());
    }
    RunOptions o;
    o.scene = "0";
    o.autoplay = true;
    o.frames = 600;
    const Recording rec = Record(o, dir);
    // The store and the last good copy the store keeps beside it.
    std::vector<std::string> names;
    for (const auto& f : rec.data) names.push_back(f.name);
    const std::string store = PrefsFile(dir / "data").filename().string();
    EXPECT_EQ(names, (std::vector<std::string>{store, store + ".good"}));
    const RunResult replay = Replay(rec);
    EXPECT_TRUE(replay.replay.matched) << replay.replay.message;
    EXPECT_EQ(replay.progress.coins, 350) << "the replay read the recorded progress";
    // The player's own folder is not the replay's: it played in a copy of its own.
    EXPECT_NE(replay.dataDir, dir / "data");

    // Without the saved progress the selector starts from the first level, and the replay
    // leaves the recording by the time that level loads.
    Recording bare = rec;
    bare.data.clear();
    const RunResult diverged = Replay(bare);
    EXPECT_FALSE(diverged.replay.matched);
    EXPECT_LE(diverged.replay.frame, 600);
}

// The player's keys during a race (play starts about frame 515): walk forward, steer, jump
// now and then.
void PressKeys(InputInjector& in, long long frame) {
    if (frame == 600) in.PressKey(KeyCode::W);
    if (frame == 700) in.PressKey(KeyCode::D);
    if (frame == 740) in.ReleaseKey(KeyCode::D);
    if (frame >= 630 && frame % 40 == 0) in.TapKey(KeyCode::Space);
    if (frame == 880) in.ReleaseKey(KeyCode::W);
}

// Records a race steered by injected keys, as a player at the window would steer it.
Recording RecordKeyboardRace(const e2e::ScratchDir& dir) {
    RunOptions o;
    o.scene = "2";
    o.seed = 5;
    o.frames = 900;
    o.headless = true;
    o.recordPath = (dir / "keys.replay").string();
    o.dataDir = dir / "data";
    RunResult r;
    RunSession run(o, r);
    run.MakeEngine(/*headless=*/true);
    EXPECT_TRUE(run.LoadFirstScene(false)) << r.error;
    InputInjector in(run.engine());
    run.SetBeforeFrame([&](long long frame) { PressKeys(in, frame); });
    run.RunFixedFrames(nullptr);
    run.CollectFigures();
    Recording back;
    std::string error;
    EXPECT_TRUE(r.recording);
    if (r.recording) {
        EXPECT_TRUE(ReadRecording(WriteRecording(*r.recording), back, error)) << error;
    }
    return back;
}

TEST(Replay, ARaceSteeredByTheKeyboardComesBackWithEveryFramesHash) {
    e2e::ScratchDir dir;
    const Recording rec = RecordKeyboardRace(dir);
    ASSERT_EQ(rec.frames.size(), 900u);
    // Every press and release went into the recording, in its frame.
    int downs = 0;
    for (const InputEvent& e : rec.events) downs += e.kind == InputEvent::Kind::KeyDown;
    EXPECT_EQ(downs, 2 + 7);
    ASSERT_EQ(rec.frames[599].eventCount, 1u);
    EXPECT_EQ(rec.events[rec.frames[599].firstEvent].key, KeyCode::W);

    const RunResult replay = Replay(rec);
    EXPECT_TRUE(replay.replay.matched) << replay.replay.message;
    EXPECT_EQ(replay.frameHashes, Hashes(rec));

    // Without the keys the player stands still: the replay leaves the recording soon after
    // the first press.
    Recording silent = rec;
    silent.events.clear();
    for (auto& f : silent.frames) f.eventCount = 0;
    const RunResult diverged = Replay(silent);
    EXPECT_FALSE(diverged.replay.matched);
    EXPECT_GE(diverged.replay.frame, 600);
    EXPECT_LE(diverged.replay.frame, 610);
}

// The program itself: --record writes the file, --replay plays it, and a changed recording
// exits 1 with the frame it diverges at.
TEST(Replay, TheProgramSaysAtWhichFrameAChangedRecordingDiverges) {
    e2e::ScratchDir dir;
    const std::string file = (dir / "run.replay").string();
    std::ostringstream out, err;
    auto run = [&](std::vector<std::string> args) {
        out.str("");
        err.str("");
        std::vector<std::string_view> views(args.begin(), args.end());
        return WobbleMain(views, out, err, AppEnvironment{});
    };
    ASSERT_EQ(run({"--headless", "--scene", "3", "--autoplay", "--frames", "600", "--seed", "9",
                   "--data-dir", (dir / "data").string(), "--record", file}),
              0)
        << err.str();
    const std::string text = e2e::ReadText(file);
    EXPECT_EQ(run({"--replay", file, "--report", (dir / "r.json").string()}), 0) << err.str();
    EXPECT_NE(out.str().find("replay  every one of 600 frames as recorded"), std::string::npos)
        << out.str();

    // Frame 300's hash changed by hand.
    Recording rec;
    std::string error;
    ASSERT_TRUE(ReadRecording(text, rec, error)) << error;
    rec.frames[299].hash ^= 1;
    e2e::WriteText(file, WriteRecording(rec));
    EXPECT_EQ(run({"--replay", file}), 1);
    EXPECT_NE(err.str().find("wobble: the replay diverges at frame 300 of 600: state hash "),
              std::string::npos)
        << err.str();

    // A seed changed by hand: the first frame already differs (the generator's state is in
    // the hash).
    rec.frames[299].hash ^= 1;
    rec.seed = 10;
    e2e::WriteText(file, WriteRecording(rec));
    EXPECT_EQ(run({"--replay", file}), 1);
    EXPECT_NE(err.str().find("diverges at frame 1 of 600"), std::string::npos) << err.str();

    // Cut short: a clear error, no run.
    e2e::WriteText(file, text.substr(0, text.size() / 2));
    EXPECT_EQ(run({"--replay", file}), 2);
    EXPECT_NE(err.str().find("wobble: the replay " + file + ": truncated: "), std::string::npos)
        << err.str();
    EXPECT_EQ(run({"--replay", (dir / "none.replay").string()}), 2);
    EXPECT_NE(err.str().find("cannot read the replay"), std::string::npos) << err.str();
}

}  // namespace
