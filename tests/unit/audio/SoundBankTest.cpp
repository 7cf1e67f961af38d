// The game's synthesised sounds: every one exists, is the same every time it is made, is
// audible, never exceeds full scale, and the music loops join without a seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/SoundBank.h"
#include "unit/audio/AudioFixture.h"

namespace {

// Adds up in double, so that the small squares of a long music loop are not lost to rounding. An
// empty clip gives 0 instead of 0/0 and so fails the loudness check plainly.
float Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

}  // namespace

TEST(SoundBankTest, EveryClipIsDeterministicAudibleAndWithinFullScale) {
    const char* expected[] = {
        "jump",      "falling",    "hit",         "dive",           "footstep1",
        "footstep2", "footstep3",  "footstep4",   "countdown_tick", "countdown_go",
        "ui_click",  "coin",       "win",         "lose",           "bounce",
        "splash",    "music_menu", "music_level", "countdown",      "qualify",
        "eliminated"};
    // The equal count catches a sound added to the bank but not listed here; the Knows check in
    // the loop catches one that was renamed or removed.
    ASSERT_EQ(SoundBank::Names().size(), std::size(expected));
    for (const char* name : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SoundBank::Knows(name));
        // Two separate syntheses in a row: any state carried over from the first, such as a
        // running noise generator, would make the second differ.
        const auto a = SoundBank::Make(name);
        const auto b = SoundBank::Make(name);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->name, name);
        EXPECT_TRUE(a->samples == b->samples) << "made twice, sample for sample the same";
        ASSERT_GT(a->frames(), 0);
        EXPECT_EQ(static_cast<int>(a->samples.size()), a->frames() * a->channels);
        float peak = 0.0f;
        for (float v : a->samples) {
            // Has to come before the max: std::max(peak, NaN) compares false and returns peak, so
            // a NaN would otherwise pass unseen.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.2f);
        // Peak alone is not enough. One full-scale sample among 20000 silent ones has a peak of 1
        // but an Rms of about 0.007, and fails here.
        EXPECT_GT(Rms(a->samples), 0.01f) << "more than a click";
        const bool music = std::string(name).starts_with("music_");
        EXPECT_EQ(a->channels, music ? 2 : 1);
        if (music) {
            EXPECT_GT(a->length(), 6.0f);
            EXPECT_LT(a->length(), 30.0f);
        } else if (std::string(name) == "countdown") {
            // Ticks at 0, 1 and 2 s and the "go!" at 3 s.
            EXPECT_GT(a->length(), 3.0f);
            EXPECT_LT(a->length(), 4.0f);
        } else {
            // "countdown" is matched by its whole name above, so countdown_tick and countdown_go
            // land here and must be short.
            EXPECT_LT(a->length(), 2.0f) << "an effect is short";
        }
    }
    // Names are case-sensitive, and an unknown one yields null, not a silent clip.
    EXPECT_FALSE(SoundBank::Knows("Jump"));
    EXPECT_EQ(SoundBank::Make("thunder"), nullptr);
}

TEST(SoundBankTest, MusicLoopsJoinWithoutASeam) {
    for (const char* name : {"music_menu", "music_level"}) {
        SCOPED_TRACE(name);
        const auto clip = SoundBank::Make(name);
        const auto& s = clip->samples;
        const size_t n = static_cast<size_t>(clip->frames());
        // The largest step between neighbouring samples inside the loop...
        float inside = 0.0f;
        // Samples are interleaved, so frame i of channel c sits at 2 * i + c. Starting at 1 leaves
        // out the step across the loop point, which is measured separately below; both channels
        // share the one bound.
        for (size_t i = 1; i < n; ++i)
            for (size_t c = 0; c < 2; ++c)
                inside = std::max(inside, std::fabs(s[2 * i + c] - s[2 * (i - 1) + c]));
        // ... bounds the step from its last frame back to its first.
        for (size_t c = 0; c < 2; ++c) {
            const float seam = std::fabs(s[c] - s[2 * (n - 1) + c]);
            EXPECT_LE(seam, inside) << "channel " << c;
        }
        // And the start is not silent: notes ringing over the end carry on there.
        float head = 0.0f;
        // Looks at the first channel only, over the first 200 frames.
        for (size_t i = 0; i < 200; ++i) head = std::max(head, std::fabs(s[2 * i]));
        EXPECT_GT(head, 0.001f);
    }
}

TEST(SoundBankTest, FootstepsDifferFromEachOther) {
    std::vector<std::unique_ptr<AudioClip>> steps;
    for (int i = 1; i <= 4; ++i) steps.push_back(SoundBank::Make("footstep" + std::to_string(i)));
    // Starting j at i + 1 compares each of the 6 pairs once and never a clip with itself.
    for (size_t i = 0; i < steps.size(); ++i)
        for (size_t j = i + 1; j < steps.size(); ++j)
            EXPECT_NE(steps[i]->samples, steps[j]->samples) << i + 1 << " and " << j + 1;
}

TEST_F(AudioTest, ClipsAreSharedByName) {
    AudioClip* jump = audio->clip("jump");
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(audio->clip("jump"), jump) << "made once, then the same clip";
    EXPECT_EQ(audio->clip("nope"), nullptr);
    // "jump" is taken by the bank's own sound and "tone" by the clip added in SetUp; a second clip
    // is refused in both cases.
    EXPECT_FALSE(audio->AddClip(ConstantClip("jump", 0.1f, 0.1f))) << "a name is taken once";
    EXPECT_FALSE(audio->AddClip(ConstantClip("tone", 0.1f, 0.1f)));
    // The refused clip must not have replaced the first, whose pointer the fixture still holds.
    EXPECT_EQ(audio->clip("tone"), tone);
    const auto names = audio->clipNames();
    // The list includes sounds of the bank that nothing here has asked for yet, alongside clips
    // added by hand.
    EXPECT_NE(std::find(names.begin(), names.end(), "music_level"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "tone"), names.end());
}
