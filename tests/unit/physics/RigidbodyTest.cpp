// Bodies: force modes, move-position, freezing, gravity, teleports, compound bodies and
// how colliders find their body.

#include <cmath>

#include "PhysicsFixture.h"

namespace {
// Has to equal the time one Step() advances, because expected values are computed from it: 25
// steps must come to 0.5 s for the gravity checks to hold.
constexpr float kDt = 0.02f;
}

class PhysicsBodyTest : public PhysicsTest {
protected:
    // With gravity off, a ball moves only by what the test does to it. Tests that need a fall
    // switch gravity back on before their first step.
    PhysicsBodyTest() { world->SetGravity(Vector3(0.0f)); }

    Rigidbody* Ball(const Vector3& at, float mass = 1.0f, bool kinematic = false) {
        GameObject* go = Make("Ball", at);
        Sphere(go);
        return Body(go, mass, kinematic);
    }
};

// One push along x on a fresh ball. Only the x velocity is compared, so a push on another axis
// would go unchecked.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    Vector3 push;
    // Velocity right after the call, and after one step.
    float atOnce;
    float afterStep;
};

class ForceModes : public PhysicsBodyTest, public ::testing::WithParamInterface<ForceCase> {};

// The reading before the second step separates the modes that change velocity inside the call from
// those that wait for the step. The last reading catches a force that is not cleared: Force gives
// 10 / 2 * 0.02 = 0.1 after one step and would show 0.2 after two.
TEST_P(ForceModes, ChangeVelocityAsDocumented) {
    const ForceCase& c = GetParam();
    Rigidbody* body = Ball(Vector3(0.0f), c.mass);
    Step();
    body->AddForce(c.push, c.mode);
    EXPECT_NEAR(body->velocity().x, c.atOnce, 1e-5f);
    Step();
    EXPECT_NEAR(body->velocity().x, c.afterStep, 1e-5f);
    Step();
    EXPECT_NEAR(body->velocity().x, c.afterStep, 1e-5f) << "a force lasts one step";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ForceModes,
    ::testing::Values(
        ForceCase{"ImpulseDividedByMass", ForceMode::Impulse, 2.0f, {10, 0, 0}, 5.0f, 5.0f},
        ForceCase{
            "VelocityChangeIgnoresMass", ForceMode::VelocityChange, 2.0f, {10, 0, 0}, 10.0f, 10.0f},
        ForceCase{"ForceOverOneStep", ForceMode::Force, 2.0f, {10, 0, 0}, 0.0f, 10.0f / 2 * kDt},
        ForceCase{"AccelerationOverOneStep",
                  ForceMode::Acceleration,
                  2.0f,
                  {10, 0, 0},
                  0.0f,
                  10.0f * kDt}),
    [](const ::testing::TestParamInfo<ForceCase>& p) { return std::string(p.param.name); });

TEST_F(PhysicsBodyTest, TorqueModes) {
    Rigidbody* a = Ball(Vector3(0.0f));
    Rigidbody* b = Ball(Vector3(5.0f, 0.0f, 0.0f));
    // Damping would pull the reading below 3 * 0.02 = 0.06, since b is only read after a step has
    // run.
    b->angularDrag = 0.0f;
    a->angularDrag = 0.0f;
    Step();
    a->AddTorque(Vector3(0.0f, 3.0f, 0.0f), ForceMode::VelocityChange);
    EXPECT_NEAR(a->angularVelocity().y, 3.0f, 1e-5f);
    b->AddTorque(Vector3(0.0f, 3.0f, 0.0f), ForceMode::Acceleration);
    Step();
    EXPECT_NEAR(b->angularVelocity().y, 3.0f * kDt, 1e-5f);
    // Relative torque turns about the body's own axes: a body rolled 90 degrees about z
    // spins about world -x when told to spin about its own y.
    Rigidbody* c = Ball(Vector3(-5.0f, 0.0f, 0.0f));
    c->angularDrag = 0.0f;
    // The step after this turn means the check does not depend on a transform edit reaching the
    // body at once.
    c->transform().SetRotation(Math::Euler(0.0f, 0.0f, 90.0f));
    Step();
    c->AddRelativeTorque(Vector3(0.0f, 2.0f, 0.0f), ForceMode::VelocityChange);
    EXPECT_NEAR(c->angularVelocity().x, -2.0f, 1e-4f);
    EXPECT_NEAR(c->angularVelocity().y, 0.0f, 1e-4f);
}

// A dynamic body is placed at the target, and its velocity must not be worked out from the jump:
// 10 units in one 0.02 s step would read as 500 units per second.
TEST_F(PhysicsBodyTest, MovePositionKeepsADynamicBodysVelocity) {
    Rigidbody* body = Ball(Vector3(0.0f));
    body->drag = 0.0f;
    body->SetVelocity(Vector3(5.0f, 0.0f, 0.0f));
    Step();
    body->MovePosition(Vector3(0.0f, 10.0f, 0.0f));
    Step();
    EXPECT_NEAR(body->velocity().x, 5.0f, 1e-5f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 1e-5f);
    // Put there, then moved on by one step of its own velocity.
    EXPECT_NEAR(body->transform().position().y, 10.0f, 1e-5f);
    // The first step had already carried the ball to x = 0.1. The move puts x back to 0 and the
    // step adds 0.1 again, so a move that ignored x would end at 0.2.
    EXPECT_NEAR(body->transform().position().x, 5.0f * kDt, 1e-4f);
}

// Position and rotation targets are both set before a single step, which must fulfil the two
// together. The extra steps at the end catch a leftover velocity, which would carry the body on by
// another (1, 2, 3) each step.
TEST_F(PhysicsBodyTest, MovePositionTakesAKinematicBodyThereByTheStep) {
    Rigidbody* body = Ball(Vector3(0.0f), 1.0f, true);
    Step();
    body->MovePosition(Vector3(1.0f, 2.0f, 3.0f));
    body->MoveRotation(Math::Euler(0.0f, 90.0f, 0.0f));
    Step();
    const Vector3 p = body->transform().position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
    EXPECT_NEAR(Math::Angle(body->transform().rotation(), Math::Euler(0.0f, 90.0f, 0.0f)), 0.0f,
                0.01f);
    EXPECT_NEAR(Math::Distance(body->position(), p), 0.0f, 1e-5f);
    // It stays there once no move is asked for.
    Step(3);
    EXPECT_NEAR(Math::Distance(body->transform().position(), p), 0.0f, 1e-5f);
}

// On a dynamic ball of mass 1 this impulse would give 100 units per second, or 20 units over the
// ten steps. The comparison is exact because nothing may write to the pose at all.
TEST_F(PhysicsBodyTest, KinematicBodiesIgnoreForcesAndGravity) {
    world->SetGravity(Vector3(0.0f, -9.81f, 0.0f));
    Rigidbody* body = Ball(Vector3(0.0f), 1.0f, true);
    body->AddForce(Vector3(100.0f, 0.0f, 0.0f), ForceMode::Impulse);
    Step(10);
    EXPECT_EQ(body->transform().position(), Vector3(0.0f));
}

TEST_F(PhysicsBodyTest, FreezingStopsTheFrozenAxesOnly) {
    world->SetGravity(Vector3(0.0f, -9.81f, 0.0f));
    Rigidbody* body = Ball(Vector3(0.0f, 5.0f, 0.0f));
    body->constraints =
        RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY;
    Step();
    body->AddTorque(Vector3(0.0f, 0.0f, 50.0f), ForceMode::Impulse);
    // The upward 5 and gravity both act on the frozen y axis, while the 2 along x is free and
    // covers about 2 * 0.2 = 0.4 in ten steps, hence the bound of 0.3 below.
    body->AddForce(Vector3(2.0f, 5.0f, 0.0f), ForceMode::VelocityChange);
    Step(10);
    EXPECT_EQ(body->angularVelocity(), Vector3(0.0f));
    EXPECT_NEAR(Math::Angle(body->transform().rotation(), Math::Identity()), 0.0f, 1e-3f);
    EXPECT_NEAR(body->transform().position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(body->velocity().x, 2.0f, 1e-4f);
    EXPECT_GT(body->transform().position().x, 0.3f);

    // Unfrozen, the same torque turns it and gravity pulls it.
    body->SetConstraints(RigidbodyConstraints::None);
    body->AddTorque(Vector3(0.0f, 0.0f, 50.0f), ForceMode::Impulse);
    Step(10);
    EXPECT_GT(std::fabs(body->angularVelocity().z), 1.0f);
    // Ten steps of free fall drop the ball by about 0.2, to roughly 4.8.
    EXPECT_LT(body->transform().position().y, 4.9f);
}

TEST_F(PhysicsBodyTest, GravityFlagAndFieldEditsApplyAtTheNextStep) {
    world->SetGravity(Vector3(0.0f, -9.81f, 0.0f));
    Rigidbody* floating = Ball(Vector3(0.0f, 5.0f, 0.0f));
    floating->useGravity = false;
    Rigidbody* falling = Ball(Vector3(3.0f, 5.0f, 0.0f));
    Step(25);
    EXPECT_NEAR(floating->transform().position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(falling->velocity().y, -9.81f * 0.5f, 0.01f);

    floating->SetUseGravity(true);
    Step(25);
    EXPECT_NEAR(floating->velocity().y, -9.81f * 0.5f, 0.01f);
    // The field itself, edited by game code.
    falling->useGravity = false;
    // Taken after 50 steps of falling, so it is near -9.81. Five more steps with gravity still on
    // would add almost 1 to the speed, far outside the tolerance.
    const float v = falling->velocity().y;
    Step(5);
    EXPECT_NEAR(falling->velocity().y, v, 1e-4f);
}

// Dividing by 1 + drag * dt gives 10 / 1.1 = 9.0909, whereas multiplying by 1 - drag * dt would
// give 9.0. The tolerance is tight enough to tell them apart. The division also never reverses the
// velocity, however large a positive drag is.
TEST_F(PhysicsBodyTest, DragSlowsByOneOverOnePlusDragTimesDt) {
    Rigidbody* body = Ball(Vector3(0.0f));
    body->drag = 5.0f;
    body->SetVelocity(Vector3(10.0f, 0.0f, 0.0f));
    Step();
    EXPECT_NEAR(body->velocity().x, 10.0f / (1.0f + 5.0f * kDt), 1e-4f);
}

TEST_F(PhysicsBodyTest, MovingTheTransformTeleportsAndKeepsVelocity) {
    Rigidbody* body = Ball(Vector3(0.0f));
    body->SetVelocity(Vector3(0.0f, 0.0f, 3.0f));
    Step();
    // The offset is added to the current position, so the z travelled in the first step is kept
    // and the later check expects two steps of it, 3 * 2 * 0.02 = 0.12.
    body->transform().SetPosition(body->transform().position() + Vector3(10.0f, 0.0f, 0.0f));
    Step();
    EXPECT_NEAR(body->transform().position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(body->velocity().z, 3.0f, 1e-3f);
    EXPECT_NEAR(body->transform().position().z, 3.0f * 2.0f * kDt, 1e-3f);
    // SetPosition moves the body at once, before any step.
    body->SetPosition(Vector3(-4.0f, 0.0f, 0.0f));
    EXPECT_NEAR(body->position().x, -4.0f, 1e-5f);
}

TEST_F(PhysicsBodyTest, SleepsWhenStillAndWakesWhenTouched) {
    world->SetGravity(Vector3(0.0f, -9.81f, 0.0f));
    Floor();
    Rigidbody* body = Ball(Vector3(0.0f, 0.5f, 0.0f));
    Step(200);
    EXPECT_TRUE(body->IsSleeping());
    body->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
    // Put back to sleep so that AddForce alone has to wake it, not the earlier WakeUp.
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    body->AddForce(Vector3(0.0f, 5.0f, 0.0f), ForceMode::VelocityChange);
    EXPECT_FALSE(body->IsSleeping());
    Step();
    // One step at 5 units per second lifts the ball by about 0.1, from 0.5 to just under 0.6. A
    // body that woke but lost the push would stay near 0.5.
    EXPECT_GT(body->transform().position().y, 0.55f);
}

// The children have no body of their own, so their colliders attach to the one on the parent, and
// do so before any step has run.
TEST_F(PhysicsBodyTest, ColliderOnChildObjectsMakeOneCompoundBody) {
    world->SetGravity(Vector3(0.0f, -9.81f, 0.0f));
    Floor();
    GameObject* cart = Make("Cart", Vector3(0.0f, 2.0f, 0.0f));
    Rigidbody* body = Body(cart, 2.0f);
    // A big box on the left, a small one on the right: the centre of mass leans left.
    GameObject* left = Make("Left", Vector3(-1.0f, 2.0f, 0.0f), cart);
    BoxCollider* lc = Box(left, Vector3(1.0f, 1.0f, 1.0f));
    GameObject* right = Make("Right", Vector3(1.0f, 2.0f, 0.0f), cart);
    BoxCollider* rc = Box(right, Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(lc->attachedRigidbody(), body);
    EXPECT_EQ(rc->attachedRigidbody(), body);
    // Each box is weighted by its volume: 1 on the left and 0.5 cubed = 0.125 on the right, giving
    // -0.875 / 1.125 = -0.778. That lies over the left box, which spans -1.5 to -0.5, so the cart
    // can stand on it without tipping.
    const float expectedX = (-1.0f * 1.0f + 1.0f * 0.125f) / 1.125f;
    EXPECT_NEAR(body->worldCenterOfMass().x, expectedX, 1e-4f);

    Step(150);
    // Both children rest on the floor and the object itself kept its place above them.
    EXPECT_NEAR(left->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(cart->transform().position().x, 0.0f, 0.05f);
    EXPECT_NEAR(Math::Distance(left->transform().position(), right->transform().position()), 2.0f,
                1e-4f);
}

TEST_F(PhysicsBodyTest, AddingOrRemovingABodyRehomesItsColliders) {
    world->SetGravity(Vector3(0.0f, -9.81f, 0.0f));
    GameObject* crate = Make("Crate", Vector3(0.0f, 5.0f, 0.0f));
    BoxCollider* collider = Box(crate);
    Step(5);
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    EXPECT_EQ(crate->transform().position().y, 5.0f);

    Rigidbody* body = Body(crate);
    EXPECT_EQ(collider->attachedRigidbody(), body);
    Step(5);
    // Updating velocity before position, five steps fall 9.81 * 0.02 * 0.02 * (1 + 2 + 3 + 4 + 5)
    // = 0.059, to 4.941. The textbook half g t squared gives only 0.049 and would just miss this
    // bound.
    EXPECT_LT(crate->transform().position().y, 4.95f);

    engine.Destroy(body);
    Step();
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    // Read after the step that follows Destroy, so only movement after the removal would fail the
    // comparison.
    const float y = crate->transform().position().y;
    Step(5);
    EXPECT_EQ(crate->transform().position().y, y);
    // Still in the world as a static collider.
    RaycastHit hit;
    EXPECT_TRUE(world->Raycast(Vector3(0.0f, 10.0f, 0.0f), Math::kDown, hit));
    EXPECT_EQ(hit.collider, collider);
}

// The hand is a child in the hierarchy but has its own body. It must fall 5.5 while the hips fall
// 2.5, and the parent's motion must not be added to it. The 4 units between them along x keep the
// hand from landing on the hips.
TEST_F(PhysicsBodyTest, NestedBodiesEachKeepTheirOwnPose) {
    world->SetGravity(Vector3(0.0f, -9.81f, 0.0f));
    Floor();
    GameObject* hips = Make("Hips", Vector3(0.0f, 3.0f, 0.0f));
    Box(hips);
    Body(hips);
    GameObject* hand = Make("Hand", Vector3(4.0f, 6.0f, 0.0f), hips);
    Box(hand);
    Body(hand);
    Step(120);
    EXPECT_NEAR(hips->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(hand->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(hand->transform().position().x, 4.0f, 0.03f);
}
