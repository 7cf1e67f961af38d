// Bodies taken out of the world (not simulated), as an animated character's limbs wait, and
// capsules that keep their one shape while their scale changes.

#include <string>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"

// Out of the world a body is met by nothing and moves only with its transform; it enters at
// the transform's pose and leaves quietly.
TEST_F(PhysicsTest, ABodyOutOfTheWorldMeetsNothingAndEntersWhereItsTransformPutIt) {
    Floor();
    GameObject* zone = Make("Zone", Vector3(0.0f, 1.0f, 0.0f));
    Box(zone, Vector3(4.0f, 2.0f, 4.0f), true);
    auto* zoneLog = Record(zone);
    GameObject* limb = Make("Limb", Vector3(5.0f, 1.0f, 0.0f));
    SphereCollider* col = Sphere(limb, 0.25f, true);
    Rigidbody* body = Body(limb, 1.0f, true);
    body->simulated = false;
    Step();
    EXPECT_FALSE(body->inWorld());

    // Moved by hand into the zone, as an animation moves a limb: nobody hears of it and no
    // query finds it.
    for (int i = 1; i <= 10; ++i) {
        limb->transform().SetPosition(Vector3(5.0f - 0.5f * static_cast<float>(i), 1.0f, 0.0f));
        Step();
    }
    EXPECT_TRUE(zoneLog->events.empty());
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f, 5.0f, 0.0f), Math::kDown, hit, 10.0f,
                                  Physics::kAllLayers, QueryTriggerInteraction::Collide) &&
                 hit.collider == col);
    EXPECT_NEAR(body->position().x, 0.0f, 1e-5f);

    // Freed as a ragdoll frees a limb: in the world where the transform put it, solid,
    // falling from there with the velocity it was given.
    body->simulated = true;
    col->isTrigger = false;
    col->ApplyEdits();
    body->SetKinematic(false);
    body->SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(body->inWorld());
    EXPECT_NEAR(body->position().x, 0.0f, 1e-5f);
    Step();
    EXPECT_EQ(zoneLog->Count("Enter Limb"), 1);
    EXPECT_GT(limb->transform().position().x, 0.01f);
    EXPECT_LT(limb->transform().position().y, 1.0f);

    // Out again: the overlap ends without an exit, and the body stays where it was left.
    body->SetSimulated(false);
    EXPECT_FALSE(body->inWorld());
    const Vector3 left = limb->transform().position();
    zoneLog->events.clear();
    Step(20);
    EXPECT_TRUE(zoneLog->events.empty());
    EXPECT_EQ(limb->transform().position(), left);
}

namespace {

struct StretchCase {
    // The parent's scale along the capsule's axis.
    float along;
    // The ceiling's underside is at y = 0.7: the capsule reaches it beyond a scale of 1.75.
    bool touches;
};

}  // namespace

// A stubby capsule (a ball at rest, radius 0.5, height 0.8) stretched well past its radius and
// back, as a squash and stretch would: it stays one shape, its body is never built anew, and
// it meets the ceiling at its true size.
TEST_F(PhysicsTest, StubbyCapsuleStretchedKeepsItsShapeAndItsTrueSize) {
    world->SetGravity(Vector3(0.0f));
    GameObject* ceiling = Make("Ceiling", Vector3(0.0f, 1.2f, 0.0f));
    Box(ceiling, Vector3(4.0f, 1.0f, 4.0f));
    GameObject* holder = Make("Holder", Vector3(0.0f));
    GameObject* limb = Make("Limb", Vector3(0.0f), holder);
    auto* c = limb->AddComponent<CapsuleCollider>();
    c->radius = 0.5f;
    c->height = 0.8f;
    c->isTrigger = true;
    Body(limb, 1.0f, true);
    auto* log = Record(limb);
    Step();
    const long long builds = world->bodyBuilds();

    const StretchCase cases[] = {{1.0f, false}, {1.2f, false}, {1.6f, false}, {1.9f, true},
                                 {2.2f, true},  {1.6f, false}, {1.0f, false}, {0.8f, false}};
    for (const StretchCase& s : cases) {
        holder->transform().SetLocalScale(Vector3(1.0f, s.along, 1.0f));
        log->events.clear();
        Step();
        const bool touching = log->Count("Enter Ceiling") + log->Count("Stay Ceiling") > 0;
        EXPECT_EQ(touching, s.touches) << "scale " << s.along;
    }
    EXPECT_EQ(world->bodyBuilds(), builds);
}
