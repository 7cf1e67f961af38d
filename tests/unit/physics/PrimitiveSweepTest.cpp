// Sphere casts against spheres, capsules and boxes meet them where the geometry says: off a
// face, along an edge, at a corner, on a capsule's side and cap, on a turned box.

#include <cmath>
#include <string>

#include "PhysicsFixture.h"

namespace {

enum class Target { Ball, Capsule, Box, WideTurnedBox };

struct SweepCase {
    const char* name;
    Target target;
    // Start of the sphere's centre, not of its surface.
    Vector3 from;
    Vector3 direction;
    float radius;
    // Distance the centre travels, the surface point met and the normal there.
    float distance;
    Vector3 point;
    // Need not be unit length, since the test normalizes it; BoxCorner gives the plain offset from
    // corner to centre.
    Vector3 normal;
};

class PrimitiveSweeps : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {};

}  // namespace

TEST_P(PrimitiveSweeps, MeetTheShapeWhereItsGeometrySays) {
    const SweepCase& c = GetParam();
    GameObject* go = Make("Target", Vector3(0.0f));
    switch (c.target) {
        case Target::Ball:
            // BallGlancing: the centres are 1 + 0.5 = 1.5 apart on contact. With x = 1.2 that
            // leaves y = sqrt(2.25 - 1.44) = 0.9, so the travel is 5 - 0.9 = 4.1 and the point is
            // (1.2, 0.9) / 1.5.
            Sphere(go, 1.0f);
            break;
        case Target::Capsule: {
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->radius = 0.5f;
            // Height includes both caps: the tips are at y = 1.5 and -1.5, and the straight side
            // runs from -1 to 1, so the CapsuleSide cast at y = 0.5 meets the side.
            cap->height = 3.0f;
            break;
        }
        case Target::Box:
            // BoxEdge passes 0.2 above the top edge, so contact comes at x = 0.5 + sqrt(0.09 -
            // 0.04) = 0.72361. BoxCorner is off by 0.2 in both x and z, which leaves sqrt(0.09 -
            // 0.08) = 0.1 of height: the centre stops at 1.1 after 3.9.
            Box(go, Vector3(1.0f, 2.0f, 1.0f));
            break;
        case Target::WideTurnedBox:
            go->transform().SetRotation(Math::Euler(0, 0, 30));
            // The centre stops where its distance to the tilted top face's plane, y * cos 30, is 1
            // + 0.3, so y is about 1.501. The point lies about 0.75 along the face from its
            // middle, which needs the width of 3 to stay clear of the edge.
            Box(go, Vector3(3.0f, 2.0f, 1.0f));
            break;
    }
    // Static, then carried by a kinematic body (its single solid).
    for (bool onBody : {false, true}) {
        // The same object gains a body for the second pass, and the expected values don't change.
        // Being kinematic, it doesn't fall during the step.
        if (onBody) Body(go, 1.0f, true);
        Step();
        RaycastHit hit;
        ASSERT_TRUE(Physics::SphereCast(c.from, c.radius, c.direction, hit, 20.0f));
        const char* where = onBody ? "body" : "static";
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << where;
        EXPECT_NEAR(Math::Distance(hit.point, c.point), 0.0f, 5e-3f) << where;
        EXPECT_NEAR(Math::Distance(hit.normal, Math::Normalize(c.normal)), 0.0f, 5e-3f) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PrimitiveSweeps,
    ::testing::Values(
        SweepCase{
            "BallHead", Target::Ball, {0, 5, 0}, {0, -1, 0}, 0.5f, 3.5f, {0, 1, 0}, {0, 1, 0}},
        SweepCase{"BallGlancing",
                  Target::Ball,
                  {1.2f, 5, 0},
                  {0, -1, 0},
                  0.5f,
                  4.1f,
                  {0.8f, 0.6f, 0},
                  {0.8f, 0.6f, 0}},
        SweepCase{"CapsuleSide",
                  Target::Capsule,
                  {5, 0.5f, 0},
                  {-1, 0, 0},
                  0.3f,
                  4.2f,
                  {0.5f, 0.5f, 0},
                  {1, 0, 0}},
        SweepCase{"CapsuleCap",
                  Target::Capsule,
                  {0, 5, 0},
                  {0, -1, 0},
                  0.3f,
                  3.2f,
                  {0, 1.5f, 0},
                  {0, 1, 0}},
        SweepCase{"BoxFace", Target::Box, {0, 5, 0}, {0, -1, 0}, 0.3f, 3.7f, {0, 1, 0}, {0, 1, 0}},
        SweepCase{"BoxEdge",
                  Target::Box,
                  {5, 1.2f, 0},
                  {-1, 0, 0},
                  0.3f,
                  5.0f - 0.72361f,
                  {0.5f, 1, 0},
                  {0.74536f, 0.66667f, 0}},
        SweepCase{"BoxCorner",
                  Target::Box,
                  {0.7f, 5, 0.7f},
                  {0, -1, 0},
                  0.3f,
                  3.9f,
                  {0.5f, 1, 0.5f},
                  {0.2f, 0.1f, 0.2f}},
        SweepCase{"TurnedBoxFace",
                  Target::WideTurnedBox,
                  {0, 5, 0},
                  {0, -1, 0},
                  0.3f,
                  5.0f - 1.3f / 0.8660254f,
                  {0.15f, 1.3f / 0.8660254f - 0.2598076f, 0},
                  {-0.5f, 0.8660254f, 0}}),
    [](const ::testing::TestParamInfo<SweepCase>& p) { return std::string(p.param.name); });
