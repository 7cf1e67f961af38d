// Spatial sources: heard quieter the farther they are from the main camera, to the side they
// are on, not at all beyond their reach; and the mixer's per-clip count, which outlives its
// short play log.

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "unit/audio/AudioFixture.h"

namespace {

struct Heard {
    float left, right;
};

class SpatialSoundTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        audio->nullDevice()->SetAutoAdvance(false);
        GameObject* eye = engine->CreateObject("Eye");
        eye->AddComponent<Camera>();
    }
    // One one-shot of `tone` (0.5) from a spatial source at `at`, as rendered.
    Heard PlayFrom(const Vector3& at) {
        AudioSource* s = MakeSource("Bot", nullptr);
        s->spatial = true;
        s->minDistance = 2.0f;
        s->maxDistance = 20.0f;
        s->transform().SetPosition(at);
        s->PlayOneShot(tone);
        // Long enough for the clip to end, so the next case starts from silence.
        std::vector<float> out = Render(6000);
        engine->Destroy(&s->gameObject());
        return {out[0], out[1]};
    }
};

TEST_F(SpatialSoundTest, FartherIsQuieterAndOutOfReachIsNotPlayed) {
    const struct {
        const char* name;
        Vector3 at;
    } cases[] = {
        {"beside the camera, full volume", {0, 0, 1}},
        {"half way out, quieter", {0, 0, 11}},
        {"near the edge of its reach, faint", {0, 0, 19}},
    };
    float last = 1.0f;
    for (const auto& c : cases) {
        const Heard h = PlayFrom(c.at);
        EXPECT_NEAR(h.left, h.right, 1e-6f) << c.name << ": straight ahead is centred";
        EXPECT_GT(h.left, 0.0f) << c.name;
        EXPECT_LE(h.left, last) << c.name;
        last = h.left;
    }
    EXPECT_NEAR(PlayFrom({0, 0, 1}).left, 0.5f, 1e-6f);
    EXPECT_LT(PlayFrom({0, 0, 11}).left, 0.2f);

    const uint64_t before = audio->mixer().playCount();
    PlayFrom({0, 0, 25});
    EXPECT_EQ(audio->mixer().playCount(), before) << "a step nobody can hear takes no voice";
}

TEST_F(SpatialSoundTest, ASoundToTheRightIsLouderOnTheRight) {
    const Heard right = PlayFrom({6, 0, 0});
    EXPECT_GT(right.right, right.left);
    const Heard left = PlayFrom({-6, 0, 0});
    EXPECT_GT(left.left, left.right);
}

TEST_F(SpatialSoundTest, ASourceThatIsNotSpatialIgnoresDistance) {
    AudioSource* s = MakeSource("Player", nullptr);
    s->transform().SetPosition(Vector3(0, 0, 500));
    s->PlayOneShot(tone);
    EXPECT_NEAR(Render(6000)[0], 0.5f, 1e-6f);
    // Unless asked to be heard from a place.
    s->PlayOneShotAt(tone, Vector3(0, 0, 500));
    EXPECT_EQ(audio->mixer().activeVoices(), 0);
}

TEST_F(SpatialSoundTest, EveryClipPlayedIsCountedBeyondThePlayLog) {
    AudioSource* s = MakeSource("Player", nullptr);
    // Far more plays than the log holds.
    for (int i = 0; i < AudioMixer::kDefaultLogSize + 10; ++i) s->PlayOneShot(tone);
    s->PlayOneShot(quarter);
    audio->mixer().ClearLog();
    const auto counts = audio->mixer().PlaysByClip();
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].clip->name, "quarter");
    EXPECT_EQ(counts[0].plays, 1u);
    EXPECT_EQ(counts[1].clip->name, "tone");
    EXPECT_EQ(counts[1].plays, static_cast<uint64_t>(AudioMixer::kDefaultLogSize + 10));
}

}  // namespace
