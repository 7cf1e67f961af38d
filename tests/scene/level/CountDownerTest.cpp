/*
 * Plays the race scene frame by frame and checks the countdown that runs between the preview and
 * play: its pictures, its sound, the random choice of music and its dependence on game time. A
 * test loads the scene into a fresh Rig, runs until the manager raises inCountDown or GameStart,
 * and reads the components that Parts collected. Changes to the start time, the clip list or the
 * random seed are made before the countdown begins, so that all of it runs with them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelRig.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

using levelrig::Rig;

namespace {

struct Countdown {
    CountDowner* cd;
    Image* image;
    AudioSource* sound;
    AudioSource* music;
};

// Call this after a successful Load: both objects must exist. The pointers are borrowed from the
// loaded scene and end with it.
Countdown Parts(const Rig& r) {
    GameObject* go = r.Obj("Countdown");
    return {go->GetComponent<CountDowner>(), go->GetComponent<Image>(),
            go->GetComponent<AudioSource>(), r.Obj("Music")->GetComponent<AudioSource>()};
}

// Picture names frame by frame from the countdown's activation to the start of play, run
// together: "three" x1, "two" x60 -> {{"three", 1}, {"two", 60}, ...}.
std::vector<std::pair<std::string, int>> PictureRuns(Rig& r) {
    std::vector<std::pair<std::string, int>> runs;
    const Countdown c = Parts(r);
    // The condition is checked before the step, so the frame that sets GameStart is still sampled.
    // The frame limit ends the loop if play never starts.
    while (!r.gm()->GameStart && r.h.frames() < 60 * 10) {
        r.h.Frames(1);
        // Frames before the countdown's first picture have no texture and belong to no run.
        if (c.image->sprite.texture.empty()) continue;
        const std::string& t = c.image->sprite.texture;
        if (runs.empty() || runs.back().first != t)
            runs.push_back({t, 1});
        else
            ++runs.back().second;
    }
    return runs;
}

}  // namespace

TEST(CountDowner, ShowsOnePicturePerSecondThenStartsPlay) {
    Rig r;
    ASSERT_TRUE(r.Load("Race.json"));
    const auto runs = PictureRuns(r);
    ASSERT_EQ(runs.size(), 4u);
    // The first frame shows the full count (3.0 s left), then each second its own picture.
    EXPECT_EQ(runs[0], (std::pair<std::string, int>{"three", 1}));
    EXPECT_EQ(runs[1].first, "two");
    EXPECT_EQ(runs[2].first, "one");
    EXPECT_EQ(runs[3].first, "go");
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(runs[i].second, 60, 1) << runs[i].first;
    // Three seconds of 1/60 s frames; float steps may need one frame more to reach zero.
    EXPECT_NEAR(runs[0].second + runs[1].second + runs[2].second + runs[3].second, 180, 1);
    const Countdown c = Parts(r);
    EXPECT_TRUE(c.cd->end);
    EXPECT_TRUE(r.gm()->GameStart);
    EXPECT_FALSE(c.cd->gameObject().activeSelf()) << "starting play switches the countdown off";
}

TEST(CountDowner, SoundStartsWithTheCountdownAndMusicWithPlay) {
    Rig r;
    ASSERT_TRUE(r.Load("Race.json"));
    const Countdown c = Parts(r);
    ASSERT_TRUE(r.h.RunUntil([&] { return r.gm()->inCountDown; }, 600));
    EXPECT_FALSE(c.sound->isPlaying()) << "the countdown starts in the frame after activation";
    r.h.Frames(1);
    EXPECT_TRUE(c.sound->isPlaying());
    EXPECT_EQ(c.sound->clip->name, "countdown_tick");
    EXPECT_FALSE(c.music->isPlaying());
    // The loop stops right after the frame that starts play, so the check below it sees the music
    // in that very frame.
    while (!r.gm()->GameStart) {
        ASSERT_FALSE(c.music->isPlaying()) << "music waits for play";
        r.h.Frames(1);
    }
    EXPECT_TRUE(c.music->isPlaying());
    ASSERT_NE(c.music->clip, nullptr);
    EXPECT_EQ(c.music->clip->name, "music_level");
    r.h.Seconds(1.0f);
    EXPECT_TRUE(c.music->isPlaying()) << "the music source outlives the countdown's object";
}

TEST(CountDowner, ZeroSecondsShowsTheLastPictureOneFrameAndStartsAtOnce) {
    Rig r;
    ASSERT_TRUE(r.Load("Race.json"));
    const Countdown c = Parts(r);
    // Set during the preview, before the countdown's first frame, so no second is ever counted
    // down.
    c.cd->StartTime = 0;
    ASSERT_TRUE(r.h.RunUntil([&] { return r.gm()->inCountDown; }, 600));
    r.h.Frames(1);
    EXPECT_EQ(c.image->sprite.texture, "go");
    EXPECT_TRUE(r.gm()->GameStart);
    EXPECT_TRUE(c.cd->end);
}

TEST(CountDowner, OneMusicClipIsAlwaysThePick) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        Rig r;
        r.h.engine().rng().Seed(seed);
        ASSERT_TRUE(r.Load("Race.json"));
        ASSERT_TRUE(r.UntilPlay());
        const Countdown c = Parts(r);
        ASSERT_NE(c.music->clip, nullptr);
        EXPECT_EQ(c.music->clip->name, "music_level") << "seed " << seed;
    }
}

TEST(CountDowner, EachOfTwoClipsComesUpOverSeeds) {
    int picked[2] = {0, 0};
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        Rig r;
        // Seeding before the load makes each round repeatable: the same sixteen seeds give the
        // same picks in every run.
        r.h.engine().rng().Seed(seed);
        ASSERT_TRUE(r.Load("Race.json"));
        const Countdown c = Parts(r);
        AudioClip* menu = r.h.engine().Module<AudioModule>()->clip("music_menu");
        ASSERT_NE(menu, nullptr);
        c.cd->clips.push_back(menu);
        ASSERT_TRUE(r.UntilPlay());
        ASSERT_NE(c.music->clip, nullptr);
        // Slot 1 counts the added menu clip, slot 0 the scene's own. With an even pick, sixteen
        // equal results would have a chance of 2 in 65536.
        ++picked[c.music->clip == menu ? 1 : 0];
    }
    EXPECT_GT(picked[0], 0);
    EXPECT_GT(picked[1], 0);
}

TEST(CountDowner, RunsOnGameTimeSoAPauseHoldsIt) {
    Rig r;
    ASSERT_TRUE(r.Load("Race.json"));
    const Countdown c = Parts(r);
    ASSERT_TRUE(r.h.RunUntil([&] { return r.gm()->inCountDown; }, 600));
    r.h.Seconds(1.0f);
    // About two of the three seconds are left here. The pause must keep this value, and half speed
    // must then take 0.5 off it in one second.
    const float left = c.cd->timeLeft();
    Time::SetTimeScale(0.0f);
    r.h.Seconds(5.0f);
    EXPECT_FLOAT_EQ(c.cd->timeLeft(), left);
    EXPECT_FALSE(r.gm()->GameStart);
    Time::SetTimeScale(0.5f);
    r.h.Seconds(1.0f);
    // The tolerance is a little more than one frame, 1/60 = 0.017 s.
    EXPECT_NEAR(c.cd->timeLeft(), left - 0.5f, 0.02f) << "half speed";
    Time::SetTimeScale(1.0f);
    ASSERT_TRUE(r.UntilPlay());
}
