// Sources on the null device: play, stop, loop, one-shots, what the play log says, and that
// steady play allocates nothing.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/HeapCounter.h"
#include "platform/scene/Reflect.h"
#include "unit/audio/AudioFixture.h"

// Drives sources through play, stop, looping, pitch, clip changes and one-shots, and checks the
// result through the source's isPlaying, the mixer's voice count, its play log and its rendered
// samples. Sounds move on as Frame steps the engine by a 60th of a second, so expected endings are
// counted in frames against the tone clip's 0.1 s. The one-shot test turns that automatic advance
// off and pulls samples with Render instead. The last test compares heap allocation counts around
// a long mixed run.
TEST_F(AudioTest, PlayRunsToTheClipsEndAndStopCutsItShort) {
    AudioSource* s = MakeSource("Speaker", tone);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Frame(5);  // 0.083 s of a 0.1 s clip
    EXPECT_TRUE(s->isPlaying());
    // Six frames make 0.1 s, the whole clip.
    Frame(1);
    EXPECT_FALSE(s->isPlaying()) << "the null device lets time pass frame by frame";

    s->Play();
    Frame(2);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio->mixer().activeVoices(), 0);
}

TEST_F(AudioTest, PlayRestartsFromTheBeginning) {
    AudioSource* s = MakeSource("Speaker", tone);
    s->Play();
    Frame(4);
    s->Play();
    // Eight frames in all are 0.133 s, longer than the clip, so a Play that had not restarted it
    // would be over by now.
    Frame(4);
    EXPECT_TRUE(s->isPlaying()) << "the second Play started the clip over";
    EXPECT_EQ(audio->mixer().activeVoices(), 1) << "and cut off the first";
    Frame(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, LoopPlaysUntilStoppedAndFollowsTheField) {
    AudioSource* s = MakeSource("Music", tone);
    s->loop = true;
    s->Play();
    // One second is ten times the clip's length, so it is still sounding only if it wrapped round.
    Frame(60);
    EXPECT_TRUE(s->isPlaying());
    s->loop = false;  // takes effect on the sound already playing
    // Seven frames are 0.117 s, more than one pass of the clip, so the current pass ends wherever
    // it stood.
    Frame(7);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PitchChangesTheSpeed) {
    AudioSource* s = MakeSource("Speaker", tone);
    s->pitch = 2.0f;
    s->Play();
    Frame(3);  // 0.05 s at twice the speed is the whole clip
    EXPECT_FALSE(s->isPlaying());
    s->pitch = 0.5f;
    s->Play();
    // Eleven frames at half speed use up 0.092 s of the clip, just short of its 0.1 s.
    Frame(11);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, SourcesSoundOnlyWhileActiveAndEnabled) {
    AudioSource* s = MakeSource("Speaker", tone);
    s->loop = true;
    s->Play();
    s->PlayOneShot(tone);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio->mixer().activeVoices(), 0) << "disabling stops its one-shots too";
    s->Play();
    s->PlayOneShot(tone);
    EXPECT_EQ(audio->mixer().activeVoices(), 0);
    // These are the two plays from before the disable; requests to a disabled source are not
    // counted.
    EXPECT_EQ(audio->mixer().playCount(), 2u);

    // Play on awake: whenever the source becomes enabled.
    s->playOnAwake = true;
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->gameObject().SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    engine->Destroy(&s->gameObject());
    Frame();
    EXPECT_EQ(audio->mixer().activeVoices(), 0);
}

TEST_F(AudioTest, SetClipStopsADifferentClip) {
    AudioSource* s = MakeSource("Speaker", tone);
    s->Play();
    // Setting the clip it already has leaves the sound running.
    s->SetClip(tone);
    EXPECT_TRUE(s->isPlaying());
    s->SetClip(quarter);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->clip, quarter);
    s->SetClip(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndAreNotThePlayedClip) {
    audio->nullDevice()->SetAutoAdvance(false);
    AudioSource* s = MakeSource("Player", tone);
    s->PlayOneShot(quarter);
    s->PlayOneShot(quarter);
    EXPECT_FALSE(s->isPlaying()) << "isPlaying is about Play's clip";
    EXPECT_EQ(audio->mixer().activeVoices(), 2);
    std::vector<float> out = Render(1000);
    EXPECT_NEAR(out[0], 0.5f, 1e-6f) << "both one-shots are heard at once";
    // Samples are interleaved in pairs, so this is the second channel of the last of the 1000
    // frames.
    EXPECT_NEAR(out[2 * 999 + 1], 0.5f, 1e-6f);

    // Volume scale, and the source's volume over everything it plays.
    s->PlayOneShot(quarter, 0.5f);
    out = Render(1);
    // Two full one-shots and one at half scale: 0.25 + 0.25 + 0.125.
    EXPECT_NEAR(out[0], 0.625f, 1e-6f);
    s->volume = 0.5f;
    Frame();  // the change reaches playing sounds after the frame
    out = Render(1);
    // The source's volume halves the whole sum: 0.625 * 0.5.
    EXPECT_NEAR(out[0], 0.3125f, 1e-6f);
}

TEST_F(AudioTest, PlayLogSaysWhoPlayedWhatWhereAndWhen) {
    GameObject* player = engine->CreateObject("Player");
    AudioSource* steps = MakeSource("GrabPoint", nullptr, player);
    AudioSource* music = MakeSource("Music", tone);
    music->outputGroup = AudioGroup::Music;
    Frame(3);
    music->Play();
    // This source has no clip of its own; a one-shot brings the clip it needs.
    steps->PlayOneShot(audio->clip("footstep2"));
    const auto log = audio->mixer().PlayLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_STREQ(log[0].object, "Music");
    EXPECT_EQ(log[0].clip, tone);
    EXPECT_FALSE(log[0].oneShot);
    EXPECT_EQ(log[0].group, AudioGroup::Music);
    EXPECT_EQ(log[0].frame, 3);
    EXPECT_NEAR(log[0].time, 3 * kDt, 1e-6);
    EXPECT_STREQ(log[1].object, "Player/GrabPoint");
    EXPECT_EQ(log[1].clip->name, "footstep2");
    EXPECT_TRUE(log[1].oneShot);
    EXPECT_EQ(log[1].group, AudioGroup::SFX) << "sources go to SFX unless told";
}

TEST_F(AudioTest, PlayLogKeepsTheLatestPlays) {
    AudioMixer mixer(8, 4);
    AudioMixer::PlayRequest r;
    for (int i = 0; i < 6; ++i) {
        r.clip = i % 2 ? tone : quarter;
        r.frame = i;
        mixer.Play(r);
    }
    const auto log = mixer.PlayLog();
    ASSERT_EQ(log.size(), 4u);
    // Six plays into a log of four drop frames 0 and 1 and keep 2 to 5, oldest first, while
    // playCount still says six.
    EXPECT_EQ(log.front().frame, 2);
    EXPECT_EQ(log.back().frame, 5);
    EXPECT_EQ(mixer.playCount(), 6u);
    mixer.ClearLog();
    EXPECT_TRUE(mixer.PlayLog().empty());
}

TEST_F(AudioTest, SteadyPlayAllocatesNothing) {
    AudioSource* a = MakeSource("A", tone);
    AudioSource* b = MakeSource("B", quarter);
    b->loop = true;
    AudioClip* step = audio->clip("footstep1");
    // Allocated before the count is taken, so the buffer does not show up in it.
    std::vector<float> out(2 * 512);
    // Warm up every path once.
    a->Play();
    a->PlayOneShot(step);
    b->Play();
    Frame(2);
    audio->mixer().Render(out.data(), 512);
    const uint64_t before = HeapAllocationCount();
    for (int i = 0; i < 300; ++i) {
        a->PlayOneShot(step, 0.5f);
        if (i % 7 == 0) a->Play();
        // Stops the loop on frames 0, 11, 22 and so on, and starts it again five frames later, so
        // voices are freed and taken throughout the run.
        if (i % 11 == 0) b->Stop();
        if (i % 11 == 5) b->Play();
        a->volume = (i % 3) * 0.3f;
        Frame();
        audio->mixer().Render(out.data(), 512);
        (void)a->isPlaying();
    }
    EXPECT_EQ(HeapAllocationCount(), before);
}
