// The recording file: what it writes reads back the same, and a damaged, cut or foreign file
// is refused with one line naming what is wrong and where.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Recording.h"

namespace {

// Sets all four fields, because the round-trip test compares all four for every kind. A kind that
// has no key, finger or position gets None, 0 and the zero vector here, and reading back must
// yield these same values.
InputEvent Event(InputEvent::Kind kind, KeyCode key = KeyCode::None, int finger = 0,
                 Vector2 position = Vector2(0.0f)) {
    InputEvent e;
    e.kind = kind;
    e.key = key;
    e.finger = finger;
    e.position = position;
    return e;
}

// A recording with one frame of every event kind, a frame of its own length, a resize and a
// data file with every byte value.
Recording Sample() {
    // The refusal test edits the text made from these values by searching for literal pieces such
    // as "down:Space", "screen=1920x1080" or "seed 18446744073709551615". Changing a value here
    // means changing the matching search string there too.
    Recording r;
    r.build = "optimised wobble 00aa11bb22cc33dd";
    r.assets = "fedcba9876543210 (161 files)";
    r.scene = "scenes/Race Hills.json";
    // The largest unsigned 64-bit value: a reader that went through a signed integer or a double
    // could not return it exactly.
    r.seed = 18446744073709551615ull;
    // 1/60 has no finite decimal form, so the exact comparison of dt after reading holds only if
    // enough digits are written.
    r.dt = 1.0 / 60.0;
    r.frameLimit = 0;
    r.seconds = 12.5;
    r.secondsGiven = true;
    r.autoplay = true;
    r.noQuota = true;
    r.devKeys = true;
    r.ads = "slow";
    r.windowed = true;
    r.width = 720;
    r.height = 1280;
    r.runs = 3;
    r.freshData = true;
    std::string bytes;
    // All 256 values include NUL and newline, which would break a line-based text if stored raw.
    // The file holds them as base64: the bytes 0 to 5 become "AAECAwQF", the piece that the
    // bad-character case spoils.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    // The second entry has no bytes at all, yet must come back as an entry, hence the expected
    // count of 2.
    r.data = {{"prefs.sqlite", bytes}, {"empty", ""}};
    using K = InputEvent::Kind;
    // Values such as 1e-7f and 0.333333343f test the number format: a fixed count of decimals
    // would turn the first into 0 and round the second to a neighbouring float.
    r.events = {Event(K::KeyDown, KeyCode::Space),
                Event(K::KeyUp, KeyCode::JoystickRightShoulder),
                Event(K::MouseMove, KeyCode::None, 0, {12.25f, 700.0f}),
                Event(K::TouchDown, KeyCode::None, 2, {0.1f, 1e-7f}),
                Event(K::TouchMove, KeyCode::None, 2, {-3.0f, 4.5f}),
                Event(K::TouchUp, KeyCode::None, 2, {-3.0f, 4.5f}),
                Event(K::TouchCancel, KeyCode::None, 15),
                Event(K::Stick, KeyCode::None, 0, {-1.0f, 0.333333343f}),
                Event(K::FocusLost)};
    // Only the hash is set, so nothing follows it on its line. The short-hash case relies on that
    // when it searches for the hash with a newline directly behind it.
    Recording::Frame plain;
    plain.hash = 0x0123456789abcdefull;
    Recording::Frame busy;
    busy.hash = 0xffffffffffffffffull;
    busy.dt = 0.03125f;
    busy.screen = std::make_pair(1920, 1080);
    // A frame holds no events itself; it names a range in the recording's shared list. Start 0 and
    // count 9 give this frame every event above.
    busy.firstEvent = 0;
    busy.eventCount = static_cast<uint32_t>(r.events.size());
    // A plain frame follows the busy one, so a length, screen or event range carried over from
    // frame 2 into frame 3 would show in the rewritten text.
    r.frames = {plain, busy, plain};
    return r;
}

TEST(Recording, WhatIsWrittenReadsBackTheSame) {
    const Recording r = Sample();
    const std::string text = WriteRecording(r);
    Recording back;
    std::string error;
    ASSERT_TRUE(ReadRecording(text, back, error)) << error << "\n" << text;
    // Comparing the rewritten text covers whatever the writer puts out, including fields not
    // checked one by one. It cannot notice a value the writer leaves out, which is what the direct
    // comparisons below are for.
    EXPECT_EQ(WriteRecording(back), text);
    EXPECT_EQ(back.scene, r.scene);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.dt, r.dt);
    EXPECT_TRUE(back.devKeys);
    EXPECT_EQ(back.data.size(), 2u);
    EXPECT_EQ(back.data[0].bytes, r.data[0].bytes);
    // Must stop the test on a mismatch, since frames[1] is indexed next; the event count is
    // asserted before its loop for the same reason.
    ASSERT_EQ(back.frames.size(), 3u);
    EXPECT_EQ(back.frames[1].hash, r.frames[1].hash);
    EXPECT_EQ(back.frames[1].dt, r.frames[1].dt);
    EXPECT_EQ(back.frames[1].screen, r.frames[1].screen);
    ASSERT_EQ(back.events.size(), r.events.size());
    for (size_t i = 0; i < r.events.size(); ++i) {
        SCOPED_TRACE(EventText(r.events[i]));
        EXPECT_EQ(back.events[i].kind, r.events[i].kind);
        EXPECT_EQ(back.events[i].key, r.events[i].key);
        EXPECT_EQ(back.events[i].finger, r.events[i].finger);
        // Bit for bit: a replay must feed the game exactly what it saw.
        EXPECT_EQ(back.events[i].position.x, r.events[i].position.x);
        EXPECT_EQ(back.events[i].position.y, r.events[i].position.y);
    }
}

TEST(Recording, OptionsGoInAndComeBackOut) {
    RunOptions o;
    o.scene = "7";
    o.seed = 42;
    o.dt = 0.02;
    o.frames = 900;
    o.autoplay = true;
    o.noQuota = true;
    o.devKeys = true;
    o.ads = "fail";
    o.headless = true;
    o.width = 640;
    o.height = 480;
    o.runs = 5;
    o.soak = true;
    o.freshData = true;
    Recording r;
    r.TakeOptions(o);
    // Starts from default options, so a field that either copy step drops comes back as its
    // default and fails its check.
    RunOptions back;
    r.GiveOptions(back);
    EXPECT_EQ(back.scene, "7");
    EXPECT_EQ(back.seed, 42u);
    EXPECT_EQ(back.dt, 0.02);
    EXPECT_EQ(back.frames, 900);
    EXPECT_TRUE(back.autoplay);
    EXPECT_TRUE(back.noQuota);
    EXPECT_TRUE(back.devKeys);
    EXPECT_EQ(back.ads, "fail");
    EXPECT_EQ(back.width, 640);
    EXPECT_EQ(back.height, 480);
    EXPECT_EQ(back.runs, 5);
    EXPECT_TRUE(back.soak);
    EXPECT_TRUE(back.freshData);
    // A recording stores whether the run had a window, the opposite sense of headless: headless
    // set to true must leave this false.
    EXPECT_FALSE(r.windowed);
}

// Replaces the first occurrence of `from` in `text`.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
    // A search string that no longer occurs fails here by name; otherwise the case would go on
    // with an undamaged file and fail for a confusing reason. EXPECT is used because gtest's
    // ASSERT macros need a function returning void.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(Recording, DamagedCutOrForeignFilesAreRefusedSayingWhatAndWhere) {
    const std::string good = WriteRecording(Sample());
    // "frames 3\n" is 9 characters long, so frames + 9 is where frame 1 starts and the next
    // newline ends it. Cutting at that newline + 1 keeps frame 1 whole; cutting at + 5 also keeps
    // four characters of frame 2.
    const size_t frames = good.find("frames 3\n");
    const size_t end = good.find("end 3\n");
    // The error is only a fragment looked for in the message, so a case gives the line or frame
    // number just where that matters to it.
    struct Case {
        std::string name;
        std::string text;
        std::string error;
    };
    // Each case spoils one thing in a good file. The 256 bytes of prefs.sqlite take 344 base64
    // characters, while 250 bytes would take 336, so the changed size no longer fits. The cut at +
    // 40 passes the 22 characters of the data line and leaves 18 of the content. The count
    // 3000000000 does not fit a signed 32-bit integer and must still be quoted whole. Frames 1 and
    // 3 share a hash, but Edit changes the first match, so the error names frame 1.
    const std::vector<Case> cases = {
        {"an empty file", "", "the file is empty"},
        {"another kind of file", "{\"scene\": 0}\n", "not a wobble replay (the first line is"},
        {"a newer format", Edit(good, "wobble-replay 1", "wobble-replay 2"),
         "a replay of format version 2; this build reads version 1"},
        {"a header cut short", good.substr(0, good.find("ads ")),
         "truncated: the file ends in its header, before the frames"},
        {"a header without its seed", Edit(good, "seed 18446744073709551615\n", ""),
         "the header has no 'seed' line"},
        {"a seed that is no number", Edit(good, "seed 18446744073709551615", "seed -1"),
         "line 5: bad 'seed' value '-1'"},
        {"a negative frame length in the header", Edit(good, "dt 0.016", "dt -0.016"),
         "bad 'dt' value"},
        {"an unknown header entry", Edit(good, "runs 3\n", "runs 3\nspeed 2\n"),
         "unknown header entry 'speed'"},
        {"a header entry twice", Edit(good, "runs 3\n", "runs 3\nruns 4\n"),
         "a second 'runs' line"},
        {"a data file cut short", good.substr(0, good.find("data prefs.sqlite 256\n") + 40),
         "truncated: the file ends inside data file prefs.sqlite"},
        {"a data file longer than it says",
         Edit(good, "data prefs.sqlite 256", "data prefs.sqlite 250"),
         "data file prefs.sqlite is damaged (not the base64 of 250 bytes)"},
        {"a data file with a bad character", Edit(good, "AAECAwQF", "AAEC*wQF"),
         "data file prefs.sqlite is damaged"},
        {"a frame count beyond the file", Edit(good, "frames 3\n", "frames 3000000000\n"),
         "truncated: the header promises 3000000000 frames"},
        {"the file ends after a frame", good.substr(0, good.find('\n', frames + 9) + 1),
         "truncated: the file ends after frame 1 of 3"},
        {"the file ends inside a frame", good.substr(0, good.find('\n', frames + 9) + 5),
         "truncated: the file ends inside frame 2 of 3"},
        {"the end line is missing", good.substr(0, end),
         "truncated: the file ends after its 3 frames, without its end line"},
        {"the end line counts other frames", Edit(good, "end 3", "end 4"),
         "the end line counts 4 frames, the header 3"},
        {"text after the end", good + "more\n", "text after the end line"},
        {"a short hash", Edit(good, "0123456789abcdef\n", "0123456789abcde\n"),
         "frame 1: expected a 16-digit state hash, got '0123456789abcde'"},
        {"an unknown key", Edit(good, "down:Space", "down:Spacebar"),
         "frame 2: bad input event 'down:Spacebar'"},
        {"a touch without a place", Edit(good, "touch-up:2:-3,4.5", "touch-up:2"),
         "bad input event 'touch-up:2'"},
        {"a mouse at no number", Edit(good, "mouse:12.25,700", "mouse:nan,700"),
         "bad input event 'mouse:nan,700'"},
        {"a negative frame length", Edit(good, "dt=0.03125", "dt=-1"), "bad frame length 'dt=-1'"},
        {"a screen of no size", Edit(good, "screen=1920x1080", "screen=0x1080"),
         "bad screen size 'screen=0x1080'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording r;
        std::string error;
        EXPECT_FALSE(ReadRecording(c.text, r, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // One line, and no value quoted at length.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_LT(error.size(), 160u) << error;
    }
}

}  // namespace
