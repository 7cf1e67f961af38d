// A busy scene stepped twice from scratch gives the same poses to the last bit, and once it
// runs, a step allocates nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/HeapCounter.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Reflect.h"

namespace {

// Counts events without allocating.
class PhysTally : public Component {
public:
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider&) override { ++exits; }
    void OnCollisionEnter(const Collision& c) override { contacts += c.contactCount > 0 ? 1 : 0; }
    long enters = 0, stays = 0, exits = 0, contacts = 0;
};

struct Pose {
    Vector3 p;
    Quaternion q;
};

// Crates, balls and capsules tumbling down a ramp into a pit, with kinematic sweepers
// passing trigger zones, and a swept trigger on a body: every kind of pair keeps happening.
class BusyScene {
public:
    // Every position, angle and mass comes from constants and loop indices, with no clock or
    // random number, and the order of creation is fixed. The bit-exact comparison of two scenes
    // rests on that.
    BusyScene() {
        world = engine.AddModule(std::make_unique<PhysicsWorld>(engine));
        GameObject* floor = Add("Floor", {0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = Vector3(30, 1, 30);
        tally = floor->AddComponent<PhysTally>();
        GameObject* ramp = Add("Ramp", {0, 0, 0});
        auto* mesh = ramp->AddComponent<MeshCollider>();
        mesh->vertices = {{-5, 0, -4}, {5, 0, -4}, {-5, 4, 6}, {5, 4, 6}};
        // The two triangles share the edge between corners 1 and 2 and rise from y = 0 at z = -4
        // to y = 4 at z = 6. Both are wound so that their normals point up, towards the falling
        // bodies.
        mesh->triangles = {0, 2, 1, 1, 2, 3};
        for (int i = 0; i < 4; ++i) {
            GameObject* zone = Add("Zone", {-6.0f + 4.0f * static_cast<float>(i), 1, -6});
            auto* box = zone->AddComponent<BoxCollider>();
            box->size = Vector3(2, 2, 2);
            box->isTrigger = true;
            zone->AddComponent<PhysTally>();
        }
        for (int i = 0; i < 2; ++i) {
            GameObject* sweeper = Add("Sweeper", {-8, 1, -6.0f + 2.0f * static_cast<float>(i)});
            sweeper->AddComponent<BoxCollider>()->size = Vector3(1, 2, 1);
            auto* rb = sweeper->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            sweepers.push_back(rb);
        }
        // Six columns by four rows, at five heights. Thing 7 gets x = -4 + 1 * 1.6 = -2.4, z = 2 +
        // 1 * 1.5 = 3.5 and y = 6 + 2 * 0.3 = 6.6.
        for (int i = 0; i < 24; ++i) {
            const float x = -4.0f + static_cast<float>(i % 6) * 1.6f;
            const float z = 2.0f + static_cast<float>(i / 6) * 1.5f;
            GameObject* go = Add("Thing", {x, 6.0f + 0.3f * static_cast<float>(i % 5), z});
            go->transform().SetRotation(Math::Euler(7.0f * static_cast<float>(i), 13.0f * i, 0));
            switch (i % 3) {
                case 0:
                    go->AddComponent<BoxCollider>()->size = Vector3(0.8f);
                    break;
                case 1:
                    go->AddComponent<SphereCollider>()->radius = 0.4f;
                    break;
                default: {
                    auto* c = go->AddComponent<CapsuleCollider>();
                    c->radius = 0.3f;
                    c->height = 1.2f;
                }
            }
            // Every fourth thing carries a sensor, and since shapes repeat every third, the
            // sensors land on all of them: 0 is a box, 4 a sphere, 8 a capsule. The sensor is a
            // child without a Rigidbody of its own, so it belongs to the thing's body.
            if (i % 4 == 0) {
                GameObject* sensor = Add("Sensor", go->transform().position(), go);
                auto* s = sensor->AddComponent<SphereCollider>();
                s->radius = 0.8f;
                s->isTrigger = true;
            }
            auto* rb = go->AddComponent<Rigidbody>();
            rb->mass = 1.0f + 0.25f * static_cast<float>(i % 4);
            go->AddComponent<PhysTally>();
            bodies.push_back(rb);
        }
    }

    void Step() {
        // Time comes from the step count, so step n sees the same targets and pushes in every run.
        // They are set before Frame, which advances the engine by the same 0.02.
        const float t = static_cast<float>(steps++) * 0.02f;
        for (size_t i = 0; i < sweepers.size(); ++i)
            sweepers[i]->MovePosition(Vector3(8.0f * std::sin(t + static_cast<float>(i)), 1.0f,
                                              -6.0f + 2.0f * static_cast<float>(i)));
        // Keep the pile stirred so it never falls asleep.
        for (size_t i = 0; i < bodies.size(); i += 5)
            bodies[i]->AddForce(Vector3(std::cos(t) * 3.0f, 0, std::sin(t) * 3.0f));
        engine.Frame(0.02f);
    }

    std::vector<Pose> Poses() const {
        std::vector<Pose> out;
        for (const Rigidbody* b : bodies)
            out.push_back({b->transform().position(), b->transform().rotation()});
        return out;
    }

    GameObject* Add(const char* name, Vector3 p, GameObject* parent = nullptr) {
        GameObject* go = engine.CreateObject(name, parent);
        go->transform().SetPosition(p);
        return go;
    }

    // Declared first, so it is destroyed last. It takes ownership of the PhysicsWorld, and the raw
    // pointers below refer to things made through it, so they are good only while it lives.
    Engine engine;
    PhysicsWorld* world = nullptr;
    PhysTally* tally = nullptr;
    std::vector<Rigidbody*> sweepers;
    std::vector<Rigidbody*> bodies;
    int steps = 0;
};

}  // namespace

WOBBLE_COMPONENT(PhysTally) {}

TEST(PhysicsSteadyState, SameSceneTwiceGivesBitIdenticalPoses) {
    std::vector<Pose> first, second;
    {
        BusyScene s;
        for (int i = 0; i < 300; ++i) s.Step();
        first = s.Poses();
    }
    {
        BusyScene s;
        for (int i = 0; i < 300; ++i) s.Step();
        second = s.Poses();
    }
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // A byte comparison is stricter than ==, as 0.0 and -0.0 count as different. Going field
        // by field keeps any padding inside Pose out of it.
        EXPECT_EQ(std::memcmp(&first[i].p, &second[i].p, sizeof(Vector3)), 0) << "body " << i;
        EXPECT_EQ(std::memcmp(&first[i].q, &second[i].q, sizeof(Quaternion)), 0) << "body " << i;
    }
}

TEST(PhysicsSteadyState, StepsAllocateNothing) {
    BusyScene s;
    // Let every list grow to the scene's size.
    for (int i = 0; i < 200; ++i) s.Step();
    // Both counters are read as running totals, so only their growth over the next 200 steps
    // matters; what construction and the warm-up allocated drops out.
    const uint64_t before = HeapAllocationCount();
    const uint64_t libraryBefore = PhysicsWorld::LibraryAllocationCount();
    const long contactsBefore = s.tally->contacts;
    for (int i = 0; i < 200; ++i) s.Step();
    EXPECT_EQ(HeapAllocationCount() - before, 0u);
    EXPECT_EQ(PhysicsWorld::LibraryAllocationCount() - libraryBefore, 0u);
    // The measured steps were busy ones.
    EXPECT_GT(s.world->touchingPairCount(), 20u);
    EXPECT_GE(s.tally->contacts, contactsBefore);
}
