// What characters feel from the turning obstacles. A turner with a kinematic body turns
// through the physics step, child colliders and all, so a character standing on a drum is
// carried along its surface, and a bar sweeping into a character hits it at the bar's own
// speed where it strikes: fast enough, past the "Rotator" threshold of the game data, and the
// character falls into its ragdoll; slowly, and it is only pushed aside.

#include <gtest/gtest.h>

#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "mechanics/JumpClubTrigger.h"
#include "mechanics/LimtedRotater.h"
#include "mechanics/RollOutRotater.h"
#include "mechanics/Rotater.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "ragdoll/RagdollSystem.h"
#include "support/SceneHarness.h"

namespace {

struct Yard {
    SceneHarness h;
    GameManager* level = nullptr;
    Yard() {
        EXPECT_TRUE(h.Load("mechanics/TurningPush.json"));
        level = h.Find<GameManager>("Level");
        EXPECT_NE(level, nullptr);
        // The characters stand where they are put.
        for (const char* name : {"Rider", "FastTarget", "SlowTarget"})
            h.Find<PlayerController>(name)->CanInput = false;
    }
    void Play() { level->GameStart = true; }
};

TEST(TurningTemplates, EachTurnsOneKinematicBodyWithItsChildCollidersTaggedForTheImpactTable) {
    Yard y;
    struct Case {
        const char* name;
        const char* tag;
    };
    for (const Case c : {Case{"Drum", "Drum"}, Case{"FastBar", "Rotator"}, Case{"Arm", "Rotator"},
                         Case{"Club", "Rotator"}}) {
        SCOPED_TRACE(c.name);
        GameObject* root = y.h.Find(c.name);
        ASSERT_NE(root, nullptr);
        auto* body = root->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic);
        // Every solid collider of the template belongs to the root's body and wears its tag.
        std::vector<Collider*> colliders;
        root->GetComponentsInChildren(colliders);
        ASSERT_FALSE(colliders.empty());
        for (Collider* col : colliders) {
            if (col->isTrigger) continue;
            EXPECT_EQ(col->attachedRigidbody(), body) << col->gameObject().name();
            EXPECT_EQ(col->gameObject().tag(), c.tag) << col->gameObject().name();
        }
    }
    // The club's cue follows the club's own spinner.
    auto* cue = y.h.Find<JumpClubTrigger>("Club/Cue");
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(cue->rot, y.h.Find<RollOutRotater>("Club"));
    EXPECT_NE(y.h.Find<LimtedRotater>("Arm"), nullptr);
}

TEST(TurningTemplates, TheWholeBodyTurnsChildCollidersIncluded) {
    Yard y;
    y.Play();
    y.h.Seconds(0.25f);
    // 240 degrees a second: the bar's collider is a quarter second's turn round, about y.
    const Transform& bar = y.h.Find("FastBar/Bar")->transform();
    const float heading = Math::Heading(bar.right());
    EXPECT_NEAR(heading, 90.0f + 60.0f, 6.0f);
    auto* box = y.h.Find("FastBar/Bar")->GetComponent<Collider>();
    ASSERT_NE(box, nullptr);
    // The collider's world box is the turned bar's, not the one it started with (8 along x).
    const Bounds b = box->bounds();
    EXPECT_GT(b.extents.z, 2.5f);
}

TEST(TurningObstacles, ACharacterStandingOnATurningDrumIsCarriedAlongItsSurface) {
    Yard y;
    const Transform& rider = y.h.Find("Rider")->transform();
    // Before play the drum stands still and so does the rider.
    y.h.Seconds(1.0f);
    const Vector3 before = rider.position();
    EXPECT_NEAR(before.z, 0.0f, 0.05f);
    y.Play();
    y.h.Seconds(1.5f);
    // The drum turns about x, its top moving toward +z at about half a unit a second.
    EXPECT_GT(rider.position().z - before.z, 0.25f);
}

TEST(TurningObstacles, ABarSweepingAtSpeedKnocksACharacterIntoItsRagdoll) {
    Yard y;
    auto* ragdoll = y.h.Find<RagdollSystem>("FastTarget");
    ASSERT_NE(ragdoll, nullptr);
    y.h.Seconds(0.5f);
    ASSERT_EQ(ragdoll->m_State, PlayerStates::Animated);
    y.Play();
    // About 12 units a second where it strikes, three units out: past the threshold of 4.
    EXPECT_TRUE(y.h.RunUntil([&] { return ragdoll->m_State == PlayerStates::RagdollMode; }, 60));
}

TEST(TurningObstacles, ASlowBarOnlyPushesACharacterAside) {
    Yard y;
    auto* ragdoll = y.h.Find<RagdollSystem>("SlowTarget");
    ASSERT_NE(ragdoll, nullptr);
    const Transform& target = y.h.Find("SlowTarget")->transform();
    y.h.Seconds(0.5f);
    const Vector3 before = target.position();
    y.Play();
    // About one unit a second where it strikes: the character is shoved along, upright.
    for (int f = 0; f < 150; ++f) {
        y.h.Frames(1);
        ASSERT_EQ(ragdoll->m_State, PlayerStates::Animated) << "frame " << f;
    }
    EXPECT_LT(target.position().z - before.z, -0.3f);
}

}  // namespace
