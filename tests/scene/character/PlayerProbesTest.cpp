// The ground test and the grab probe ask the physics world every frame, but cast only when
// the world has moved since they last asked: once per physics step, not once per frame. A
// bot that is not grabbing casts no grab probe, and a character lying in its ragdoll casts
// nothing at all.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "ragdoll/RagdollSystem.h"
#include "support/SceneHarness.h"

namespace {

// What one frame did: physics steps run, casts made and casts answered from a kept answer.
struct FrameCount {
    long long steps = 0;
    long long casts = 0;
    long long kept = 0;
};

FrameCount OneFrame(SceneHarness& h) {
    PhysicsWorld& world = *h.engine().Module<PhysicsWorld>();
    const long long steps = world.steps(), casts = world.queriesRun(), kept = world.probesReused();
    h.Frames(1);
    return {world.steps() - steps, world.queriesRun() - casts, world.probesReused() - kept};
}

// Player.json: the player faces a bot standing in its grab reach. Each step the player tests
// the ground and probes for a grab (the characters' layers, then everything, since a
// character is in reach); the bot only tests the ground.
constexpr long long kCastsPerStep = 4;

TEST(PlayerProbes, CastOncePerPhysicsStepNotPerFrame) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("character/Player.json"));
    h.Frames(3);
    int stepless = 0, stepped = 0;
    for (int i = 0; i < 30; ++i) {
        const FrameCount f = OneFrame(h);
        if (f.steps == 0) {
            ++stepless;
            EXPECT_EQ(f.casts, 0) << "frame " << i << " ran no step";
            // Every probe still asks, every frame; the world answers from what it kept.
            EXPECT_EQ(f.kept, kCastsPerStep) << "frame " << i;
        } else {
            ++stepped;
            EXPECT_EQ(f.casts, kCastsPerStep) << "frame " << i << " ran " << f.steps << " steps";
        }
    }
    // 60 frames a second against 50 steps: both kinds come up.
    EXPECT_GT(stepless, 0);
    EXPECT_GT(stepped, 0);
    // The kept answers are the answers: the player still has the bot in reach.
    auto* player = h.Find<PlayerController>("Player");
    EXPECT_TRUE(player->IsGrounded);
    EXPECT_TRUE(player->CanGrab);
}

struct PausedCase {
    const char* name;
    // Done before a frame paused at time scale 0 (no physics step).
    std::function<void(SceneHarness&)> change;
    long long casts;
};

TEST(PlayerProbes, APausedFrameCastsOnlyWhatItsChangesAsk) {
    const std::vector<PausedCase> cases = {
        {"nothing changed: every answer is kept", [](SceneHarness&) {}, 0},
        {"a character moved by hand tests the ground again",
         [](SceneHarness& h) { h.Find("Bot")->transform().SetPosition(Vector3(0.0f, 0.3f, 1.2f)); },
         1},
        {"a collider entering the world makes every probe cast again",
         [](SceneHarness& h) { h.Find("Eye")->AddComponent<SphereCollider>(); }, kCastsPerStep},
        {"a grab request on a bot adds its grab probe",
         [](SceneHarness& h) {
             // The bot faces the player: the characters' cast finds it, the full one confirms.
             h.Find<PlayerController>("Bot")->GrabInput = true;
         },
         2},
    };
    for (const PausedCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHarness h;
        ASSERT_TRUE(h.Load("character/Player.json"));
        h.Frames(5);
        Time::SetTimeScale(0.0f);
        c.change(h);
        const FrameCount f = OneFrame(h);
        EXPECT_EQ(f.steps, 0);
        EXPECT_EQ(f.casts, c.casts);
        Time::SetTimeScale(1.0f);
    }
}

TEST(PlayerProbes, ARagdolledCharacterCastsNothingUntilItGetsUp) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("ragdoll/Flat.json"));
    auto* pc = h.Find<PlayerController>("Hero");
    auto* rs = h.Find<RagdollSystem>("Hero");
    h.Frames(5);
    rs->GotHit();
    // The ragdoll takes the body at its next update.
    h.Frames(2);
    ASSERT_EQ(pc->m_state, PlayerState::Ragdoll);
    int lying = 0;
    while (rs->m_State == PlayerStates::RagdollMode && lying < 600) {
        const FrameCount f = OneFrame(h);
        if (rs->m_State != PlayerStates::RagdollMode) break;
        EXPECT_EQ(f.casts, 0) << "frame " << lying << " in the ragdoll";
        ++lying;
    }
    EXPECT_GT(lying, 60);
    EXPECT_FALSE(pc->IsGrounded);
    // Back on its feet it tests the ground again, and stands.
    ASSERT_TRUE(h.RunUntil([&] { return rs->m_State == PlayerStates::Animated; }, 120));
    long long casts = 0;
    for (int i = 0; i < 6; ++i) casts += OneFrame(h).casts;
    EXPECT_GT(casts, 0);
    EXPECT_TRUE(pc->IsGrounded);
}

}  // namespace
