// Bumpers and pushers: the speed and direction they give, who gets half, the stun, the
// delayed knock-down, and what they leave alone.

#include <gtest/gtest.h>

#include <string>

#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "ragdoll/Bounce.h"
#include "ragdoll/RagdollSystem.h"
#include "support/SceneHarness.h"

namespace {

struct Bumpers {
    SceneHarness h;
    Bumpers() {
        EXPECT_TRUE(h.Load("ragdoll/Bumpers.json"));
        h.Frames(5);
    }
    PlayerController* Pc(const char* name) { return h.Find<PlayerController>(name); }
    // Walks the character forward (+z) into what stands before it until it is pushed; the
    // frame count until then, or -1.
    int WalkIntoIt(const char* name, float speed) {
        PlayerController* pc = Pc(name);
        pc->Speed = speed;
        for (int f = 0; f < 300; ++f) {
            if (pc->CanInput) pc->AIControl(Math::kForward, false, false);
            h.Frames(1);
            if (!pc->CanInput) return f;
        }
        return -1;
    }
    Vector3 Velocity(const char* name) { return h.Find<Rigidbody>(name)->velocity(); }
};

Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}

}  // namespace

TEST(Bounce, PlayerLeavesAtFullForceABotAtHalfWithEnemyHalf) {
    for (const char* who : {"Player", "Bot"}) {
        Bumpers s;
        ASSERT_GE(s.WalkIntoIt(who, 5.0f), 0) << who;
        const float force =
            s.h.Find<Bounce>(std::string(who) == "Player" ? "BumperA" : "BumperB")->force;
        const float expected = std::string(who) == "Player" ? force : 0.5f * force;
        const Vector3 v = s.Velocity(who);
        EXPECT_NEAR(glm::length(v), expected, 0.2f) << who;
        // Straight back, away from the bumper in front.
        EXPECT_LT(v.z, -0.9f * expected) << who;
    }
}

TEST(Bounce, ThePushReplacesTheVelocitySoApproachSpeedDoesNotMatter) {
    float leaving[2] = {0, 0};
    const float speeds[2] = {1.0f, 6.0f};
    for (int i = 0; i < 2; ++i) {
        Bumpers s;
        ASSERT_GE(s.WalkIntoIt("Player", speeds[i]), 0);
        leaving[i] = glm::length(Flat(s.Velocity("Player")));
    }
    EXPECT_NEAR(leaving[0], leaving[1], 0.2f);
}

TEST(Bounce, StunsForStunTimeThenControlComesBack) {
    Bumpers s;
    PlayerController* pc = s.Pc("Player");
    ASSERT_GE(s.WalkIntoIt("Player", 5.0f), 0);
    const float stun = s.h.Find<Bounce>("BumperA")->stunTime;
    int frames = 0;
    while (!pc->CanInput && frames < 200) {
        EXPECT_EQ(pc->MoveDirection, Vector3(0.0f));
        s.h.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames * SceneHarness::kFrameSeconds, stun, 2.0f * SceneHarness::kFrameSeconds);
    // A plain bumper never knocks over at walking speed.
    EXPECT_EQ(s.h.Find<RagdollSystem>("Player")->m_State, PlayerStates::Animated);
}

TEST(Bounce, WithRagdollTheCharacterFallsAMomentAfterThePush) {
    Bumpers s;
    auto* rs = s.h.Find<RagdollSystem>("Bot2");
    ASSERT_GE(s.WalkIntoIt("Bot2", 5.0f), 0);
    EXPECT_EQ(rs->m_State, PlayerStates::Animated) << "the contact alone is too slow";
    const float wait = s.h.Find<Bounce>("Knock")->WaitConvertRagdoll;
    int frames = 0;
    while (rs->m_State == PlayerStates::Animated && frames < 100) {
        s.h.Frames(1);
        ++frames;
    }
    EXPECT_EQ(rs->m_State, PlayerStates::RagdollMode);
    EXPECT_NEAR(frames * SceneHarness::kFrameSeconds, wait, 1.5f * SceneHarness::kFrameSeconds);
    // Thrown clear, lying, then up again.
    ASSERT_TRUE(s.h.RunUntil([&] { return rs->m_State == PlayerStates::Animated; }, 900));
    EXPECT_LT(s.h.Find<Rigidbody>("Bot2")->position().z, 1.0f);
}

TEST(Bounce, OtherTagsAndObjectsPassUntouched) {
    Bumpers s;
    GameObject* box = s.h.engine().CreateObject("Crate");
    // Floating at the pusher's height, sent straight at it.
    box->transform().SetPosition(Vector3(-8, 0.75f, 0));
    box->AddComponent<BoxCollider>()->size = Vector3(0.8f);
    auto* body = box->AddComponent<Rigidbody>();
    body->useGravity = false;
    s.h.Frames(1);
    body->SetVelocity(Vector3(0, 0, 4));
    s.h.Seconds(1.0f);
    EXPECT_GT(body->position().z, 1.0f) << "never reached the pusher";
    // It met the pusher and stopped there, not thrown back at the pusher's force.
    EXPECT_GT(body->velocity().z, -1.0f);
    EXPECT_EQ(s.h.Find<Bounce>("Pusher")->lastHitDirection(), Vector3(0.0f));
}
