// OnCollisionEnter: once per touch, with the velocity the bodies had before the impact and
// contact normals that point at the receiving side.

#include <cmath>

#include "PhysicsFixture.h"

TEST_F(PhysicsTest, DroppedBoxReportsOneContactWithItsImpactVelocity) {
    GameObject* floor = Floor();
    auto* floorLog = Record(floor);
    const float drop = 2.0f;  // from the box's underside to the floor
    // The crate is 1 high, so its centre starts half a unit above its underside.
    GameObject* crate = Make("Crate", Vector3(0.0f, drop + 0.5f, 0.0f));
    BoxCollider* crateCollider = Box(crate);
    Rigidbody* body = Body(crate, 3.0f);
    auto* crateLog = Record(crate);

    // 2.4 s at 0.02 s a step; the fall takes about 0.64 s, which leaves time to settle and would
    // expose a repeated event.
    Step(120);

    ASSERT_EQ(crateLog->Count("Contact Floor"), 1);
    ASSERT_EQ(floorLog->Count("Contact Crate"), 1);
    // Free fall from rest: v = sqrt(2 * g * h), about 6.26 m/s here.
    const float expected = std::sqrt(2.0f * 9.81f * drop);
    // The contact is found within a step of the surfaces meeting: one step of gravity and of
    // travel either way.
    const float slack = 9.81f * 0.02f + 0.1f;

    const Collision& onCrate = crateLog->collisions.at(0);
    // Relative velocity is the receiver's own minus the other's, so the falling crate reads about
    // -6.26 and the floor, below, the same speed upward.
    EXPECT_NEAR(onCrate.relativeVelocity.y, -expected, slack);
    EXPECT_NEAR(onCrate.relativeVelocity.x, 0.0f, 1e-3f);
    EXPECT_EQ(onCrate.collider->gameObject().name(), "Floor");
    // The floor has no Rigidbody, so this is null while collider and gameObject still name it.
    EXPECT_EQ(onCrate.rigidbody, nullptr);
    EXPECT_EQ(onCrate.gameObject, floor);
    ASSERT_GE(onCrate.contactCount, 1);
    ASSERT_LE(onCrate.contactCount, Collision::kMaxContacts);
    for (const ContactPoint& p : onCrate.Contacts()) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "from the floor toward the crate";
        EXPECT_NEAR(p.point.y, 0.0f, 0.2f);
        // Each side gets the contact from its own point of view: thisCollider belongs to the
        // receiver, and the normal flips sign in the floor's copy.
        EXPECT_EQ(p.thisCollider, crateCollider);
        EXPECT_EQ(p.otherCollider, onCrate.collider);
    }

    const Collision& onFloor = floorLog->collisions.at(0);
    EXPECT_NEAR(onFloor.relativeVelocity.y, expected, slack);
    EXPECT_EQ(onFloor.rigidbody, body);
    EXPECT_EQ(onFloor.collider, crateCollider);
    for (const ContactPoint& p : onFloor.Contacts()) EXPECT_NEAR(p.normal.y, -1.0f, 1e-3f);

    // At rest on the floor.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, ContactBeginsOncePerTouch) {
    Floor();
    GameObject* crate = Make("Crate", Vector3(0.0f, 1.0f, 0.0f));
    Box(crate);
    Body(crate);
    auto* log = Record(crate);

    // Resting contact lasts many steps, yet the count must stay at 1.
    Step(150);  // lands, settles, sleeps
    EXPECT_EQ(log->Count("Contact Floor"), 1);

    // Lifted by game code (a teleport) and dropped again: a new touch.
    crate->transform().SetPosition(Vector3(0.0f, 2.0f, 0.0f));
    // The underside falls 1.5 in about 0.55 s, well inside these 2 s. The log is never cleared, so
    // the second landing brings the count to 2.
    Step(100);
    EXPECT_EQ(log->Count("Contact Floor"), 2);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, BodiesHitEachOtherWithOpposedRelativeVelocities) {
    world->SetGravity(Vector3(0.0f));
    GameObject* left = Make("Left", Vector3(-2.0f, 0.0f, 0.0f));
    Sphere(left);
    Rigidbody* lb = Body(left);
    auto* leftLog = Record(left);
    GameObject* right = Make("Right", Vector3(2.0f, 0.0f, 0.0f));
    Sphere(right);
    Rigidbody* rb = Body(right);
    auto* rightLog = Record(right);
    lb->SetVelocity(Vector3(4.0f, 0.0f, 0.0f));
    rb->SetVelocity(Vector3(-2.0f, 0.0f, 0.0f));

    // The surfaces start 4 - 2 * 0.5 = 3 apart and close at 6 m/s, so they meet after about 0.5 s,
    // or 25 steps.
    Step(60);
    ASSERT_EQ(leftLog->Count("Contact Right"), 1);
    ASSERT_EQ(rightLog->Count("Contact Left"), 1);
    // Own velocity minus the other's: 4 - (-2) = 6 for the left ball, -2 - 4 = -6 for the right.
    EXPECT_NEAR(leftLog->collisions[0].relativeVelocity.x, 6.0f, 1e-3f);
    EXPECT_NEAR(rightLog->collisions[0].relativeVelocity.x, -6.0f, 1e-3f);
    EXPECT_EQ(leftLog->collisions[0].rigidbody, rb);
    EXPECT_NEAR(leftLog->collisions[0].contacts[0].normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(rightLog->collisions[0].contacts[0].normal.x, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodyPushesWithTheVelocityOfItsMove) {
    world->SetGravity(Vector3(0.0f));
    GameObject* pusher = Make("Pusher", Vector3(-2.0f, 0.0f, 0.0f));
    Box(pusher);
    Rigidbody* kb = Body(pusher, 1.0f, true);
    GameObject* ball = Make("Ball", Vector3(0.0f));
    Sphere(ball);
    Rigidbody* bb = Body(ball);
    auto* ballLog = Record(ball);

    for (int i = 1; i <= 40; ++i) {
        // Set before each step, so that step has a move to derive a velocity from. The faces meet
        // near i = 10, with the pusher's centre at -1.
        kb->MovePosition(Vector3(-2.0f + 0.1f * static_cast<float>(i), 0.0f, 0.0f));
        Step();
    }
    ASSERT_EQ(ballLog->Count("Contact Pusher"), 1);
    // 0.1 per 0.02 s step: 5 m/s toward the ball.
    EXPECT_NEAR(ballLog->collisions[0].relativeVelocity.x, -5.0f, 1e-3f);
    // Without gravity and starting at rest, the ball can have got this speed only from the pusher.
    EXPECT_GT(bb->velocity().x, 4.0f);
    EXPECT_GT(ball->transform().position().x, 1.0f);
}
