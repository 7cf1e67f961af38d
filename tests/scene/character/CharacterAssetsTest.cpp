#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/CharacterClips.h"
#include "character/PlayerController.h"
#include "character/SoftBody.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Template.h"
#include "support/SceneHarness.h"

TEST(CharacterClips, EveryClipIsRegisteredNonEmptyAndLoopsAsItShould) {
    for (const auto& c : CharacterClips::kClips) {
        const AnimationClip* clip = ClipLibrary::Find(c.name);
        ASSERT_NE(clip, nullptr) << c.name << " among " << ClipLibrary::Names();
        EXPECT_FALSE(clip->curves.empty()) << c.name;
        EXPECT_GT(clip->length, 0.0f) << c.name;
        EXPECT_EQ(clip->loop, c.loops) << c.name;
    }
}

TEST(CharacterClips, LoopingClipsEndWhereTheyStart) {
    // A seam in a loop shows as a pop once per cycle.
    for (const auto& c : CharacterClips::kClips) {
        if (!c.loops) continue;
        const AnimationClip* clip = ClipLibrary::Find(c.name);
        ASSERT_NE(clip, nullptr);
        for (const AnimationCurve& curve : clip->curves) {
            const Vector4 a = curve.Sample(0.0f);
            const Vector4 b = curve.Sample(clip->length);
            // Rotations may come back on the other hemisphere: q and -q are one rotation.
            const float d = std::min(glm::length(a - b), glm::length(a + b));
            EXPECT_LT(d, 1e-3f) << c.name << " " << curve.path;
        }
    }
}

TEST(CharacterTemplate, EveryClipPathNamesAnObjectOfTheCharacter) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("camera/CharacterStand.json"));
    GameObject* player = h.Find("Player");
    ASSERT_NE(player, nullptr);
    for (const auto& c : CharacterClips::kClips) {
        const AnimationClip* clip = ClipLibrary::Find(c.name);
        ASSERT_NE(clip, nullptr);
        for (const AnimationCurve& curve : clip->curves)
            EXPECT_NE(player->transform().Find(curve.path), nullptr) << c.name << " " << curve.path;
    }
}

TEST(CharacterTemplate, InstantiatesWithBodyLimbsReadyForARagdoll) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("camera/CharacterStand.json"));
    GameObject* player = h.Find("Player");
    ASSERT_NE(player, nullptr);
    auto* body = player->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeRotation);
    EXPECT_NE(player->GetComponent<Animator>(), nullptr);
    EXPECT_NE(h.Find("Player/GrabPoint"), nullptr);

    const int ragdoll = LayerMask::NameToLayer("Ragdoll");
    const char* limbs[] = {
        "Body/Hips",
        "Body/Hips/Spine",
        "Body/Hips/Spine/Chest",
        "Body/Hips/Spine/Chest/Head",
        "Body/Hips/Spine/Chest/LeftUpperArm",
        "Body/Hips/Spine/Chest/LeftUpperArm/LeftLowerArm",
        "Body/Hips/Spine/Chest/RightUpperArm",
        "Body/Hips/Spine/Chest/RightUpperArm/RightLowerArm",
        "Body/Hips/LeftUpperLeg",
        "Body/Hips/LeftUpperLeg/LeftLowerLeg",
        "Body/Hips/RightUpperLeg",
        "Body/Hips/RightUpperLeg/RightLowerLeg",
    };
    for (const char* path : limbs) {
        Transform* t = player->transform().Find(path);
        ASSERT_NE(t, nullptr) << path;
        GameObject& limb = t->gameObject();
        EXPECT_EQ(limb.layer(), ragdoll) << path;
        auto* rb = limb.GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr) << path;
        EXPECT_TRUE(rb->isKinematic) << path;
        auto* col = limb.GetComponent<Collider>();
        ASSERT_NE(col, nullptr) << path;
        EXPECT_TRUE(col->isTrigger) << path;
    }
    // The limbs are triggers: the character stands on its own capsule, not on its feet.
    h.Seconds(1.0f);
    EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);
}

TEST(CharacterController, ParametersDriveTheStatesTheCharacterUses) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("camera/CharacterStand.json"));
    auto* anim = h.Find<Animator>("Player");
    ASSERT_NE(anim, nullptr);
    // The parameters are set by hand here; the controller would set them every frame.
    h.Find<PlayerController>("Player")->SetEnabled(false);
    h.Frames(1);
    EXPECT_EQ(anim->GetCurrentStateName(0), "Move");
    ASSERT_EQ(anim->layerCount(), 2);

    // Walking off a ledge falls; landing comes back to the idle/run blend.
    anim->SetBool("IsGrounded", false);
    h.Seconds(0.5f);
    EXPECT_EQ(anim->GetCurrentStateName(0), "Falling");
    anim->SetBool("IsGrounded", true);
    h.Seconds(0.5f);
    EXPECT_EQ(anim->GetCurrentStateName(0), "Move");

    // The controller cross-fades into Jump; the jump ends in a fall while airborne.
    anim->SetBool("IsGrounded", false);
    anim->CrossFade("Jump", 0.01f);
    h.Frames(2);
    EXPECT_EQ(anim->GetCurrentStateName(0), "Jump");
    h.Seconds(1.0f);
    EXPECT_EQ(anim->GetCurrentStateName(0), "Falling");

    // A dive holds until the character is grounded and the dive is over.
    anim->SetBool("InDive", true);
    anim->CrossFade("Dive", 0.01f);
    h.Frames(2);
    anim->SetBool("IsGrounded", true);
    h.Seconds(0.5f);
    EXPECT_EQ(anim->GetCurrentStateName(0), "Dive");
    anim->SetBool("InDive", false);
    h.Seconds(0.5f);
    EXPECT_EQ(anim->GetCurrentStateName(0), "Move");

    // Both get-ups play through and hand back to the blend.
    for (const char* getUp : {"GetUp.GetUpFromBelly", "GetUp.GetUpFromBack"}) {
        anim->Play(getUp, 0);
        h.Frames(1);
        EXPECT_EQ(anim->GetCurrentStateName(0), getUp);
        h.Seconds(2.0f);
        EXPECT_EQ(anim->GetCurrentStateName(0), "Move") << getUp;
    }
}

TEST(CharacterController, GrabLayerPutsOnlyTheArmsForward) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("camera/CharacterStand.json"));
    auto* anim = h.Find<Animator>("Player");
    GameObject* player = h.Find("Player");
    ASSERT_NE(anim, nullptr);
    Transform* arm = player->transform().Find("Body/Hips/Spine/Chest/LeftUpperArm");
    Transform* leg = player->transform().Find("Body/Hips/LeftUpperLeg");
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(leg, nullptr);
    // The grab layer's weight is set by hand here; the controller would set it every frame.
    h.Find<PlayerController>("Player")->SetEnabled(false);
    h.Frames(2);
    const Quaternion legBefore = leg->localRotation();
    anim->SetLayerWeight(1, 1.0f);
    h.Frames(2);
    // The upper arm points forward: its down axis turns to +z.
    const Vector3 armDown = arm->localRotation() * Math::kDown;
    EXPECT_GT(armDown.z, 0.9f);
    EXPECT_LT(Math::Angle(leg->localRotation(), legBefore), 1.0f);
}

TEST(SoftBody, LeansBackOnAStartAndSettlesAtRest) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("camera/SoftBodyRig.json"));
    GameObject* blob = h.Find("Blob");
    Transform* body = blob->transform().Find("Body");
    ASSERT_NE(body, nullptr);
    h.Frames(3);
    // A sudden run forward: the soft body lags, its top tipping back.
    float minPitch = 0.0f;
    for (int i = 0; i < 10; ++i) {
        blob->transform().Translate({0.0f, 0.0f, 0.1f * (i + 1)});
        h.Frames(1);
        const Vector3 up = body->localRotation() * Math::kUp;
        minPitch = std::min(minPitch, up.z);
    }
    EXPECT_LT(minPitch, -0.02f);
    // Standing still again, the spring dies down to the rest pose.
    h.Seconds(3.0f);
    EXPECT_LT(Math::Angle(body->localRotation(), Math::Identity()), 0.5f);
    EXPECT_NEAR(body->localScale().y, 1.0f, 0.01f);
}

// A landing squashes the character as drawn; the body the limbs hang from keeps its scale,
// so their colliders keep their size, and no body is built anew for it.
TEST(SoftBody, SquashIsDrawnAndNoColliderChangesSize) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("camera/CharacterStand.json"));
    GameObject* player = h.Find("Player");
    auto* skin = h.Find<SkinnedMeshRenderer>("Player");
    auto* soft = h.Find<SoftBody>("Player");
    auto* world = h.engine().Module<PhysicsWorld>();
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(soft, nullptr);
    Transform* body = player->transform().Find("Body");
    ASSERT_NE(body, nullptr);
    h.Frames(5);
    // Dropped from a metre up.
    player->transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    h.Frames(2);
    const long long builds = world->bodyBuilds();
    float deepest = 1.0f;
    bool drawnSquashed = false;
    for (int f = 0; f < 90; ++f) {
        h.Frames(1);
        deepest = std::min(deepest, soft->squashScale().y);
        drawnSquashed = drawnSquashed || skin->drawDeformed();
        // The limbs hang from the body: its scale is theirs.
        ASSERT_EQ(body->localScale(), Vector3(1.0f)) << "frame " << f;
    }
    EXPECT_LT(deepest, 0.97f) << "the landing squashes the body";
    EXPECT_TRUE(drawnSquashed);
    EXPECT_EQ(world->bodyBuilds(), builds);
}

TEST(SandboxScene, LoadsWithFourCharactersAndTheCameraOnThePlayer) {
    SceneHarness h;
    ASSERT_TRUE(h.LoadIndex(20));
    for (const char* name : {"Player", "Bot1", "Bot2", "Bot3"})
        EXPECT_NE(h.Find<Animator>(name), nullptr) << name;
    h.Seconds(1.0f);
    GameObject* camera = h.Find("MainCamera");
    GameObject* point = h.Find("Player/CameraPoint");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(point, nullptr);
    // Orbiting at the offset's distance, looking over the player's shoulder from behind.
    EXPECT_NEAR(glm::distance(camera->transform().position(), point->transform().position()),
                glm::length(Vector3(0.0f, 1.6f, -5.5f)), 1e-3f);
    EXPECT_LT(camera->transform().position().z, point->transform().position().z);
}

TEST(CharacterTemplate, JumpEffectBurstsOnceAndStops) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("camera/CharacterStand.json"));
    std::string error;
    const Template* effect = h.files().GetTemplate("templates/JumpEffect.json", error);
    ASSERT_NE(effect, nullptr) << error;
    GameObject* puff = Instantiate(*effect, Vector3(0, 0, 0), Math::Identity());
    ASSERT_NE(puff, nullptr);
    auto* particles = puff->GetComponent<ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    h.Frames(2);
    EXPECT_GT(particles->particleCount(), 0);
    h.Seconds(1.5f);
    EXPECT_EQ(particles->particleCount(), 0) << "a jump puff must not keep emitting";
}
