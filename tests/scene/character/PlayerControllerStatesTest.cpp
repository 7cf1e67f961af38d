// The input gate, the ragdoll hand-over, headings written from outside, the jump effect and
// the skins characters put on at start.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "character/PlayerController.h"
#include "data/GameData.h"
#include "platform/physics/Physics.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/SceneHarness.h"

namespace {

// Shared fixture for the tests below: loads the course, looks up the hero's controller and body,
// and runs three frames so the character has started up before a test touches it. The load is
// checked with EXPECT because gtest's ASSERT macros return from the function and cannot be used in
// a constructor.
struct Hero {
    SceneHarness h;
    PlayerController* pc = nullptr;
    Rigidbody* body = nullptr;
    Hero() {
        EXPECT_TRUE(h.Load("character/Course.json"));
        pc = h.Find<PlayerController>("Hero");
        body = h.Find<Rigidbody>("Hero");
        h.Frames(3);
    }
};

// AIControl takes a direction, a jump request and a dive request. With the gate closed the
// direction must come to nothing, while the jump still starts, so z stays put even though the
// state changes to Jumping.
TEST(PlayerControllerGate, ClosedGateStopsWalkingButKeepsStoredRequests) {
    Hero k;
    k.pc->CanInput = false;
    k.pc->AIControl(Math::kForward, true, false);
    const float z = k.body->position().z;
    ASSERT_TRUE(k.h.RunUntil([&] { return k.pc->m_state == PlayerState::Jumping; }, 5));
    k.h.Seconds(0.5f);
    EXPECT_EQ(k.pc->MoveDirection, Vector3(0.0f));
    EXPECT_NEAR(k.body->position().z, z, 1e-3f);
}

// In Ragdoll the dependency is reversed: the heading is read from the body, so 130 degrees set on
// the body must reach currentYRotation and must not be turned back to the old heading.
TEST(PlayerControllerRagdoll, NoWalkingAndTheHeadingFollowsTheBody) {
    Hero k;
    k.pc->m_state = PlayerState::Ragdoll;
    k.pc->AIControl(Math::kForward, false, false);
    k.body->SetRotation(Math::Euler(0, 130, 0));
    const float z = k.body->position().z;
    k.h.Seconds(0.5f);
    EXPECT_NEAR(k.body->position().z, z, 1e-3f);
    EXPECT_NEAR(k.pc->currentYRotation, 130.0f, 0.01f);
    EXPECT_EQ(k.pc->momentum, Vector3(0.0f));
    EXPECT_NEAR(Math::Heading(k.body->rotation()), 130.0f, 0.01f);
}

TEST(PlayerControllerHeading, StandingStillKeepsItAndAWrittenHeadingShowsNextFrame) {
    Hero k;
    k.pc->AIControl(Vector3(0.0f), false, false);
    k.pc->currentYRotation = -90.0f;
    k.h.Frames(1);
    // Heading gives -90 as 270, the same direction, while the stored value below stays -90.
    EXPECT_NEAR(Math::Heading(k.pc->transform().rotation()), 270.0f, 0.01f);
    k.h.Frames(30);
    EXPECT_NEAR(k.pc->currentYRotation, -90.0f, 1e-4f);
}

TEST(PlayerControllerJump, StartSpawnsTheEffectForOneSecond) {
    Hero k;
    k.pc->JumpInput = true;
    ASSERT_TRUE(k.h.RunUntil([&] { return k.pc->m_state == PlayerState::Jumping; }, 5));
    // A held request would jump again on landing, and a second puff could still be there at the
    // check 1.1 seconds on.
    k.pc->JumpInput = false;
    GameObject* puff = k.h.Find("JumpPuff");
    ASSERT_NE(puff, nullptr);
    EXPECT_NEAR(Math::Angle(puff->transform().up(), Math::kUp), 0.0f, 0.5f);
    k.h.Seconds(1.1f);
    EXPECT_EQ(k.h.Find("JumpPuff"), nullptr);
}

TEST(PlayerControllerSkin, PlayerWearsTheSelectedSkinBotsARandomOneAuthoredStays) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("character/Skins.json"));
    GameData* data = h.Find<PlayerController>("Player")->data;
    ASSERT_NE(data, nullptr);
    ASSERT_GE(data->skins.size(), 4u);
    // Set before the first frame, since the skins are put on at start. Index 3 is why at least
    // four skins are required above.
    data->selectedskin = 3;
    Material* authored = h.Find<SkinnedMeshRenderer>("Dressed/Body")->materialAsset;
    h.Frames(1);
    EXPECT_EQ(h.Find<SkinnedMeshRenderer>("Player/Body")->materialAsset, data->skins[3].mat);
    EXPECT_EQ(h.Find<SkinnedMeshRenderer>("Dressed/Body")->materialAsset, authored);
    std::set<Material*> worn;
    for (const char* bot : {"Bots/B0/Body", "Bots/B1/Body", "Bots/B2/Body", "Bots/B3/Body"}) {
        Material* m = h.Find<SkinnedMeshRenderer>(bot)->materialAsset;
        bool isSkin = false;
        for (const SkinDetail& s : data->skins) isSkin = isSkin || s.mat == m;
        EXPECT_TRUE(isSkin) << bot;
        worn.insert(m);
    }
    EXPECT_GT(worn.size(), 1u);
}

}  // namespace
