// Sphere casts, ray casts and overlap tests: layer masks, triggers, start-inside rules, and
// which collider of a compound body was hit.

#include <vector>

#include "PhysicsFixture.h"
#include "platform/core/HeapCounter.h"

namespace {

// Walls ahead along +z: a trigger curtain at z = 3, wall A (layer 8) at z = 5, wall B
// (layer 9) at z = 8; each 0.5 thick.
class QueryScene : public PhysicsTest {
protected:
    // OverlapSphereListsCollidersInSerialOrder expects its results in this order of creation, so
    // keep it when adding walls.
    QueryScene() {
        curtain = Wall("Curtain", 3.0f, 0, true);
        wallA = Wall("WallA", 5.0f, 8, false);
        wallB = Wall("WallB", 8.0f, 9, false);
    }

    BoxCollider* Wall(const char* name, float z, int layer, bool trigger) {
        GameObject* go = Make(name, Vector3(0.0f, 0.0f, z));
        go->SetLayer(layer);
        // The near face is 0.25 in front of z, an offset that the expected distances below build
        // on.
        return Box(go, Vector3(6.0f, 6.0f, 0.5f), trigger);
    }

    BoxCollider* curtain = nullptr;
    BoxCollider* wallA = nullptr;
    BoxCollider* wallB = nullptr;
};

struct CastCase {
    const char* name;
    // One bit per layer: bit 8 selects wall A, bit 9 wall B.
    uint32_t mask;
    QueryTriggerInteraction triggers;
    // Matters only with UseGlobal; the rows with Ignore or Collide set it to the opposite effect
    // or to true to show that the explicit choice decides.
    bool globalHitsTriggers;
    float maxDistance;
    // Name of the wall hit, "" for none; the distance the sphere's centre travelled.
    const char* hit;
    // Wall z minus half its thickness minus the sphere's radius: 5 - 0.25 - 0.5 = 4.25 for wall A.
    float distance;
};

class SphereCasts : public QueryScene, public ::testing::WithParamInterface<CastCase> {};

TEST_P(SphereCasts, FindTheNearestWantedCollider) {
    const CastCase& c = GetParam();
    world->SetQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    const bool found = Physics::SphereCast(Vector3(0.0f), 0.5f, Math::kForward, hit, c.maxDistance,
                                           c.mask, c.triggers);
    if (std::string(c.hit).empty()) {
        // The message is evaluated only if the check fails, so hit is read only after a cast that
        // reported one.
        EXPECT_FALSE(found) << hit.gameObject->name();
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.gameObject->name(), c.hit);
    EXPECT_EQ(hit.collider->gameObject().name(), c.hit);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, c.distance, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // The point lies on the wall's surface, one radius beyond where the centre stopped: 4.25 + 0.5
    // = 4.75 for wall A.
    EXPECT_NEAR(hit.point.z, c.distance + 0.5f, 0.01f);
    EXPECT_NEAR(hit.point.x, 0.0f, 0.01f);
}

constexpr uint32_t kLayer8 = 1u << 8, kLayer9 = 1u << 9;
using QTI = QueryTriggerInteraction;

// TooShort allows 4.0 of travel where wall A needs 4.25, and NoLayerHitsNothing picks a layer that
// no wall is on.
INSTANTIATE_TEST_SUITE_P(
    Physics, SphereCasts,
    ::testing::Values(
        CastCase{"IgnoringTriggersHitsFirstWall", Physics::kAllLayers, QTI::Ignore, true, 100.0f,
                 "WallA", 4.25f},
        CastCase{"CollidingWithTriggersHitsCurtain", Physics::kAllLayers, QTI::Collide, false,
                 100.0f, "Curtain", 2.25f},
        CastCase{"GlobalSettingOn", Physics::kAllLayers, QTI::UseGlobal, true, 100.0f, "Curtain",
                 2.25f},
        CastCase{"GlobalSettingOff", Physics::kAllLayers, QTI::UseGlobal, false, 100.0f, "WallA",
                 4.25f},
        CastCase{"MaskSkipsFirstWall", kLayer9, QTI::Collide, true, 100.0f, "WallB", 7.25f},
        CastCase{"MaskOfBothWalls", kLayer8 | kLayer9, QTI::Collide, true, 100.0f, "WallA", 4.25f},
        CastCase{"NoLayerHitsNothing", 1u << 20, QTI::Collide, true, 100.0f, "", 0.0f},
        CastCase{"TooShort", Physics::kAllLayers, QTI::Ignore, true, 4.0f, "", 0.0f},
        CastCase{"Unbounded", Physics::kAllLayers, QTI::Ignore, true, Physics::kInfinity, "WallA",
                 4.25f}),
    [](const ::testing::TestParamInfo<CastCase>& p) { return std::string(p.param.name); });

TEST_F(QueryScene, CastsStartingInsideAColliderLookPastIt) {
    GameObject* around = Make("Around", Vector3(0.0f));
    // Spans -1.5 to 1.5 on each axis, so both casts from the origin start inside it and must
    // report the wall beyond.
    Box(around, Vector3(3.0f));
    RaycastHit hit;
    ASSERT_TRUE(world->SphereCast(Vector3(0.0f), 0.5f, Math::kForward, hit, 100.0f,
                                  Physics::kAllLayers, QTI::Ignore));
    EXPECT_EQ(hit.gameObject->name(), "WallA");
    ASSERT_TRUE(world->Raycast(Vector3(0.0f), Math::kForward, hit, 100.0f, Physics::kAllLayers,
                               QTI::Ignore));
    EXPECT_EQ(hit.gameObject->name(), "WallA");
    // A ray has no radius to subtract: 5 - 0.25 = 4.75.
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
    // From outside, the same box is the first thing hit.
    ASSERT_TRUE(world->Raycast(Vector3(0.0f, 0.0f, -5.0f), Math::kForward, hit, 100.0f,
                               Physics::kAllLayers, QTI::Ignore));
    EXPECT_EQ(hit.gameObject->name(), "Around");
    // From z = -5 to the near face at -1.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, -1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

TEST_F(QueryScene, RaycastRespectsMasksAndTriggers) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), Math::kForward, hit, 100.0f, kLayer9));
    EXPECT_EQ(hit.collider, wallB);
    EXPECT_NEAR(hit.distance, 7.75f, 1e-3f);
    // With the default mask and trigger setting the curtain counts as a hit, so callers that want
    // solid walls must pass Ignore.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), Math::kForward, hit));
    EXPECT_EQ(hit.collider, curtain);
    // Nothing stands behind the origin.
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f), Math::kBack, 100.0f));
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f), Vector3(0.0f), 100.0f)) << "no direction";
}

TEST_F(PhysicsTest, CastsNameTheChildColliderOfACompoundBody) {
    world->SetGravity(Vector3(0.0f));
    GameObject* cart = Make("Cart", Vector3(0.0f));
    // The body sits on the parent and the boxes on its children. A hit names the child as collider
    // and gameObject but the parent's body as rigidbody.
    Rigidbody* body = Body(cart);
    GameObject* left = Make("Left", Vector3(-1.0f, 0.0f, 0.0f), cart);
    Box(left, Vector3(0.5f));
    GameObject* right = Make("Right", Vector3(1.0f, 0.0f, 0.0f), cart);
    BoxCollider* rightCollider = Box(right, Vector3(0.5f));
    RaycastHit hit;
    // No step has run since the boxes were added, so queries must already see them.
    ASSERT_TRUE(Physics::SphereCast(Vector3(1.0f, 5.0f, 0.0f), 0.1f, Math::kDown, hit, 10.0f));
    EXPECT_EQ(hit.collider, rightCollider);
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(hit.gameObject, right);
    // Start height less the box's half height and the sphere's radius: 4.65.
    EXPECT_NEAR(hit.distance, 5.0f - 0.25f - 0.1f, 0.01f);
    ASSERT_TRUE(Physics::Raycast(Vector3(-1.0f, 5.0f, 0.0f), Math::kDown, hit, 10.0f));
    EXPECT_EQ(hit.gameObject, left);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, QueriesSeeBodiesWhereTheLastStepLeftThem) {
    GameObject* ball = Make("Ball", Vector3(0.0f, 10.0f, 0.0f));
    Sphere(ball);
    Body(ball);
    // 0.6 s of fall, under 2 units, so the ball is still far above the ray's start at y = -20.
    Step(30);
    const float y = ball->transform().position().y;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f, -20.0f, 0.0f), Math::kUp, hit, 100.0f));
    // The upward ray meets the underside, one radius below the centre, so the transform and the
    // queried shape must agree to within 1e-3.
    EXPECT_NEAR(hit.point.y, y - 0.5f, 1e-3f);
}

TEST_F(QueryScene, OverlapSphereListsCollidersInSerialOrder) {
    std::vector<Collider*> found;
    found.reserve(8);
    // The sphere reaches from z = 2.5 to 8.5 and touches all three walls. Wall A is nearest its
    // centre yet comes second, so the order isn't by distance.
    EXPECT_EQ(world->OverlapSphere(Vector3(0.0f, 0.0f, 5.5f), 3.0f, found), 3);
    EXPECT_EQ(found, (std::vector<Collider*>{curtain, wallA, wallB}));
    // Each call replaces the list's contents: the curtain from the previous call is gone, and a
    // call that finds nothing leaves the list empty.
    EXPECT_EQ(world->OverlapSphere(Vector3(0.0f, 0.0f, 5.5f), 3.0f, found, Physics::kAllLayers,
                                   QTI::Ignore),
              2);
    EXPECT_EQ(found, (std::vector<Collider*>{wallA, wallB}));
    EXPECT_EQ(world->OverlapSphere(Vector3(0.0f, 0.0f, 5.5f), 3.0f, found, kLayer8), 1);
    EXPECT_EQ(found, (std::vector<Collider*>{wallA}));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0.0f, 0.0f, -5.0f), 1.0f, found), 0);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(Physics::CheckSphere(Vector3(0.0f, 0.0f, 5.0f), 0.1f));
    // z = 6 is in the gap between wall A's back at 5.25 and wall B's front at 7.75.
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0.0f, 0.0f, 6.0f), 0.1f));

    // Nothing is allocated once the list has room (and Bullet's ray stack has grown).
    RaycastHit hit;
    world->SphereCast(Vector3(0.0f), 0.5f, Math::kForward, hit);
    world->Raycast(Vector3(0.0f), Math::kForward, hit);
    // Taken after the warm-up casts, so buffers that grow on first use don't count. The sum covers
    // both the program's heap and the physics library's own allocations.
    const uint64_t before = HeapAllocationCount() + PhysicsWorld::LibraryAllocationCount();
    for (int i = 0; i < 20; ++i) {
        // Three results fit the capacity reserved above, so refilling the list needs no new
        // memory.
        world->OverlapSphere(Vector3(0.0f, 0.0f, 5.5f), 3.0f, found);
        world->SphereCast(Vector3(0.0f), 0.5f, Math::kForward, hit);
        world->Raycast(Vector3(0.0f), Math::kForward, hit);
    }
    EXPECT_EQ(HeapAllocationCount() + PhysicsWorld::LibraryAllocationCount(), before);
}

TEST_F(PhysicsTest, DeactivatingAnObjectTakesItsCollidersOutAtOnce) {
    GameObject* crate = Make("Crate", Vector3(0.0f));
    Box(crate);
    GameObject* child = Make("Child", Vector3(3.0f, 0.0f, 0.0f), crate);
    Sphere(child);
    EXPECT_EQ(world->colliderCount(), 2u);
    // Deactivating the parent takes the child's collider out too. There is no step anywhere in
    // this test, so a change that waited for the next one would fail it.
    crate->SetActive(false);
    EXPECT_EQ(world->colliderCount(), 0u);
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0.0f), 0.2f));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(3.0f, 0.0f, 0.0f), 0.2f));
    crate->SetActive(true);
    // The child was never switched off itself, so reactivating the parent is enough to bring its
    // collider back.
    EXPECT_TRUE(Physics::CheckSphere(Vector3(3.0f, 0.0f, 0.0f), 0.2f));
}

}  // namespace
