// A kinematic body turned by MoveRotation sweeps through the step like one that is moved: it
// pushes what it meets, and the contact's relative velocity is that of the point that strikes
// (a turning bar hits harder at its tip than near its hub).

#include <cmath>

#include "PhysicsFixture.h"

namespace {

struct TurnCase {
    // Distance of the ball from the bar's axis, units.
    float reach;
    // The bar's turn per physics step (0.02 s), degrees.
    float degreesPerStep;
};

}  // namespace

class KinematicTurn : public PhysicsTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(KinematicTurn, ATurningBarHitsWithTheSpeedOfThePointThatStrikesAndPushesAlong) {
    const TurnCase c = GetParam();
    world->SetGravity(Vector3(0.0f));
    GameObject* bar = Make("Bar", Vector3(0.0f));
    Box(bar, Vector3(6.0f, 0.4f, 0.4f));
    Rigidbody* kb = Body(bar, 10.0f, true);
    // A positive yaw turns the +x arm toward -z, into the ball.
    GameObject* ball = Make("Ball", Vector3(c.reach, 0.0f, -0.8f));
    Sphere(ball, 0.25f);
    Rigidbody* bb = Body(ball);
    auto* log = Record(ball);
    float angle = 0.0f;
    const auto turn = [&] {
        angle += c.degreesPerStep;
        kb->MoveRotation(Math::Euler(0.0f, angle, 0.0f));
        Step();
    };
    for (int i = 0; i < 200 && log->collisions.empty(); ++i) turn();
    ASSERT_EQ(log->Count("Contact Bar"), 1);
    const Collision& hit = log->collisions.front();
    ASSERT_GE(hit.contactCount, 1);
    const Vector3 p = hit.contacts[0].point;
    const float radius = std::sqrt(p.x * p.x + p.z * p.z);
    const float speed = c.degreesPerStep * Math::kDeg2Rad / 0.02f * radius;
    // The ball stood still; the bar's point came at it along -z.
    EXPECT_NEAR(Math::Magnitude(hit.relativeVelocity), speed, 0.05f * speed);
    EXPECT_GT(hit.relativeVelocity.z, 0.9f * speed);
    EXPECT_NEAR(hit.relativeVelocity.y, 0.0f, 1e-3f);
    // And the bar pushes it along.
    turn();
    turn();
    EXPECT_LT(bb->velocity().z, -0.5f * speed);
}

INSTANTIATE_TEST_SUITE_P(PhysicsTest, KinematicTurn,
                         ::testing::Values(TurnCase{2.5f, 3.6f}, TurnCase{1.2f, 3.6f},
                                           TurnCase{2.5f, 0.6f}));

TEST_F(PhysicsTest, AKinematicBodyMovedWithoutTurningStillHitsWithItsMoveAlone) {
    world->SetGravity(Vector3(0.0f));
    GameObject* pusher = Make("Pusher", Vector3(-2.0f, 0.0f, 0.0f));
    Box(pusher, Vector3(1.0f, 3.0f, 3.0f));
    Rigidbody* kb = Body(pusher, 1.0f, true);
    // Off the pusher's centre line: a turn would add to the velocity here, a slide does not.
    GameObject* ball = Make("Ball", Vector3(0.0f, 1.0f, 1.0f));
    Sphere(ball, 0.25f);
    Body(ball);
    auto* log = Record(ball);
    for (int i = 1; i <= 40 && log->collisions.empty(); ++i) {
        kb->MovePosition(Vector3(-2.0f + 0.1f * static_cast<float>(i), 0.0f, 0.0f));
        kb->MoveRotation(Math::Identity());
        Step();
    }
    ASSERT_EQ(log->Count("Contact Pusher"), 1);
    EXPECT_NEAR(log->collisions[0].relativeVelocity.x, -5.0f, 1e-3f);
    EXPECT_NEAR(log->collisions[0].relativeVelocity.y, 0.0f, 1e-3f);
    EXPECT_NEAR(log->collisions[0].relativeVelocity.z, 0.0f, 1e-3f);
}
