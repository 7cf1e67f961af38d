// The ragdoll on the character template: which impacts knock a character over and when,
// the two bodies it switches between, the get-up countdown, face-up and face-down get-ups
// and the blend back into the animation.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "character/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "ragdoll/RagdollSystem.h"
#include "support/SceneHarness.h"

namespace {

constexpr float kFrame = SceneHarness::kFrameSeconds;

struct Hero {
    SceneHarness h;
    PlayerController* pc = nullptr;
    RagdollSystem* rs = nullptr;
    Rigidbody* root = nullptr;

    explicit Hero(uint64_t seed = 1) : h(seed) {
        EXPECT_TRUE(h.Load("ragdoll/Flat.json"));
        pc = h.Find<PlayerController>("Hero");
        rs = h.Find<RagdollSystem>("Hero");
        root = h.Find<Rigidbody>("Hero");
        h.Frames(5);
        mixer().ClearLog();
    }
    AudioMixer& mixer() { return AudioModule::Of(h.engine())->mixer(); }
    int HitSounds() {
        int n = 0;
        for (const auto& r : mixer().PlayLog())
            if (r.clip && r.clip->name == "hit" && std::strcmp(r.object, "Hero") == 0) ++n;
        return n;
    }
    // A contact beginning on the root's capsule with the object at `other`.
    Collision Contact(const char* other, const Vector3& relativeVelocity) {
        Collision c;
        c.gameObject = h.Find(other);
        c.collider = c.gameObject ? c.gameObject->GetComponent<Collider>() : nullptr;
        c.relativeVelocity = relativeVelocity;
        c.contactCount = 1;
        c.contacts[0].thisCollider = rs->GetComponent<Collider>();
        c.contacts[0].otherCollider = c.collider;
        c.contacts[0].normal = Vector3(0, 0, -1);
        return c;
    }
    Transform& Bone(const char* path) { return h.Find(std::string("Hero/") + path)->transform(); }
    Rigidbody* Hips() { return h.Find<Rigidbody>("Hero/Body/Hips"); }
    // Knocked over by GotHit with the given impact velocity, the ragdoll running.
    void KnockOver(const Vector3& hitSpeed) {
        rs->HitSpeed = hitSpeed;
        rs->GotHit();
        h.Frames(1);
    }
    ::testing::AssertionResult UntilState(PlayerStates s, int frames) {
        return h.RunUntil([&] { return rs->m_State == s; }, frames);
    }
};

struct ThresholdCase {
    const char* object;
    // The game data's row for its tag; 15 when the tag is not listed.
    float threshold;
};

class RagdollThreshold : public ::testing::TestWithParam<ThresholdCase> {};

}  // namespace

TEST_P(RagdollThreshold, AtItNothingAboveItFallsNextUpdateWithOneHitSound) {
    const ThresholdCase& c = GetParam();
    {
        Hero k;
        k.rs->OnCollisionEnter(k.Contact(c.object, Vector3(0, 0, -c.threshold)));
        EXPECT_FLOAT_EQ(k.rs->MaxForceTolerance, c.threshold);
        k.h.Frames(10);
        EXPECT_EQ(k.rs->m_State, PlayerStates::Animated);
        EXPECT_EQ(k.HitSounds(), 0);
    }
    Hero k;
    k.rs->OnCollisionEnter(k.Contact(c.object, Vector3(0, 0, -(c.threshold + 0.01f))));
    k.h.Frames(1);
    EXPECT_EQ(k.rs->m_State, PlayerStates::RagdollMode);
    // The body goes free one update later.
    EXPECT_NE(k.pc->m_state, PlayerState::Ragdoll);
    EXPECT_TRUE(k.Hips()->isKinematic);
    k.h.Frames(1);
    EXPECT_EQ(k.pc->m_state, PlayerState::Ragdoll);
    EXPECT_FALSE(k.Hips()->isKinematic);
    k.h.Frames(30);
    EXPECT_EQ(k.HitSounds(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ragdoll, RagdollThreshold,
    ::testing::Values(ThresholdCase{"Rotator", 4.0f}, ThresholdCase{"Wall", 14.0f},
                      ThresholdCase{"Crate", 15.0f}, ThresholdCase{"Plain", 18.0f}),
    [](const ::testing::TestParamInfo<ThresholdCase>& p) { return std::string(p.param.object); });

TEST(RagdollImpacts, ABallThrownHardKnocksOverAndAGentleOneDoesNot) {
    for (const float speed : {2.0f, 9.0f}) {
        Hero k;
        GameObject* ball = k.h.engine().CreateObject("Ball");
        ball->SetTag("Rotator");
        ball->transform().SetPosition(Vector3(0, 0.9f, 3.0f));
        ball->AddComponent<SphereCollider>()->radius = 0.3f;
        auto* body = ball->AddComponent<Rigidbody>();
        body->mass = 5.0f;
        body->useGravity = false;
        k.h.Frames(1);
        body->SetVelocity(Vector3(0, 0, -speed));
        k.h.Seconds(1.0f);
        EXPECT_EQ(k.rs->m_State != PlayerStates::Animated, speed > 4.0f) << "speed " << speed;
    }
}

namespace {

struct ThrowCase {
    const char* name;
    // Where the ball starts (beside the standing character's chest) and which way it flies.
    Vector3 from;
    Vector3 flight;
};

class RagdollKnockDirection : public ::testing::TestWithParam<ThrowCase> {};

}  // namespace

TEST_P(RagdollKnockDirection, ABallThrowsTheBodyAlongItsFlightAwayFromTheHit) {
    const ThrowCase& c = GetParam();
    Hero k;
    GameObject* ball = k.h.engine().CreateObject("Ball");
    ball->SetTag("Rotator");
    ball->transform().SetPosition(c.from);
    ball->AddComponent<SphereCollider>()->radius = 0.3f;
    auto* body = ball->AddComponent<Rigidbody>();
    body->mass = 5.0f;
    body->useGravity = false;
    k.h.Frames(1);
    body->SetVelocity(c.flight * 9.0f);
    std::vector<Vector3> before;
    for (const PartComponent& p : k.rs->m_Component) before.push_back(p.transform->position());
    // The ball has struck the root and the knock-down is decided; the root, still the solid
    // body, was shoved along the flight by the blow itself.
    ASSERT_TRUE(k.UntilState(PlayerStates::RagdollMode, 60));
    const float shoved = glm::dot(k.root->velocity(), c.flight);
    EXPECT_GT(shoved, 1.0f);
    // The limbs go free carrying the root's speed, and the knock adds to it along the
    // flight: every limb leaves faster than the root was going, none back toward the ball.
    ASSERT_TRUE(k.h.RunUntil([&] { return k.pc->m_state == PlayerState::Ragdoll; }, 2));
    for (const PartComponent& p : k.rs->m_Component) {
        if (p.transform == &k.rs->transform()) continue;
        EXPECT_GT(glm::dot(p.rigidbody->velocity(), c.flight), shoved + 0.5f)
            << p.transform->gameObject().name();
    }
    // Half a second on, the body lies thrown that way: the hips and the limbs on average.
    k.h.Seconds(0.5f);
    Vector3 moved(0.0f);
    for (size_t i = 0; i < before.size(); ++i) {
        const Vector3 d = k.rs->m_Component[i].transform->position() - before[i];
        moved += d;
        if (k.rs->m_Component[i].transform == k.rs->m_HipsTransform) {
            EXPECT_GT(glm::dot(d, c.flight), 1.0f) << "hips";
        }
    }
    moved /= static_cast<float>(before.size());
    EXPECT_GT(glm::dot(moved, c.flight), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Ragdoll, RagdollKnockDirection,
    ::testing::Values(ThrowCase{"FromBehindTowardPlusZ", Vector3(0, 0.9f, -3), Vector3(0, 0, 1)},
                      ThrowCase{"FromTheFrontTowardMinusZ", Vector3(0, 0.9f, 3), Vector3(0, 0, -1)},
                      ThrowCase{"FromTheLeftTowardPlusX", Vector3(-3, 0.9f, 0), Vector3(1, 0, 0)}),
    [](const ::testing::TestParamInfo<ThrowCase>& p) { return std::string(p.param.name); });

TEST(RagdollImpacts, DetectCollisionOffIgnoresImpactsButGotHitStillWorks) {
    Hero k;
    k.rs->DetectCollision = false;
    k.rs->OnCollisionEnter(k.Contact("Rotator", Vector3(0, 0, -50)));
    EXPECT_EQ(k.rs->HitSpeed, Vector3(0.0f));
    k.h.Frames(5);
    EXPECT_EQ(k.rs->m_State, PlayerStates::Animated);
    k.rs->GotHit();
    EXPECT_EQ(k.rs->m_State, PlayerStates::RagdollMode);
    EXPECT_FLOAT_EQ(k.rs->Timer, k.rs->WaitForGetUp);
    k.h.Frames(2);
    EXPECT_EQ(k.pc->m_state, PlayerState::Ragdoll);
    EXPECT_EQ(k.HitSounds(), 1);
}

TEST(RagdollImpacts, AWeakContactAfterAStrongOneCancelsIt) {
    Hero k;
    k.rs->OnCollisionEnter(k.Contact("Rotator", Vector3(0, 0, -20)));
    k.rs->OnCollisionEnter(k.Contact("Rotator", Vector3(0, 0, -1)));
    k.h.Frames(5);
    EXPECT_EQ(k.rs->m_State, PlayerStates::Animated);
    // The other way round it falls.
    k.rs->OnCollisionEnter(k.Contact("Rotator", Vector3(0, 0, -1)));
    k.rs->OnCollisionEnter(k.Contact("Rotator", Vector3(0, 0, -20)));
    k.h.Frames(1);
    EXPECT_EQ(k.rs->m_State, PlayerStates::RagdollMode);
}

TEST(RagdollImpacts, ImpactsDuringTheRagdollAreNotTaken) {
    Hero k;
    k.KnockOver(Vector3(0.0f));
    k.rs->OnCollisionEnter(k.Contact("Rotator", Vector3(0, 0, -50)));
    EXPECT_EQ(k.rs->HitSpeed, Vector3(0.0f));
}

TEST(RagdollBodies, AnimatedAndRagdollSwapWhoIsSolid) {
    Hero k;
    auto* anim = k.h.Find<Animator>("Hero");
    auto* rootCollider = k.h.Find<Collider>("Hero");
    ASSERT_EQ(k.rs->m_Component.size(), 13u);
    auto check = [&](bool animated) {
        EXPECT_EQ(anim->enabled(), animated);
        EXPECT_EQ(k.root->isKinematic, !animated);
        EXPECT_EQ(rootCollider->isTrigger, !animated);
        for (const PartComponent& p : k.rs->m_Component) {
            if (p.transform == &k.rs->transform()) continue;
            EXPECT_EQ(p.rigidbody->isKinematic, animated) << p.transform->gameObject().name();
            EXPECT_EQ(p.collider->isTrigger, animated) << p.transform->gameObject().name();
            EXPECT_TRUE(p.rigidbody->useGravity);
        }
    };
    check(true);
    k.KnockOver(Vector3(0.0f));
    k.h.Frames(1);
    check(false);
    // The limbs are held together: after a fall every limb is still near its parent.
    k.h.Seconds(1.0f);
    for (const PartComponent& p : k.rs->m_Component) {
        const Transform* parent = p.transform->parent();
        if (p.transform == &k.rs->transform() || !parent || parent == &k.rs->transform()) continue;
        EXPECT_LT(Math::Distance(p.transform->position(), parent->position()), 0.8f)
            << p.transform->gameObject().name();
    }
    // The root rides half a unit below the hips (as they were before the last step).
    const Vector3 hips = k.rs->m_HipsTransform->position();
    EXPECT_NEAR(k.rs->transform().position().y, hips.y - 0.5f, 0.02f);
    EXPECT_NEAR(k.rs->transform().position().x, hips.x, 0.02f);
}

// An animated character's limbs wait out of the physics world: nothing can meet them, so
// a hit lands on the root's capsule. Knocked over, the limbs enter the world; got up, they
// leave it again.
TEST(RagdollBodies, AnimatedLimbsAreOutOfTheWorldAndARagdollsAreIn) {
    Hero k;
    const uint32_t ragdollLayer = LayerMask::GetMask({"Ragdoll"});
    auto limbsInWorld = [&] {
        int n = 0;
        for (const PartComponent& p : k.rs->m_Component)
            if (p.transform != &k.rs->transform() && p.rigidbody->inWorld()) ++n;
        return n;
    };
    auto limbFound = [&] {
        return Physics::CheckSphere(k.rs->m_HipsTransform->position(), 0.2f, ragdollLayer,
                                    QueryTriggerInteraction::Collide);
    };
    EXPECT_EQ(limbsInWorld(), 0);
    EXPECT_FALSE(limbFound());
    EXPECT_TRUE(k.root->inWorld());

    // A ball thrown hard at the chest meets the root's capsule and knocks the character over.
    GameObject* ball = k.h.engine().CreateObject("Ball");
    ball->SetTag("Rotator");
    ball->transform().SetPosition(Vector3(0, 0.9f, 3.0f));
    ball->AddComponent<SphereCollider>()->radius = 0.3f;
    auto* body = ball->AddComponent<Rigidbody>();
    body->mass = 5.0f;
    body->useGravity = false;
    k.h.Frames(1);
    body->SetVelocity(Vector3(0, 0, -9.0f));
    ASSERT_TRUE(k.UntilState(PlayerStates::RagdollMode, 60));
    k.h.Frames(2);
    EXPECT_EQ(limbsInWorld(), static_cast<int>(k.rs->m_Component.size()) - 1);
    EXPECT_TRUE(limbFound());
    EXPECT_TRUE(k.root->inWorld());

    ASSERT_TRUE(k.UntilState(PlayerStates::Animated, 600));
    EXPECT_EQ(limbsInWorld(), 0);
    EXPECT_FALSE(limbFound());
    EXPECT_TRUE(k.root->inWorld());
}

TEST(RagdollBodies, ACharactersLimbsNeverMeetItsOwnRoot) {
    struct Heard : public Component {
        void OnTriggerEnter(Collider&) override { ++count; }
        void OnCollisionEnter(const Collision&) override {}
        int count = 0;
    };
    Hero k;
    std::vector<Heard*> ears;
    for (const PartComponent& p : k.rs->m_Component)
        if (p.transform != &k.rs->transform())
            ears.push_back(p.transform->gameObject().AddComponent<Heard>());
    k.h.Seconds(0.5f);
    for (Heard* e : ears) EXPECT_EQ(e->count, 0) << e->gameObject().name();
}

TEST(RagdollGetUp, TimerRunsOnlyWhileTheHipsAreSlowAndPausesWithoutReset) {
    Hero k;
    k.rs->mag = 0.5f;
    k.KnockOver(Vector3(0.0f));
    // Lying still for a while, then shoved along for half a second, then still again.
    int slowFrames = 0;
    bool shoved = false;
    float timerBeforeShove = 0.0f;
    for (int f = 0; f < 600 && k.rs->m_State == PlayerStates::RagdollMode; ++f) {
        const bool shoving = f >= 90 && f < 120;
        if (shoving) {
            if (!shoved) timerBeforeShove = k.rs->Timer;
            shoved = true;
            k.Hips()->SetVelocity(Vector3(3, 0, 0));
        }
        k.h.Frames(1);
        if (glm::length(k.Hips()->velocity()) < k.rs->mag) ++slowFrames;
        if (shoving) {
            EXPECT_FLOAT_EQ(k.rs->Timer, timerBeforeShove) << "frame " << f;
        }
    }
    ASSERT_TRUE(shoved);
    EXPECT_EQ(k.rs->m_State, PlayerStates::WaitStablePos);
    EXPECT_NEAR(slowFrames * kFrame, k.rs->WaitForGetUp, 1.5f * kFrame);
}

TEST(RagdollGetUp, ZeroMagNeverGetsUp) {
    Hero k;
    k.rs->mag = 0.0f;
    k.KnockOver(Vector3(0.0f));
    k.h.Seconds(5.0f);
    EXPECT_EQ(k.rs->m_State, PlayerStates::RagdollMode);
}

namespace {

struct FallCase {
    const char* name;
    // Impact velocity for a character facing +z.
    Vector3 hit;
    bool faceUp;
    const char* state;
};

class RagdollFall : public ::testing::TestWithParam<FallCase> {};

}  // namespace

TEST_P(RagdollFall, GetsUpWithTheRightClipAndTheRootAlongTheBody) {
    const FallCase& c = GetParam();
    for (const bool stepBetween : {true, false}) {
        SCOPED_TRACE(stepBetween ? "a physics step before the get-up"
                                 : "no physics step before it");
        Hero k;
        k.KnockOver(c.hit);
        ASSERT_TRUE(k.UntilState(PlayerStates::WaitStablePos, 600));
        // Frames outnumber physics steps, so sometimes none falls before the next
        // after-animation update: the get-up must come all the same.
        const float step = k.h.engine().clock().fixedDeltaTime;
        if (!stepBetween) k.h.engine().clock().fixedDeltaTime = 1000.0f;
        ASSERT_TRUE(k.UntilState(PlayerStates::RagdollToAnim, 5));
        k.h.engine().clock().fixedDeltaTime = step;
        EXPECT_EQ(k.rs->LieOnBack, c.faceUp);
        EXPECT_EQ(k.h.Find<Animator>("Hero")->GetCurrentStateName(0), c.state);
        // The body lies as it fell; the root faces from its head to its feet when face up.
        const Vector3 headToHips = Math::Normalize(k.rs->m_HipsTransform->position() -
                                                   k.Bone("Body/Hips/Spine/Chest/Head").position());
        Vector3 along = Vector3(headToHips.x, 0, headToHips.z);
        along = Math::Normalize(along) * (c.faceUp ? 1.0f : -1.0f);
        EXPECT_GT(glm::dot(k.rs->transform().forward(), along), 0.95f);
        EXPECT_NEAR(k.rs->transform().up().y, 1.0f, 1e-4f);

        // Half a second of blend, Grounded only at its end.
        int frames = 0;
        while (k.rs->m_State == PlayerStates::RagdollToAnim && frames < 100) {
            EXPECT_EQ(k.pc->m_state, PlayerState::Ragdoll) << "blend frame " << frames;
            k.h.Frames(1);
            ++frames;
        }
        EXPECT_EQ(frames, 30);
        EXPECT_EQ(k.rs->m_State, PlayerStates::Animated);
        EXPECT_EQ(k.pc->m_state, PlayerState::Grounded);
        // Back on its feet a little later, upright and on the floor.
        k.h.Seconds(1.5f);
        EXPECT_NEAR(k.root->position().y, 0.0f, 0.05f);
        EXPECT_GT(k.Bone("Body/Hips/Spine/Chest/Head").position().y, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Ragdoll, RagdollFall,
                         ::testing::Values(FallCase{"PushedBackLandsFaceUp", Vector3(0, 1, -6),
                                                    true, "GetUp.GetUpFromBack"},
                                           FallCase{"PushedForwardLandsFaceDown", Vector3(0, 1, 6),
                                                    false, "GetUp.GetUpFromBelly"}),
                         [](const ::testing::TestParamInfo<FallCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(RagdollGetUp, GotHitDuringTheBlendThrowsItBackWithAFullCountdown) {
    Hero k;
    k.KnockOver(Vector3(0, 1, -6));
    ASSERT_TRUE(k.UntilState(PlayerStates::RagdollToAnim, 600));
    k.h.Frames(10);
    ASSERT_EQ(k.rs->m_State, PlayerStates::RagdollToAnim);
    k.rs->GotHit();
    EXPECT_EQ(k.rs->m_State, PlayerStates::RagdollMode);
    EXPECT_FLOAT_EQ(k.rs->Timer, k.rs->WaitForGetUp);
    k.h.Frames(1);
    EXPECT_FALSE(k.Hips()->isKinematic);
    EXPECT_EQ(k.pc->m_state, PlayerState::Ragdoll);
    ASSERT_TRUE(k.UntilState(PlayerStates::Animated, 900));
}

namespace {

struct PoseCase {
    const char* name;
    // Hips rotation, degrees (pitch, yaw, roll); pitch 90 lays the front down.
    Vector3 euler;
    bool faceUp;
};

class RagdollLieTest : public ::testing::TestWithParam<PoseCase> {};

}  // namespace

TEST_P(RagdollLieTest, TellsFaceUpFromFaceDownWhateverTheHeading) {
    const PoseCase& c = GetParam();
    Hero k;
    k.h.Find<Animator>("Hero")->SetEnabled(false);
    k.rs->m_HipsTransform->SetRotation(Math::Euler(c.euler));
    EXPECT_EQ(k.rs->CheckIfLieOnBack(), c.faceUp);
}

INSTANTIATE_TEST_SUITE_P(Ragdoll, RagdollLieTest,
                         ::testing::Values(PoseCase{"FaceDown", {90, 0, 0}, false},
                                           PoseCase{"FaceUp", {-90, 0, 0}, true},
                                           PoseCase{"FaceDownTurned", {90, 130, 0}, false},
                                           PoseCase{"FaceUpTurned", {-90, 250, 0}, true},
                                           PoseCase{"FaceDownTurnedBack", {90, -100, 0}, false},
                                           PoseCase{"FaceUpTurnedBack", {-90, -40, 0}, true}),
                         [](const ::testing::TestParamInfo<PoseCase>& p) {
                             return std::string(p.param.name);
                         });
