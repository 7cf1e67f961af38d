// Trigger enter / stay / exit: who reports, in which order, and what stops a pair from
// meeting at all.

#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace {

// Events without the stays in between: "Enter Zone, Exit Zone".
std::vector<std::string> WithoutStays(const std::vector<std::string>& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.rfind("Stay", 0) != 0) out.push_back(e);
    return out;
}

using Events = std::vector<std::string>;

}  // namespace

TEST_F(PhysicsTest, BodyFallingThroughTriggerEntersStaysAndExitsOnce) {
    GameObject* zone = Make("Zone", Vector3(0.0f, 2.0f, 0.0f));
    Box(zone, Vector3(4.0f, 1.0f, 4.0f), true);
    auto* zoneLog = Record(zone);
    GameObject* ball = Make("Ball", Vector3(0.0f, 4.0f, 0.0f));
    Sphere(ball, 0.25f);
    Body(ball);
    auto* ballLog = Record(ball);

    Step(60);

    // The number of stays depends on how fast the ball falls, so the exact comparison leaves them
    // out and the loop below checks them by position.
    EXPECT_EQ(WithoutStays(ballLog->events), (Events{"Enter Zone", "Exit Zone"}));
    EXPECT_EQ(WithoutStays(zoneLog->events), (Events{"Enter Ball", "Exit Ball"}));
    // Stays fill every step between the two, and only those.
    ASSERT_GE(ballLog->events.size(), 3u);
    // The size assertion above ends the test on a short log, so front() and back() have something
    // to return.
    EXPECT_EQ(ballLog->events.front(), "Enter Zone");
    EXPECT_EQ(ballLog->events.back(), "Exit Zone");
    for (size_t i = 1; i + 1 < ballLog->events.size(); ++i)
        EXPECT_EQ(ballLog->events[i], "Stay Zone") << "event " << i;
    // Each side of the pair is told once per step, so the two logs are equally long.
    EXPECT_EQ(zoneLog->events.size(), ballLog->events.size());
    // The trigger did not slow the ball: it is in free fall after 1.2 s.
    EXPECT_LT(ball->transform().position().y, -2.0f);
}

// No dynamic body takes part here: a kinematic trigger against a collider without a Rigidbody must
// still report, to both objects.
TEST_F(PhysicsTest, KinematicTriggerMeetsStaticCollider) {
    GameObject* wall = Make("Wall", Vector3(3.0f, 0.0f, 0.0f));
    Box(wall, Vector3(1.0f, 2.0f, 2.0f));
    auto* wallLog = Record(wall);
    GameObject* probe = Make("Probe", Vector3(0.0f, 0.0f, 0.0f));
    Sphere(probe, 0.5f, true);
    Rigidbody* body = Body(probe, 1.0f, true);
    auto* probeLog = Record(probe);

    // Sweep the probe through the wall and out the other side, 0.1 per step.
    for (int i = 1; i <= 60; ++i) {
        // Each target is computed from i instead of being added up, so rounding does not build up
        // and the last one is 0.1 * 60 = 6. The probe overlaps the wall from about x = 2 to x = 4,
        // some 20 steps, well above the 5 stays asked for below.
        body->MovePosition(Vector3(0.1f * static_cast<float>(i), 0.0f, 0.0f));
        Step();
    }
    EXPECT_NEAR(probe->transform().position().x, 6.0f, 1e-4f);
    EXPECT_EQ(WithoutStays(probeLog->events), (Events{"Enter Wall", "Exit Wall"}));
    EXPECT_EQ(WithoutStays(wallLog->events), (Events{"Enter Probe", "Exit Probe"}));
    EXPECT_GT(probeLog->Count("Stay Wall"), 5);
}

// Which pairs report at all. Both colliders overlap from the start; gravity is off so
// nothing moves apart.
struct PairCase {
    // Becomes part of the generated test's name, so it has to be unique in the table and made of
    // letters and digits only.
    const char* name;
    enum Kind { Static, Dynamic, Kinematic } aKind, bKind;
    bool aTrigger, bTrigger;
    // What A hears about B after two steps ("" for nothing).
    const char* expected;
};

class PairKinds : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairKinds, ReportOnlyWhenABodyIsInvolved) {
    const PairCase& c = GetParam();
    world->SetGravity(Vector3(0.0f));
    // Static means that the object gets no Rigidbody at all; the other two kinds differ only in
    // the kinematic flag. The returned log is the one on the new object, so a hears about B and b
    // about A.
    auto make = [&](const char* name, PairCase::Kind kind, bool trigger, float x) {
        GameObject* go = Make(name, Vector3(x, 0.0f, 0.0f));
        Box(go, Vector3(1.0f), trigger);
        if (kind != PairCase::Static) Body(go, 1.0f, kind == PairCase::Kinematic);
        return Record(go);
    };
    auto* a = make("A", c.aKind, c.aTrigger, 0.0f);
    // Unit boxes 0.6 apart overlap by 0.4 along x from the first step on.
    auto* b = make("B", c.bKind, c.bTrigger, 0.6f);
    Step(2);
    if (std::string(c.expected).empty()) {
        // The message after << is evaluated only when the check fails, which means the list is not
        // empty, so front() is not called on an empty one.
        EXPECT_TRUE(a->events.empty()) << a->events.front();
        EXPECT_TRUE(b->events.empty()) << b->events.front();
    } else {
        ASSERT_FALSE(a->events.empty());
        // Only the first event is compared, since the second step may add a stay. "Enter" in the
        // table becomes "Enter B" for a and "Enter A" for b.
        EXPECT_EQ(a->events.front(), std::string(c.expected) + " B");
        ASSERT_FALSE(b->events.empty());
        EXPECT_EQ(b->events.front(), std::string(c.expected) + " A");
    }
}

// The rows follow two rules. A pair with a trigger reports as soon as one side has a Rigidbody,
// kinematic or not. A pair of solids reports only when one side is dynamic, so kinematic against
// static or kinematic stays silent.
INSTANTIATE_TEST_SUITE_P(
    Physics, PairKinds,
    ::testing::Values(
        PairCase{"StaticTriggerDynamicBody", PairCase::Static, PairCase::Dynamic, true, false,
                 "Enter"},
        PairCase{"StaticTriggerKinematicBody", PairCase::Static, PairCase::Kinematic, true, false,
                 "Enter"},
        PairCase{"KinematicTriggerStaticSolid", PairCase::Kinematic, PairCase::Static, true, false,
                 "Enter"},
        PairCase{"KinematicTriggerKinematicSolid", PairCase::Kinematic, PairCase::Kinematic, true,
                 false, "Enter"},
        PairCase{"DynamicTriggerStaticTrigger", PairCase::Dynamic, PairCase::Static, true, true,
                 "Enter"},
        PairCase{"StaticTriggerStaticSolid", PairCase::Static, PairCase::Static, true, false, ""},
        PairCase{"StaticTriggerStaticTrigger", PairCase::Static, PairCase::Static, true, true, ""},
        PairCase{"DynamicSolidStaticSolid", PairCase::Dynamic, PairCase::Static, false, false,
                 "Contact"},
        PairCase{"KinematicSolidStaticSolid", PairCase::Kinematic, PairCase::Static, false, false,
                 ""},
        PairCase{"KinematicSolidKinematicSolid", PairCase::Kinematic, PairCase::Kinematic, false,
                 false, ""}),
    [](const ::testing::TestParamInfo<PairCase>& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, LayerTableTurnsPairsOffAndBackOn) {
    Layers& layers = engine.layers();
    // Floor and zone both go on layer 9, so this one entry must silence a solid contact and a
    // trigger alike for the ghost on layer 8.
    layers.SetCollide(8, 9, false);
    GameObject* floor = Floor();
    floor->SetLayer(9);
    GameObject* zone = Make("Zone", Vector3(0.0f, 2.0f, 0.0f));
    zone->SetLayer(9);
    Box(zone, Vector3(4.0f, 1.0f, 4.0f), true);
    GameObject* ghost = Make("Ghost", Vector3(0.0f, 4.0f, 0.0f));
    ghost->SetLayer(8);
    Sphere(ghost, 0.25f);
    Body(ghost);
    auto* ghostLog = Record(ghost);

    Step(60);
    EXPECT_TRUE(ghostLog->events.empty()) << ghostLog->events.front();
    EXPECT_LT(ghost->transform().position().y, -1.0f) << "fell through the floor";

    // Back on: a second ball on the same layer lands on the floor and reports it.
    layers.SetCollide(8, 9, true);
    // At x = 5 the ball is clear of the zone, which reaches only to x = 2, so it meets just the
    // floor. It comes to rest with its centre one radius, 0.25, above the floor's top at y = 0.
    GameObject* ball = Make("Ball", Vector3(5.0f, 1.0f, 0.0f));
    ball->SetLayer(8);
    Sphere(ball, 0.25f);
    Body(ball);
    auto* ballLog = Record(ball);
    Step(60);
    EXPECT_EQ(ballLog->Count("Contact Floor"), 1);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.05f);
}

TEST_F(PhysicsTest, ChangingAnObjectsLayerRefiltersItsPairs) {
    engine.layers().SetCollide(0, 10, false);
    world->SetGravity(Vector3(0.0f));
    GameObject* zone = Make("Zone", Vector3(0.0f));
    Box(zone, Vector3(4.0f), true);
    GameObject* ball = Make("Ball", Vector3(0.0f));
    Sphere(ball);
    Body(ball);
    auto* log = Record(ball);
    Step(2);
    EXPECT_EQ(log->Count("Enter Zone"), 1);
    // Nothing moves, so the layer change alone ends the overlap. Unlike disabling the ball, it
    // does send an Exit, and going back to layer 0 sends a second Enter. The counts below cover
    // the whole log, hence 2 at the end.
    ball->SetLayer(10);
    Step(2);
    EXPECT_EQ(log->Count("Exit Zone"), 1);
    ball->SetLayer(0);
    Step(2);
    EXPECT_EQ(log->Count("Enter Zone"), 2);
}

TEST_F(PhysicsTest, EventsReachTheBodyObjectOfAChildCollider) {
    Floor();
    GameObject* cart = Make("Cart", Vector3(0.0f, 1.0f, 0.0f));
    Body(cart);
    auto* cartLog = Record(cart);
    // The cart has the Rigidbody but no collider, and the bumper the reverse. An event on the
    // bumper's collider must reach the logs of both objects.
    GameObject* bumper = Make("Bumper", Vector3(0.0f, 1.0f, 0.0f), cart);
    Box(bumper);
    auto* bumperLog = Record(bumper);
    GameObject* zone = Make("Zone", Vector3(0.0f, 0.25f, 0.0f));
    Box(zone, Vector3(3.0f, 0.5f, 3.0f), true);
    auto* zoneLog = Record(zone);

    Step(80);
    EXPECT_EQ(cartLog->Count("Contact Floor"), 1);
    EXPECT_EQ(bumperLog->Count("Contact Floor"), 1);
    EXPECT_EQ(cartLog->Count("Enter Zone"), 1);
    EXPECT_EQ(bumperLog->Count("Enter Zone"), 1);
    // The zone hears of the collider, not of the body's object.
    EXPECT_EQ(zoneLog->Count("Enter Bumper"), 1);
    EXPECT_EQ(zoneLog->Count("Enter Cart"), 0);
}

TEST_F(PhysicsTest, DisablingInsideATriggerSendsNoExitAndReEnablingEntersAgain) {
    world->SetGravity(Vector3(0.0f));
    GameObject* zone = Make("Zone", Vector3(0.0f));
    Box(zone, Vector3(4.0f), true);
    auto* zoneLog = Record(zone);
    GameObject* ball = Make("Ball", Vector3(0.0f));
    // The collider is kept because the test leaves the zone in two ways: first the whole object
    // goes inactive, then only this component is disabled. The ball stays in place throughout, so
    // each further Enter comes from switching something back on.
    SphereCollider* ballCollider = Sphere(ball);
    Body(ball);

    Step(3);
    EXPECT_EQ(WithoutStays(zoneLog->events), (Events{"Enter Ball"}));

    ball->SetActive(false);
    Step(3);
    ball->SetActive(true);
    Step(1);
    ballCollider->SetEnabled(false);
    Step(2);
    ballCollider->SetEnabled(true);
    Step(1);
    EXPECT_EQ(WithoutStays(zoneLog->events), (Events{"Enter Ball", "Enter Ball", "Enter Ball"}));
}

TEST_F(PhysicsTest, TriggersNeverPush) {
    GameObject* slab = Make("Slab", Vector3(0.0f, 0.0f, 0.0f));
    Box(slab, Vector3(10.0f, 0.5f, 10.0f), true);
    GameObject* crate = Make("Crate", Vector3(0.0f, 2.0f, 0.0f));
    Box(crate);
    Body(crate);
    // A slab that held the crate would keep it above y = 0, so a height below -1 can only mean
    // that it fell through.
    Step(50);
    EXPECT_LT(crate->transform().position().y, -1.0f);
}
