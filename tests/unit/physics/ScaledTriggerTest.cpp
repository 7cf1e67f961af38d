// Triggers on bodies whose scale changes every frame (a squashing character's limbs) and
// bodies with nothing but triggers: the shapes keep their true size, the bodies stay put,
// and a trigger that turns solid makes its body solid.

#include <cmath>
#include <string>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"

namespace {

enum class Shape { Sphere, Capsule, Box };

struct ScaleCase {
    const char* name;
    Shape shape;
};

class ScaledTrigger : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

}  // namespace

// A probe of half-width 0.5 at x = 0 under a parent whose x and z scale grows and shrinks
// again; the wall's face is at x = 1.5, so the probe reaches it beyond a scale of 3.
TEST_P(ScaledTrigger, FollowsItsParentsScaleBothWays) {
    world->SetGravity(Vector3(0.0f));
    GameObject* wall = Make("Wall", Vector3(2.0f, 0.0f, 0.0f));
    Box(wall, Vector3(1.0f, 4.0f, 4.0f));
    GameObject* holder = Make("Holder", Vector3(0.0f));
    GameObject* probe = Make("Probe", Vector3(0.0f), holder);
    switch (GetParam().shape) {
        case Shape::Sphere:
            Sphere(probe, 0.5f, true);
            break;
        case Shape::Capsule: {
            auto* c = probe->AddComponent<CapsuleCollider>();
            c->radius = 0.5f;
            c->height = 1.5f;
            c->isTrigger = true;
            break;
        }
        case Shape::Box:
            Box(probe, Vector3(1.0f), true);
            break;
    }
    Rigidbody* body = Body(probe, 1.0f, true);
    auto* log = Record(probe);

    const float scales[] = {1.0f, 2.0f, 2.8f, 3.2f, 3.6f, 3.2f, 2.8f, 1.5f, 1.0f};
    int enters = 0, exits = 0;
    for (float s : scales) {
        holder->transform().SetLocalScale(Vector3(s, 1.0f, s));
        log->events.clear();
        Step();
        const bool touching = log->Count("Enter Wall") + log->Count("Stay Wall") > 0;
        EXPECT_EQ(touching, s > 3.0f) << "scale " << s;
        enters += log->Count("Enter Wall");
        exits += log->Count("Exit Wall");
        EXPECT_NEAR(body->position().x, 0.0f, 1e-5f) << "scale " << s;
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

INSTANTIATE_TEST_SUITE_P(Physics, ScaledTrigger,
                         ::testing::Values(ScaleCase{"Sphere", Shape::Sphere},
                                           ScaleCase{"Capsule", Shape::Capsule},
                                           ScaleCase{"Box", Shape::Box}),
                         [](const ::testing::TestParamInfo<ScaleCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(PhysicsTest, BodyOfOnlyATriggerIsMovedFoundAndMeetsWhatItCrosses) {
    world->SetGravity(Vector3(0.0f));
    // A thin wall: its face is at x = 2.5 and it is 0.4 deep along z.
    GameObject* wall = Make("Wall", Vector3(3.0f, 0.0f, 0.0f));
    Box(wall, Vector3(1.0f, 2.0f, 0.4f));
    auto* wallLog = Record(wall);
    GameObject* limb = Make("Limb", Vector3(0.0f));
    SphereCollider* trigger = Sphere(limb, 0.25f, true);
    Body(limb, 1.0f, true);

    // Moved by its transform, as an animation moves a limb, into the wall up to x = 2.6.
    for (int i = 1; i <= 26; ++i) {
        limb->transform().SetPosition(Vector3(0.1f * static_cast<float>(i), 0.0f, 0.0f));
        Step();
    }
    EXPECT_EQ(wallLog->Count("Enter Limb"), 1);
    EXPECT_EQ(wallLog->Count("Exit Limb"), 0);

    // Queries find the trigger where the transform put it, never the hollow body itself: a
    // ray down beside the wall meets the sphere 0.22 off its centre.
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(Vector3(2.6f, 5.0f, 0.22f), Vector3(0.0f, -1.0f, 0.0f), hit, 10.0f));
    EXPECT_EQ(hit.collider, trigger);
    EXPECT_NEAR(hit.point.y, std::sqrt(0.25f * 0.25f - 0.22f * 0.22f), 0.01f);
}

TEST_F(PhysicsTest, TriggerThatTurnsSolidOnAKinematicBodyThatTurnsDynamicFalls) {
    Floor();
    GameObject* limb = Make("Limb", Vector3(0.0f, 2.0f, 0.0f));
    SphereCollider* col = Sphere(limb, 0.25f, true);
    Rigidbody* body = Body(limb, 1.0f, true);
    auto* log = Record(limb);
    Step(10);
    EXPECT_NEAR(limb->transform().position().y, 2.0f, 1e-5f);

    col->isTrigger = false;
    body->SetKinematic(false);
    Step(90);
    EXPECT_NEAR(limb->transform().position().y, 0.25f, 0.05f);
    EXPECT_EQ(log->Count("Contact Floor"), 1);
}

TEST_F(PhysicsTest, ABodyTurnedKinematicKeepsNoVelocityForLater) {
    world->SetGravity(Vector3(0.0f));
    GameObject* ball = Make("Ball", Vector3(0.0f));
    Sphere(ball, 0.25f);
    Rigidbody* body = Body(ball);
    Step();
    body->SetVelocity(Vector3(0, 3, -11));
    Step();
    body->SetKinematic(true);
    // Moved about by hand while kinematic, as a ragdoll's root follows the hips.
    for (int i = 0; i < 10; ++i) {
        ball->transform().SetPosition(Vector3(0.01f * static_cast<float>(i), 0, 0));
        Step();
    }
    body->SetKinematic(false);
    Step();
    EXPECT_LT(glm::length(body->velocity()), 1e-3f);
}

namespace {

struct OverlapCase {
    const char* name;
    Shape shape;
    // Probe centre (the target sits at the origin, turned 30 degrees about z) and radius,
    // and whether they overlap: each case has a twin just across the surface.
    Vector3 center;
    float radius;
    bool overlaps;
};

class ProbeOverlap : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

}  // namespace

TEST_P(ProbeOverlap, AgreesWithTheTrueShapeJustInsideAndJustOutside) {
    const OverlapCase& c = GetParam();
    world->SetGravity(Vector3(0.0f));
    GameObject* target = Make("Target", Vector3(0.0f));
    target->transform().SetRotation(Math::Euler(0, 0, 30));
    switch (c.shape) {
        case Shape::Sphere:
            Sphere(target, 0.5f);
            break;
        case Shape::Capsule: {
            auto* cap = target->AddComponent<CapsuleCollider>();
            cap->radius = 0.5f;
            cap->height = 3.0f;
            break;
        }
        case Shape::Box:
            Box(target, Vector3(1.0f, 2.0f, 1.0f));
            break;
    }
    // On a body (its single solid) and as a static collider.
    for (bool onBody : {false, true}) {
        if (onBody) Body(target, 1.0f, true);
        Step();
        const Vector3 p = target->transform().TransformPoint(c.center);
        EXPECT_EQ(Physics::CheckSphere(p, c.radius), c.overlaps) << (onBody ? "body" : "static");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ProbeOverlap,
    ::testing::Values(
        OverlapCase{"SphereIn", Shape::Sphere, {0.0f, 0.79f, 0.0f}, 0.3f, true},
        OverlapCase{"SphereOut", Shape::Sphere, {0.0f, 0.81f, 0.0f}, 0.3f, false},
        // Beside the straight part, then past the cap's end.
        OverlapCase{"CapsuleSideIn", Shape::Capsule, {0.79f, 0.5f, 0.0f}, 0.3f, true},
        OverlapCase{"CapsuleSideOut", Shape::Capsule, {0.81f, 0.5f, 0.0f}, 0.3f, false},
        OverlapCase{"CapsuleEndIn", Shape::Capsule, {0.0f, 1.79f, 0.0f}, 0.3f, true},
        OverlapCase{"CapsuleEndOut", Shape::Capsule, {0.0f, 1.81f, 0.0f}, 0.3f, false},
        // Off a face, then off a corner (0.3 from it along the diagonal).
        OverlapCase{"BoxFaceIn", Shape::Box, {0.79f, 0.0f, 0.0f}, 0.3f, true},
        OverlapCase{"BoxFaceOut", Shape::Box, {0.81f, 0.0f, 0.0f}, 0.3f, false},
        OverlapCase{"BoxCornerIn", Shape::Box, {0.7f, 1.2f, 0.7f}, 0.36f, true},
        OverlapCase{"BoxCornerOut", Shape::Box, {0.7f, 1.2f, 0.7f}, 0.34f, false}),
    [](const ::testing::TestParamInfo<OverlapCase>& p) { return std::string(p.param.name); });
