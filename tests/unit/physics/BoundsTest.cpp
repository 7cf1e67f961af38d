// World bounds of each collider kind under rotation, scale and centre offsets.

#include <functional>

#include "PhysicsFixture.h"

namespace {

// One row: the transform and collider to build, then the world bounds expected from them. Euler
// angles are in degrees and extents are half sizes, so a box 2 long expects 1.
struct BoundsCase {
    const char* name;
    // Called after the transform is set; returning the base type lets one test body serve every
    // collider kind.
    std::function<Collider*(GameObject*)> add;
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
    Vector3 center;
    Vector3 extents;
};

class ColliderBounds : public PhysicsTest, public ::testing::WithParamInterface<BoundsCase> {};

// No physics step runs here, so the bounds have to follow from the current transform and the
// collider's own fields.
TEST_P(ColliderBounds, FollowTheTransform) {
    const BoundsCase& c = GetParam();
    GameObject* go = Make("Shape", c.position);
    go->transform().SetRotation(Math::Euler(c.euler));
    go->transform().SetLocalScale(c.scale);
    Collider* collider = c.add(go);
    const Bounds b = collider->bounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.center[i], c.center[i], 1e-4f) << "centre axis " << i;
        EXPECT_NEAR(b.extents[i], c.extents[i], 1e-4f) << "extent axis " << i;
    }
    // The derived values must agree with centre and half size: BoxPlain gives size.x = 2, min.y =
    // 2 - 0.5 = 1.5 and max.z = 3 + 0.5 = 3.5.
    EXPECT_NEAR(b.size().x, 2.0f * c.extents.x, 1e-4f);
    EXPECT_NEAR(b.min().y, c.center.y - c.extents.y, 1e-4f);
    EXPECT_NEAR(b.max().z, c.center.z + c.extents.z, 1e-4f);
}

// A free function, unlike the fixture's helper of the same name, so the captureless lambdas below
// can call it; it also takes a centre offset.
Collider* Box(GameObject* go, Vector3 size, Vector3 center) {
    auto* c = go->AddComponent<BoxCollider>();
    c->size = size;
    c->center = center;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ColliderBounds,
    ::testing::Values(
        BoundsCase{"BoxPlain",
                   [](GameObject* g) {
                       return Box(g, {2, 1, 1}, {0, 0, 0});
                   },
                   {1, 2, 3},
                   {0, 0, 0},
                   {1, 1, 1},
                   {1, 2, 3},
                   {1, 0.5f, 0.5f}},
        // Yaw 90 turns +x onto -z: the long side now runs along z, the offset points at -z.
        BoundsCase{"BoxYawedScaledOffset",
                   [](GameObject* g) {
                       // Scale applies before the yaw: half length 1 and offset 1 both become 2
                       // along local x, then turn onto z.
                       return Box(g, {2, 1, 1}, {1, 0, 0});
                   },
                   {0, 0, 0},
                   {0, 90, 0},
                   {2, 1, 1},
                   {0, 0, -2},
                   {0.5f, 0.5f, 2}},
        // 45 degrees about y: a unit cube's shadow is sqrt(2) wide in x and z.
        BoundsCase{"BoxDiagonal",
                   [](GameObject* g) {
                       // Half width along x and z is 0.5 * cos 45 + 0.5 * sin 45 = 0.70711; y is
                       // the turning axis and keeps 0.5.
                       return Box(g, {1, 1, 1}, {0, 0, 0});
                   },
                   {0, 0, 0},
                   {0, 45, 0},
                   {1, 1, 1},
                   {0, 0, 0},
                   {0.70711f, 0.5f, 0.70711f}},
        BoundsCase{"SphereTakesLargestScale",
                   [](GameObject* g) {
                       auto* c = g->AddComponent<SphereCollider>();
                       // The sphere stays round, so the largest scale, 3, gives radius 1.5 on each
                       // axis. The offset scales per axis instead: y = 1 * 3.
                       c->radius = 0.5f;
                       c->center = Vector3(0, 1, 0);
                       return c;
                   },
                   {0, 0, 0},
                   {0, 0, 0},
                   {1, 3, 2},
                   {0, 3, 0},
                   {1.5f, 1.5f, 1.5f}},
        BoundsCase{"CapsuleAlongXYawed",
                   [](GameObject* g) {
                       auto* c = g->AddComponent<CapsuleCollider>();
                       c->radius = 0.5f;
                       c->height = 3.0f;
                       // Direction 0 is local x. Height takes the x scale (3 * 2 = 6, half 3) and
                       // radius the larger of y and z (1, so 0.5); the yaw then lays the long axis
                       // along z.
                       c->direction = 0;
                       return c;
                   },
                   {0, 0, 0},
                   {0, 90, 0},
                   {2, 1, 1},
                   {0, 0, 0},
                   {0.5f, 0.5f, 3.0f}},
        BoundsCase{"CapsuleUprightRadiusFromWidestSide",
                   [](GameObject* g) {
                       auto* c = g->AddComponent<CapsuleCollider>();
                       c->radius = 0.5f;
                       // The z scale widens the radius to 0.5 * 3 = 1.5, and the height of 2 is
                       // less than that diameter of 3, so the shape can't be shorter than a sphere
                       // of radius 1.5.
                       c->height = 2.0f;
                       return c;
                   },
                   {0, 1, 0},
                   {0, 0, 0},
                   {1, 1, 3},
                   {0, 1, 0},
                   {1.5f, 1.5f, 1.5f}},
        // Rolled 90 degrees about z, the upright capsule lies along x.
        BoundsCase{"CapsuleRolled",
                   [](GameObject* g) {
                       auto* c = g->AddComponent<CapsuleCollider>();
                       c->radius = 0.25f;
                       c->height = 2.0f;
                       return c;
                   },
                   {0, 0, 0},
                   {0, 0, 90},
                   {1, 1, 1},
                   {0, 0, 0},
                   {1.0f, 0.25f, 0.25f}},
        BoundsCase{"MeshPitchedAndScaled",
                   [](GameObject* g) {
                       auto* c = g->AddComponent<MeshCollider>();
                       // Scaled, then pitched, the corners land at (0, 0, 0), (4, 0, 0) and (0,
                       // -1, 0): x spans 0 to 4, y -1 to 0, and z is flat.
                       c->vertices = {{0, 0, 0}, {2, 0, 0}, {0, 0, 1}};
                       c->triangles = {0, 1, 2};
                       return c;
                   },
                   // Pitch 90 turns +z onto -y; scale doubles x.
                   {0, 0, 0},
                   {90, 0, 0},
                   {2, 1, 1},
                   {2, -0.5f, 0},
                   {2, 0.5f, 0}}),
    [](const ::testing::TestParamInfo<BoundsCase>& p) { return std::string(p.param.name); });

}  // namespace

TEST_F(PhysicsTest, BoundsFollowTheParentsScale) {
    GameObject* parent = Make("Parent", Vector3(0.0f));
    parent->transform().SetLocalScale(Vector3(2.0f));
    // The position is in world space, so the parent's scale leaves the centre at x = 2 and only
    // doubles the half size to 1: the box spans x from 1 to 3.
    GameObject* child = Make("Child", Vector3(2.0f, 0.0f, 0.0f), parent);
    auto* box = child->AddComponent<BoxCollider>();
    const Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f);
    EXPECT_TRUE(b.Contains(Vector3(2.9f, 0.9f, -0.9f)));
    EXPECT_FALSE(b.Contains(Vector3(3.1f, 0.0f, 0.0f)));
}
