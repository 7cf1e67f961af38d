// Conveyor belts carry whoever stands on them: a grounded character moves by the belt's
// surface velocity on top of its own walking, so a belt against the runner slows it, one
// across pushes it sideways; off the belt, in the air or with the belt switched off nothing
// carries it.

#include <gtest/gtest.h>

#include <string>

#include "character/PlayerController.h"
#include "mechanics/ConveyorBelt.h"
#include "platform/core/GameObject.h"
#include "support/SceneHarness.h"

namespace {

struct Carry {
    const char* name;
    const char* character;
    Vector3 walk;
    // Horizontal velocity over a second of standing or walking, units per second.
    Vector3 expected;
};

const Carry kCarries[] = {
    {"a character standing on a belt rides along it at the belt's speed",
     "OnForward",
     {0, 0, 0},
     {0, 0, 2}},
    {"a runner walking against a belt makes only its own speed less the belt's",
     "OnBackward",
     {0, 0, 1},
     {0, 0, 3}},
    {"a belt laid across pushes a character standing on it sideways",
     "OnAcross",
     {0, 0, 0},
     {2, 0, 0}},
    {"a switched-off belt is still ground but carries nobody", "OnStopped", {0, 0, 0}, {0, 0, 0}},
    {"plain ground carries nobody: a walker there makes its own speed",
     "OnFloor",
     {0, 0, 1},
     {0, 0, 5}},
};

Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}

}  // namespace

TEST(ConveyorBelt, CarriesGroundedCharactersAtItsSurfaceVelocity) {
    for (const Carry& c : kCarries) {
        SCOPED_TRACE(c.name);
        SceneHarness h;
        ASSERT_TRUE(h.Load("mechanics/Belts.json"));
        h.Find<ConveyorBelt>("Stopped")->SetEnabled(false);
        auto* pc = h.Find<PlayerController>(c.character);
        ASSERT_NE(pc, nullptr);
        pc->AIControl(c.walk, false, false);
        h.Seconds(0.5f);
        ASSERT_EQ(pc->m_state, PlayerState::Grounded);
        const Vector3 from = pc->transform().position();
        h.Frames(60);
        const Vector3 moved = Flat(pc->transform().position() - from);
        EXPECT_NEAR(moved.x, c.expected.x, 0.15f);
        EXPECT_NEAR(moved.z, c.expected.z, 0.15f);
    }
}

TEST(ConveyorBelt, ACharacterCarriedToTheBeltsEndStepsOffAndStandsOnTheFloor) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("mechanics/Belts.json"));
    auto* pc = h.Find<PlayerController>("OnForward");
    // From z -2 to the belt's end at 4 takes three seconds at 2 units per second.
    h.Seconds(5.0f);
    const float z = pc->transform().position().z;
    EXPECT_GT(z, 3.9f);
    EXPECT_LT(z, 5.0f);
    h.Seconds(1.0f);
    EXPECT_NEAR(pc->transform().position().z, z, 0.02f) << "the floor does not carry it on";
    EXPECT_EQ(pc->groundVelocity, Vector3(0.0f));
}

TEST(ConveyorBelt, ACharacterInTheAirAboveABeltIsNotCarried) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("mechanics/Belts.json"));
    auto* pc = h.Find<PlayerController>("OnForward");
    pc->transform().SetPosition({0.0f, 4.0f, -2.0f});
    h.Frames(2);
    ASSERT_EQ(pc->m_state, PlayerState::Falling);
    while (pc->m_state == PlayerState::Falling && h.frames() < 120) {
        EXPECT_NEAR(pc->transform().position().z, -2.0f, 1e-3f);
        h.Frames(1);
    }
    EXPECT_EQ(pc->m_state, PlayerState::Grounded);
    h.Seconds(1.0f);
    EXPECT_GT(pc->transform().position().z, -0.5f) << "carried once it landed";
}
