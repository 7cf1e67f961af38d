// Particle counts over time, headless: a burst, then a steady rate, lifetimes ending, loops
// starting over, and no heap traffic once the system is awake.

#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/HeapCounter.h"
#include "platform/scene/Template.h"
#include "support/SceneHarness.h"

namespace {

// These tests drive particle systems in fixed 60 Hz steps and compare live counts, playing flags
// and per-particle values with figures worked out by hand. Make configures a system from a Setup
// and activates it, which starts playback at once, so a test can read the first burst before any
// time has passed. Advance then calls Simulate directly, without running engine frames. The
// template test instead lets the scene harness advance time.
constexpr float kDt = 1.0f / 60.0f;

struct Setup {
    int burst = 10;
    float rate = 20.0f;
    float duration = 1.0f;
    float lifetime = 2.0f;
    bool looping = false;
    int capacity = 256;
};

ParticleSystem* Make(Engine& engine, const Setup& s) {
    GameObject* go = engine.CreateObject("Fx");
    // The object stays inactive until the fields are filled in, because activation with
    // playOnAwake fires the first burst. Activated earlier, the burst would use the component's
    // defaults instead of the Setup.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->burstCount = s.burst;
    ps->emissionRate = s.rate;
    ps->duration = s.duration;
    ps->lifetime = s.lifetime;
    ps->looping = s.looping;
    ps->maxParticles = s.capacity;
    ps->playOnAwake = true;
    go->SetActive(true);
    return ps;
}

void Advance(ParticleSystem* ps, float seconds) {
    // Rounding matters: a quotient that lands just under a whole number would lose a frame if
    // truncated. 0.4 s gives 24 steps.
    const int frames = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < frames; ++i) ps->Simulate(kDt);
}

TEST(ParticleSystem, BurstThenRateThenLifetimesEnd) {
    Engine engine;
    ParticleSystem* ps = Make(engine, {});
    struct Step {
        float untilSeconds;
        int expected;
        bool playing;
    };
    // 10 at once, 20 a second for the 1 s cycle, each lives 2 s.
    const std::vector<Step> steps = {
        {0.0f, 10, true},
        {0.5f, 20, true},
        {1.0f, 30, true},
        {1.5f, 30, true},
        // At 2.25 s the burst and the first quarter second of the rate have died.
        {2.25f, 15, true},
        {3.05f, 0, false},
    };
    float now = 0.0f;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.untilSeconds);
        // Step times are absolute, so only the difference is simulated: going from 1.5 s to 2.25 s
        // takes 45 frames.
        Advance(ps, s.untilSeconds - now);
        now = s.untilSeconds;
        // One particle of slack covers an emission or death falling a frame to either side of the
        // checkpoint. At 2.25 s, 30 were emitted; minus the burst of 10 and 5 from the rate, 15
        // remain.
        EXPECT_NEAR(ps->particleCount(), s.expected, 1);
        EXPECT_EQ(ps->isPlaying(), s.playing);
    }
    EXPECT_FALSE(ps->isEmitting());
}

TEST(ParticleSystem, LoopingBurstsEveryCycleAndStopLetsParticlesLiveOut) {
    Engine engine;
    // Fields left out keep Setup's defaults. With a rate of 0 only bursts add particles, so the
    // counts can be compared exactly.
    ParticleSystem* ps = Make(
        engine, {.burst = 5, .rate = 0.0f, .duration = 0.5f, .lifetime = 0.3f, .looping = true});
    EXPECT_EQ(ps->particleCount(), 5);
    Advance(ps, 0.4f);
    EXPECT_EQ(ps->particleCount(), 0) << "the first burst died at 0.3 s";
    Advance(ps, 0.2f);
    EXPECT_EQ(ps->particleCount(), 5) << "the second cycle's burst at 0.5 s";
    ps->Stop();
    EXPECT_TRUE(ps->isPlaying()) << "live particles keep it playing";
    // This ends at 1.6 s. A loop still running would have burst at 1.5 s, and those particles
    // would be only 0.1 s old, so a count of 0 rules that out.
    Advance(ps, 1.0f);
    EXPECT_EQ(ps->particleCount(), 0) << "no burst after Stop";
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 5);
}

TEST(ParticleSystem, CapacityLimitsAndNothingAllocatesAfterAwake) {
    Engine engine;
    ParticleSystem* ps = Make(
        engine, {.burst = 50, .rate = 500.0f, .lifetime = 0.5f, .looping = true, .capacity = 40});
    EXPECT_EQ(ps->particleCount(), 40);
    // Counting starts after Make, so setup allocations are left out. The 600 frames cover ten 1 s
    // cycles, and 500 a second living 0.5 s would want 250 particles, which keeps the 40 slots
    // under pressure.
    const uint64_t before = HeapAllocationCount();
    for (int i = 0; i < 600; ++i) {
        ps->Simulate(kDt);
        ASSERT_LE(ps->particleCount(), 40);
    }
    // The restart lies inside the measured stretch, so Stop and Play must not allocate either.
    ps->Stop();
    ps->Play();
    EXPECT_EQ(HeapAllocationCount() - before, 0u);
}

TEST(ParticleSystem, PlayBeforeTheObjectWasActiveWaitsForAwake) {
    Engine engine;
    GameObject* go = engine.CreateObject("Later");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->burstCount = 3;
    // With playOnAwake off, the three particles seen after activation can only come from this
    // earlier call being remembered.
    ps->Play();
    EXPECT_FALSE(ps->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST(ParticleSystem, ParticlesLeaveWithinTheConeAndFadeOverLife) {
    Engine engine;
    ParticleSystem* ps = Make(engine, {.burst = 200, .rate = 0.0f, .lifetime = 1.0f});
    ps->startSpeed = 3.0f;
    ps->spread = 30.0f;
    ps->startColor = {1, 0, 0, 1};
    ps->endColor = {0, 0, 1, 0};
    ps->startSize = 0.4f;
    ps->endSize = 0.0f;
    // Make has already fired a burst with the old speed and colours. Clearing it leaves only
    // particles launched with the values set above.
    ps->Clear();
    ps->Play();
    for (const Particle& p : ps->particles()) {
        const float cosAngle = glm::dot(glm::normalize(p.velocity), Vector3(0, 1, 0));
        // The cosine shrinks as the angle grows, so staying within 30 degrees of straight up means
        // a dot product of at least about 0.866.
        EXPECT_GE(cosAngle, std::cos(30.0f * Math::kDeg2Rad) - 1e-4f);
        EXPECT_NEAR(glm::length(p.velocity), 3.0f, 1e-4f);
    }
    ps->gravity = 9.81f;
    Advance(ps, 0.5f);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.life(), 0.5f, 0.01f);
    // Halfway through a 1 s life, size has gone from 0.4 to 0.2, and red and alpha from 1 to 0.5.
    EXPECT_NEAR(ps->SizeAt(p), 0.2f, 0.01f);
    const Vector4 c = ps->ColorAt(p);
    EXPECT_NEAR(c.x, 0.5f, 0.01f);
    EXPECT_NEAR(c.w, 0.5f, 0.01f);
    // Upward launch speed is at most 3, so after half a second it can be at most 3 - 4.905 =
    // -1.905. The extra 0.1 absorbs stepping error.
    EXPECT_LT(p.velocity.y, 3.0f - 9.81f * 0.5f + 0.1f) << "gravity pulls down";
}

TEST(ParticleSystem, EachInstanceOfATemplatePuffsWhereItIsPlaced) {
    SceneHarness h;
    std::string error;
    const Template* puff =
        h.files().GetTemplate(SceneHarness::FixturePath("render/Puff.json").string(), error);
    ASSERT_NE(puff, nullptr) << error;
    std::vector<ParticleSystem*> puffs;
    for (float x : {-4.0f, 0.0f, 4.0f}) {
        GameObject* go = Instantiate(*puff, {x, 1, 0}, Math::Identity());
        ASSERT_NE(go, nullptr);
        puffs.push_back(go->GetComponent<ParticleSystem>());
    }
    for (size_t i = 0; i < puffs.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(puffs[i]->particleCount(), 12);
        const float x = -4.0f + 4.0f * static_cast<float>(i);
        // No time has passed since Instantiate, so positions must equal the placement exactly.
        for (const Particle& p : puffs[i]->particles()) EXPECT_EQ(p.position, Vector3(x, 1, 0));
    }
    h.Seconds(0.5f);
    for (ParticleSystem* ps : puffs) {
        EXPECT_EQ(ps->particleCount(), 0);
        EXPECT_FALSE(ps->isPlaying()) << "a one-shot puff is over once its particles died";
    }
}

}  // namespace
