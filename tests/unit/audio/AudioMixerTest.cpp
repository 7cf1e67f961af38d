// The mixer: exposed parameters in dB, group routing, voice stealing, resampling and the
// limiter, checked on samples it renders.

#include <gtest/gtest.h>

#include <string>

#include "unit/audio/AudioFixture.h"

namespace {

// A frame well past the gain glide that follows a parameter change.
constexpr int kSettled = 300;

// The defaults describe a short effect: played once and open to being replaced. Music in the tests
// below passes loop true and oneShot false. Fields not set here keep the defaults of PlayRequest.
AudioMixer::PlayRequest Sound(const AudioClip* clip, AudioGroup group, bool loop = false,
                              bool oneShot = true) {
    AudioMixer::PlayRequest r;
    r.clip = clip;
    r.group = group;
    r.loop = loop;
    r.oneShot = oneShot;
    return r;
}

// Output is stereo with left and right interleaved, so the second to last float is the left sample
// of the last frame. With the default 301 frames that is index 600, frame 300, just past the
// glide. Each call also moves the mixer's sounds forward.
float LevelAfter(AudioMixer& m, int frames = kSettled + 1) {
    std::vector<float> out(static_cast<size_t>(2 * frames));
    m.Render(out.data(), frames);
    return out[out.size() - 2];
}

}  // namespace

TEST_F(AudioTest, ParametersInDecibelsScaleTheirGroups) {
    struct Case {
        const char* parameter;
        float dB;
        // Level of a 0.25 sound in Master, Music and SFX.
        float master, music, sfx;
    };
    // Gain is 10^(dB / 20): -6.0206 dB halves, +6.0206 dB doubles and -20 dB gives a tenth, so
    // 0.25 becomes 0.025. Music and SFX are scaled by their own parameter and by masterVol, while
    // a sound played straight into Master feels only masterVol. At -80 dB and below the gain is
    // zero.
    const Case cases[] = {
        {"sfxVol", 0.0f, 0.25f, 0.25f, 0.25f},
        {"sfxVol", -6.0206f, 0.25f, 0.25f, 0.125f},
        {"musicVol", -6.0206f, 0.25f, 0.125f, 0.25f},
        {"masterVol", -6.0206f, 0.125f, 0.125f, 0.125f},
        {"musicVol", -20.0f, 0.25f, 0.025f, 0.25f},
        {"sfxVol", 6.0206f, 0.25f, 0.25f, 0.5f},
        {"musicVol", -80.0f, 0.25f, 0.0f, 0.25f},
        {"masterVol", -80.0f, 0.0f, 0.0f, 0.0f},
        {"sfxVol", -200.0f, 0.25f, 0.25f, 0.0f},
    };
    AudioClip* long1 = quarter;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + " " + std::to_string(c.dB));
        const AudioGroup groups[] = {AudioGroup::Master, AudioGroup::Music, AudioGroup::SFX};
        const float want[] = {c.master, c.music, c.sfx};
        for (int g = 0; g < 3; ++g) {
            // A new mixer for each group keeps parameters and sounds of the previous round out of
            // the sum.
            AudioMixer m;
            ASSERT_TRUE(m.SetFloat(c.parameter, c.dB));
            // Looped, so the clip's length cannot affect the measured level.
            m.Play(Sound(long1, groups[g], true));
            EXPECT_NEAR(LevelAfter(m), want[g], 1e-5f) << "group " << g;
        }
    }
}

TEST_F(AudioTest, MinusSixDecibelsHalvesTheRenderedAmplitude) {
    audio->nullDevice()->SetAutoAdvance(false);
    AudioSource* s = MakeSource("Music", tone);
    s->loop = true;
    s->outputGroup = AudioGroup::Music;
    s->Play();
    const float full = Peak(Render(1000));
    EXPECT_NEAR(full, 0.5f, 1e-6f);
    ASSERT_TRUE(audio->mixer().SetFloat("musicVol", -6.0206f));
    std::vector<float> out = Render(1000);
    // Counting starts at frame 300, because the frames of the glide are still louder than half.
    EXPECT_NEAR(Peak(out, kSettled), full / 2, 1e-4f);
    // The change glides in over a few milliseconds instead of jumping (no click).
    EXPECT_GT(out[0], full / 2 + 0.001f);
    // SFX is another group: untouched.
    ASSERT_TRUE(audio->mixer().SetFloat("sfxVol", -80.0f));
    EXPECT_NEAR(Peak(Render(1000), kSettled), full / 2, 1e-4f);
}

TEST_F(AudioTest, ParametersReadBackAndUnknownNamesAreRefused) {
    AudioMixer& m = audio->mixer();
    // An odd starting value, so the 0 read back below must have been written by GetFloat.
    float v = 123.0f;
    EXPECT_TRUE(m.GetFloat("musicVol", v));
    EXPECT_EQ(v, 0.0f) << "full level at start";
    EXPECT_TRUE(m.SetFloat("musicVol", -12.5f));
    EXPECT_TRUE(m.GetFloat("musicVol", v));
    EXPECT_EQ(v, -12.5f);
    EXPECT_TRUE(m.SetFloat("sfxVol", -300.0f));
    EXPECT_TRUE(m.GetFloat("sfxVol", v));
    EXPECT_EQ(v, AudioMixer::kMinDb) << "clamped to the quietest level";

    // Names match exactly: a capital letter, a trailing space or an empty name is refused.
    for (const char* bad : {"MusicVol", "volume", "", "musicVol "}) {
        SCOPED_TRACE(bad);
        v = 7.0f;
        EXPECT_FALSE(m.SetFloat(bad, -3.0f));
        EXPECT_FALSE(m.GetFloat(bad, v));
        EXPECT_EQ(v, 7.0f) << "the out value is left alone";
    }
    EXPECT_EQ(AudioMixer::DbToGain(0.0f), 1.0f);
    EXPECT_NEAR(AudioMixer::DbToGain(-20.0f), 0.1f, 1e-6f);
    // Silence is exact. The formula alone would give 0.0001 at -80 dB, so the bottom of the range
    // is treated as zero.
    EXPECT_EQ(AudioMixer::DbToGain(-80.0f), 0.0f);
}

TEST_F(AudioTest, FullMixerStealsTheOldestOneShot) {
    // Levels that add up to a different sum for every set of survivors.
    AudioClip* c[5];
    for (int i = 0; i < 5; ++i) {
        // The levels are 0.01, 0.02, 0.04, 0.08 and 0.16. Each clip lasts a second, far longer
        // than the single frames rendered here, so none ends by itself.
        audio->AddClip(ConstantClip("v" + std::to_string(i), 0.01f * float(1 << i), 1.0f));
        c[i] = audio->clip("v" + std::to_string(i));
    }
    AudioMixer m(4);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(m.Play(Sound(c[i], AudioGroup::SFX)).valid());
    EXPECT_NEAR(LevelAfter(m, 1), 0.15f, 1e-6f);
    ASSERT_TRUE(m.Play(Sound(c[4], AudioGroup::SFX)).valid());
    EXPECT_EQ(m.activeVoices(), 4);
    // 0.15 - 0.01 + 0.16 = 0.30; losing the second sound instead would give 0.29. This is the
    // first frame after the steal, so the replaced sound must already be gone from the mix.
    EXPECT_NEAR(LevelAfter(m, 1), 0.30f, 1e-6f) << "the first one-shot made room";
}

TEST_F(AudioTest, FullMixerKeepsLoopsAndDropsTheNewSound) {
    // Three voices, filled with a loop, a clip that ends by itself and a one-shot, so every
    // further Play finds the mixer full.
    AudioMixer m(3);
    const AudioMixer::Voice music = m.Play(Sound(tone, AudioGroup::Music, true, false));
    const AudioMixer::Voice once = m.Play(Sound(quarter, AudioGroup::SFX, false, false));
    const AudioMixer::Voice shot = m.Play(Sound(quarter, AudioGroup::SFX));
    // A one-shot goes before a played clip that ends by itself ...
    const AudioMixer::Voice a = m.Play(Sound(quarter, AudioGroup::SFX));
    // The clip in once is older than shot, yet shot goes: being a one-shot counts before age.
    EXPECT_FALSE(m.IsPlaying(shot));
    EXPECT_TRUE(m.IsPlaying(once));
    // ... the oldest one-shot again ...
    const AudioMixer::Voice b = m.Play(Sound(quarter, AudioGroup::SFX));
    EXPECT_FALSE(m.IsPlaying(a));
    EXPECT_TRUE(m.IsPlaying(b));
    EXPECT_TRUE(m.IsPlaying(once));
    // ... and loops are never cut for a new sound.
    AudioMixer full(2);
    full.Play(Sound(tone, AudioGroup::Music, true, false));
    full.Play(Sound(tone, AudioGroup::Music, true, false));
    // With nothing to replace, Play returns an invalid voice and the new sound is dropped.
    EXPECT_FALSE(full.Play(Sound(quarter, AudioGroup::SFX)).valid());
    EXPECT_EQ(full.activeVoices(), 2);
    EXPECT_TRUE(m.IsPlaying(music));
}

TEST_F(AudioTest, PitchResamplesLinearly) {
    auto ramp = std::make_unique<AudioClip>();
    ramp->name = "ramp";
    for (int i = 0; i < 8; ++i) ramp->samples.push_back(0.1f * static_cast<float>(i));
    AudioMixer m;
    AudioMixer::PlayRequest r = Sound(ramp.get(), AudioGroup::SFX);
    // At half speed output frame i reads clip position i / 2. Frame 3 reads 1.5, halfway between
    // 0.1 and 0.2, which is 0.15 or 0.05 * 3.
    r.pitch = 0.5f;
    m.Play(r);
    std::vector<float> out(2 * 16);
    m.Render(out.data(), 16);
    // Stops at frame 13, position 6.5, the last one that lies between two samples of the clip.
    for (int i = 0; i < 14; ++i) EXPECT_NEAR(out[2 * i], 0.05f * static_cast<float>(i), 1e-6f) << i;
    EXPECT_EQ(m.activeVoices(), 0) << "8 frames at half speed last 16";

    // A stereo clip keeps its sides.
    auto stereo = std::make_unique<AudioClip>();
    stereo->name = "lr";
    stereo->channels = 2;
    stereo->samples = {0.2f, -0.4f, 0.2f, -0.4f, 0.2f, -0.4f};
    // The ramp has ended by now, so the next frame holds the stereo clip alone.
    m.Play(Sound(stereo.get(), AudioGroup::SFX));
    m.Render(out.data(), 1);
    EXPECT_NEAR(out[0], 0.2f, 1e-6f);
    EXPECT_NEAR(out[1], -0.4f, 1e-6f);
}

TEST_F(AudioTest, LimiterBendsLoudMomentsBelowFullScale) {
    audio->AddClip(ConstantClip("loud", 0.9f, 0.5f));
    AudioMixer m;
    // Six sounds of 0.9 add up to 5.4 before the limiter.
    for (int i = 0; i < 6; ++i) m.Play(Sound(audio->clip("loud"), AudioGroup::SFX));
    const float level = LevelAfter(m, 10);
    EXPECT_LE(level, 1.0f);
    EXPECT_GT(level, 0.99f) << "5.4 pressed to full scale, not wrapped or cut to silence";
    // Just over the knee the curve is still below full scale, and rising.
    AudioMixer two;
    two.Play(Sound(audio->clip("loud"), AudioGroup::SFX));
    // 0.9 + 0.25 = 1.15, which is above full scale before the limiter bends it.
    two.Play(Sound(quarter, AudioGroup::SFX));
    const float bent = LevelAfter(two, 10);
    EXPECT_GT(bent, AudioMixer::kLimiterKnee);
    EXPECT_LT(bent, 0.99f);
    AudioMixer quiet;
    quiet.Play(Sound(tone, AudioGroup::SFX));
    EXPECT_EQ(LevelAfter(quiet, 10), 0.5f) << "below the knee the signal is untouched";
}

TEST_F(AudioTest, StopFadesOutInsteadOfClicking) {
    AudioMixer m;
    // A loop never ends by itself, so the silence at the end can only come from Stop.
    const AudioMixer::Voice v = m.Play(Sound(tone, AudioGroup::SFX, true, false));
    // Gets the voice sounding before it is stopped; the level itself is not needed.
    LevelAfter(m, 10);
    m.Stop(v);
    // The voice counts as stopped at once, although it still renders its fade and is released only
    // when that is over.
    EXPECT_FALSE(m.IsPlaying(v));
    std::vector<float> out(2 * 400);
    m.Render(out.data(), 400);
    EXPECT_GT(out[0], 0.45f);
    EXPECT_LT(out[2 * 120], 0.3f);
    EXPECT_EQ(out[2 * 399], 0.0f);
    EXPECT_EQ(m.activeVoices(), 0);
}
