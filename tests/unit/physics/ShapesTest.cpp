// Shapes as the game builds them: triangle meshes, hulls, scaled and resized colliders, and
// colliders read from scene files.

#include <algorithm>
#include <string>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/scene/FieldTraits.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

// Matches part of a line anywhere in the history, not just since the last step, so callers pass
// text that names the object concerned.
bool Logged(const std::string& part) {
    const auto& h = Log::History();
    return std::any_of(h.begin(), h.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

// A unit quad in the xz plane, centred, as two triangles.
void Quad(MeshCollider* m) {
    // Both triangles share the edge between corners 1 and 2, and their corners are ordered so that
    // (b - a) x (c - a) points up, towards the side things land on.
    m->SetMesh({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}},
               {0, 2, 1, 1, 2, 3});
}

}  // namespace

TEST_F(PhysicsTest, BallLandsOnAScaledTriangleMesh) {
    GameObject* ground = Make("Ground", Vector3(0.0f));
    ground->transform().SetLocalScale(Vector3(20.0f, 1.0f, 20.0f));
    Quad(ground->AddComponent<MeshCollider>());
    auto* groundLog = Record(ground);
    // Scaled by 20, the quad reaches from -10 to 10, so this spot is over it only if the scale is
    // applied. It also lies on the line x = -z, the seam between the two triangles.
    GameObject* ball = Make("Ball", Vector3(6.0f, 2.0f, -6.0f));
    Sphere(ball, 0.5f);
    Body(ball);
    Step(100);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    // Landing on the seam touches both triangles, yet the pair of objects must report a single
    // contact.
    EXPECT_EQ(groundLog->Count("Contact Ball"), 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vector3(-8.0f, 3.0f, 8.0f), 0.25f, Math::kDown, hit, 10.0f));
    EXPECT_EQ(hit.gameObject, ground);
    // The distance is how far the sphere's centre travels before its surface touches: 3 - 0.25 =
    // 2.75.
    EXPECT_NEAR(hit.distance, 2.75f, 0.01f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // Outside the scaled quad there is nothing.
    EXPECT_FALSE(Physics::Raycast(Vector3(11.0f, 3.0f, 0.0f), Math::kDown, 10.0f));
}

TEST_F(PhysicsTest, ScaledAndResizedBoxesCollideAtTheirNewSize) {
    GameObject* slab = Make("Slab", Vector3(0.0f, -1.0f, 0.0f));
    slab->transform().SetLocalScale(Vector3(10.0f, 2.0f, 10.0f));
    BoxCollider* box = Box(slab);  // 10 x 2 x 10: top at y = 0
    GameObject* ball = Make("Ball", Vector3(0.0f, 1.0f, 0.0f));
    Sphere(ball, 0.5f);
    Body(ball);
    Step(80);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);

    // Game code shrinks the slab's collider from under the ball.
    box->size = Vector3(0.1f, 1.0f, 0.1f);
    box->center = Vector3(0.4f, 0.0f, 0.0f);
    Step(40);
    EXPECT_LT(ball->transform().position().y, -1.0f);
    EXPECT_NEAR(box->bounds().center.x, 4.0f, 1e-4f);

    // Scaled up, the small box is 10 wide again, around x = 40: a second ball lands on it.
    slab->transform().SetLocalScale(Vector3(100.0f, 2.0f, 100.0f));
    // The box now spans 35 to 45. At x = 43 the ball is held only if both the size and the centre
    // follow the new scale: a box still 1 wide around 40 would miss it.
    GameObject* second = Make("Second", Vector3(43.0f, 1.0f, 0.0f));
    Sphere(second, 0.5f);
    Body(second);
    Step(80);
    EXPECT_NEAR(second->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, ConvexMeshRidesADynamicBodyButAConcaveOneIsLeftOut) {
    Floor();
    GameObject* rock = Make("Rock", Vector3(0.0f, 2.0f, 0.0f));
    auto* hull = rock->AddComponent<MeshCollider>();
    // A hull needs only its points, which is why the index list passed below is empty.
    hull->convex = true;
    hull->SetMesh({{-0.5f, -0.5f, -0.5f},
                   {0.5f, -0.5f, -0.5f},
                   {-0.5f, -0.5f, 0.5f},
                   {0.5f, -0.5f, 0.5f},
                   {0, 0.5f, 0}},
                  {});
    Body(rock);
    Step(100);
    // The pyramid rests on its base; its hull margin pads it by a centimetre.
    EXPECT_NEAR(rock->transform().position().y, 0.5f, 0.03f);

    GameObject* slab = Make("Slab", Vector3(5.0f, 2.0f, 0.0f));
    Quad(slab->AddComponent<MeshCollider>());
    Body(slab);
    // A fall of 1.2 s covers about 7 units, so a slab that collides with nothing ends well below
    // -2, while one held by the floor would stop near 0.
    Step(60);
    EXPECT_TRUE(
        Logged("MeshCollider on 'Slab': a concave mesh cannot move with a dynamic "
               "Rigidbody"));
    EXPECT_LT(slab->transform().position().y, -2.0f) << "it fell through the floor";
    // A kinematic body may carry it.
    slab->GetComponent<Rigidbody>()->SetKinematic(true);
    // Lifted back above the floor, whose top is at y = 0, so the ray from above meets the slab
    // first and the hit object shows which of the two was found.
    slab->transform().SetPosition(Vector3(5.0f, 0.5f, 0.0f));
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(5.0f, 3.0f, 0.0f), Math::kDown, hit, 10.0f));
    EXPECT_EQ(hit.gameObject, slab);
}

TEST_F(PhysicsTest, BrokenMeshesAreLeftOutWithAMessageNamingThem) {
    GameObject* course = Make("Course", Vector3(0.0f));
    // Parented so that the expected message must give the path from the root, not just the
    // object's own name.
    GameObject* ramp = Make("Ramp", Vector3(0.0f), course);
    auto* mesh = ramp->AddComponent<MeshCollider>();
    // Three vertices allow indices 0 to 2, so 7 is out of range, and the message gives its place
    // in the list. The next mesh has valid indices but only two of them, which is no whole
    // triangle.
    mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    Step();
    EXPECT_TRUE(Logged("MeshCollider on 'Course/Ramp': triangles[2] = 7 names no vertex"));
    mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1});
    Step();
    EXPECT_TRUE(Logged("MeshCollider on 'Course/Ramp': triangles holds 2 indices"));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0.2f, 0.0f, 0.2f), 0.1f));
    // Mended, it collides at once.
    mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    // No step runs between mending the mesh and this query, so the query itself must see the new
    // shape. The point is inside the triangle, as 0.2 + 0.2 is less than 1.
    EXPECT_TRUE(Physics::CheckSphere(Vector3(0.2f, 0.0f, 0.2f), 0.1f));
}

TEST_F(PhysicsTest, EveryFreezeCombinationHasAName) {
    const EnumTable* names = EnumRegistry::Find(std::type_index(typeid(RigidbodyConstraints)));
    ASSERT_NE(names, nullptr);
    struct Case {
        RigidbodyConstraints value;
        const char* name;
    };
    using RC = RigidbodyConstraints;
    // A full group of axes is written under its group name, and whatever is left over is listed by
    // axis. Each name must also turn back into the same value.
    for (const Case& c :
         {Case{RC::None, "None"}, Case{RC::FreezeRotation, "FreezeRotation"},
          Case{RC::FreezeAll, "FreezeAll"},
          Case{RC::FreezeRotationX | RC::FreezeRotationZ, "FreezeRotationX|FreezeRotationZ"},
          Case{RC::FreezePositionY | RC::FreezeRotation, "FreezePositionY|FreezeRotation"},
          Case{RC::FreezePosition | RC::FreezeRotationY, "FreezePosition|FreezeRotationY"}}) {
        const std::string* name = names->Name(static_cast<long long>(c.value));
        ASSERT_NE(name, nullptr) << c.name;
        EXPECT_EQ(*name, c.name);
        // Starts at a number that matches none of the cases, so a lookup that reports success
        // without writing a result still fails.
        long long back = -1;
        EXPECT_TRUE(names->Value(c.name, back));
        EXPECT_EQ(back, static_cast<long long>(c.value));
    }
    // The even numbers from 0 to 126 are the 64 combinations of the six bits from 2 to 64; the
    // lowest bit is not used.
    for (long long v = 0; v <= 126; v += 2) EXPECT_NE(names->Name(v), nullptr) << v;
}

TEST_F(PhysicsTest, DisabledComponentsStillHearTheirColliders) {
    world->SetGravity(Vector3(0.0f));
    GameObject* zone = Make("Zone", Vector3(0.0f));
    Box(zone, Vector3(4.0f), true);
    auto* sleeper = Record(zone);
    // Disabled before the first step, so the enter event comes while the component is off. The
    // ball starts inside the zone, so one step is enough to raise it.
    sleeper->SetEnabled(false);
    GameObject* ball = Make("Ball", Vector3(0.0f));
    Sphere(ball);
    Body(ball);
    Step();
    EXPECT_EQ(sleeper->Count("Enter Ball"), 1);
}

TEST(PhysicsSceneData, CollidersAndBodiesLoadFromAScene) {
    TempDir dir;
    const auto path = dir.Write("Physics.json", R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [20, 1, 20], "friction": 0.9}]},
  {"name": "Finish", "position": [0, 1, 5],
   "components": [{"type": "BoxCollider", "size": [4, 2, 1], "isTrigger": true}]},
  {"name": "Runner", "position": [0, 1, 0],
   "components": [
     {"type": "Rigidbody", "mass": 60, "angularDrag": 0, "constraints": "FreezeRotation"},
     {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.1, 0]}]},
  {"name": "Log", "position": [4, 3, 0],
   "components": [
     {"type": "Rigidbody", "constraints": "FreezePositionX|FreezeRotationX|FreezeRotationY"},
     {"type": "CapsuleCollider", "radius": 0.3, "height": 3, "direction": 2}]}
]})");
    SceneHarness h;
    ASSERT_TRUE(h.Load(path.string()));
    // Loading must fill plain fields as well as flags, which the scene spells as names joined by a
    // bar.
    auto* runner = h.Find<Rigidbody>("Runner");
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->mass, 60.0f);
    EXPECT_EQ(runner->constraints, RigidbodyConstraints::FreezeRotation);
    auto* log = h.Find<Rigidbody>("Log");
    EXPECT_EQ(log->constraints, RigidbodyConstraints::FreezePositionX |
                                    RigidbodyConstraints::FreezeRotationX |
                                    RigidbodyConstraints::FreezeRotationY);
    EXPECT_TRUE(h.Find<BoxCollider>("Finish")->isTrigger);
    EXPECT_EQ(h.Find<CapsuleCollider>("Log")->direction, 2);

    // Both bodies start above their resting height. The log has the longer drop, 2.7 units, which
    // takes about 0.75 s at 9.81, so two seconds leave time to settle.
    h.Seconds(2.0f);
    // The runner stands on its capsule (centre 0.1 up, half height 0.9).
    EXPECT_NEAR(runner->transform().position().y, 0.8f, 0.03f);
    EXPECT_NEAR(Math::Angle(runner->transform().rotation(), Math::Identity()), 0.0f, 1e-3f);
    // The log lies along z, at rest on its round side.
    EXPECT_NEAR(log->transform().position().y, 0.3f, 0.03f);
    const Bounds b = h.Find<CapsuleCollider>("Log")->bounds();
    // The height of 3 includes the round ends, so half of it, 1.5, is the whole extent along z.
    // Across the capsule only the radius counts.
    EXPECT_NEAR(b.extents.z, 1.5f, 0.01f);
    EXPECT_NEAR(b.extents.x, 0.3f, 0.01f);
    // Pushed along x and z: x is frozen, z is free.
    log->AddForce(Vector3(5.0f, 0.0f, 5.0f), ForceMode::VelocityChange);
    h.Frames(3);
    EXPECT_NEAR(log->transform().position().x, 4.0f, 1e-4f);
    EXPECT_GT(log->transform().position().z, 0.1f);
}
