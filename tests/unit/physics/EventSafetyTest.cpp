// Callbacks that destroy, deactivate or create objects while the step's events go out:
// later events for what they switched off are skipped, and nothing crashes (this suite runs
// clean under ASan).

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/scene/Reflect.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

// What a callback does to the object it meets (or to itself).
class PhysMeddler : public Component {
public:
    enum class Act { None, DeactivateOther, DestroyOther, DeactivateSelf, DestroySelf, Spawn };
    Act onEnter = Act::None;
    int meetings = 0;
    // Also counted here when set: the meddler itself may be gone by the time the test looks.
    int* tally = nullptr;

    void OnTriggerEnter(Collider& other) override { Act_(other); }
    void OnCollisionEnter(const Collision& c) override { Act_(*c.collider); }

private:
    void Act_(Collider& other) {
        ++meetings;
        if (tally) ++*tally;
        Engine& e = *gameObject().engine();
        switch (onEnter) {
            case Act::None:
                break;
            case Act::DeactivateOther:
                other.gameObject().SetActive(false);
                break;
            case Act::DestroyOther:
                e.Destroy(&other.gameObject());
                break;
            case Act::DeactivateSelf:
                gameObject().SetActive(false);
                break;
            case Act::DestroySelf:
                e.Destroy(&gameObject());
                break;
            case Act::Spawn: {
                GameObject* go = e.CreateObject("Spawned");
                go->transform().SetPosition(other.transform().position());
                go->AddComponent<SphereCollider>()->isTrigger = true;
                go->AddComponent<Rigidbody>()->useGravity = false;
                break;
            }
        }
    }
};

// Replaces the whole scene, at once, from inside a trigger callback: every object of the
// running scene is freed while the step's events are still going out.
class PhysSceneSwitcher : public Component {
public:
    std::string scene;
    void OnTriggerEnter(Collider&) override {
        const std::string next = scene;  // this component is gone once the load returns
        gameObject().engine()->LoadSceneNow(next);
    }
};

}  // namespace

WOBBLE_COMPONENT(PhysMeddler) {}
WOBBLE_COMPONENT(PhysSceneSwitcher) {
    WOBBLE_FIELD(scene);
}

class EventSafety : public PhysicsTest {
protected:
    EventSafety() { world->SetGravity(Vector3(0.0f)); }

    // A zone made first (so it hears each pair first), with a meddler and then a recorder.
    void MakeZone(PhysMeddler::Act act) {
        zone = Make("Zone", Vector3(0.0f));
        Box(zone, Vector3(10.0f), true);
        meddler = zone->AddComponent<PhysMeddler>();
        meddler->onEnter = act;
        meddler->tally = &zoneMeetings;
        zoneLog = Record(zone);
    }
    GameObject* Ball(const char* name, float x) {
        GameObject* go = Make(name, Vector3(x, 0.0f, 0.0f));
        Sphere(go, 0.3f);
        Body(go);
        logs.push_back(Record(go));
        return go;
    }

    GameObject* zone = nullptr;
    PhysMeddler* meddler = nullptr;
    PhysRecorder* zoneLog = nullptr;
    int zoneMeetings = 0;
    std::vector<PhysRecorder*> logs;
};

TEST_F(EventSafety, DeactivatingTheOtherSkipsItsEvents) {
    MakeZone(PhysMeddler::Act::DeactivateOther);
    GameObject* a = Ball("A", -1.0f);
    GameObject* b = Ball("B", 1.0f);
    Step(3);
    EXPECT_EQ(meddler->meetings, 2);
    // The recorder after the meddler on the zone, and the balls themselves, heard nothing.
    EXPECT_TRUE(zoneLog->events.empty());
    EXPECT_TRUE(logs[0]->events.empty());
    EXPECT_TRUE(logs[1]->events.empty());
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(world->touchingPairCount(), 0u);
    a->SetActive(true);
    Step(1);
    EXPECT_EQ(meddler->meetings, 3);
}

TEST_F(EventSafety, DeactivatingItselfStopsTheRestOfItsEvents) {
    MakeZone(PhysMeddler::Act::DeactivateSelf);
    Ball("A", -1.0f);
    Ball("B", 1.0f);
    Step(3);
    EXPECT_EQ(meddler->meetings, 1);
    EXPECT_TRUE(zoneLog->events.empty());
    EXPECT_TRUE(logs[0]->events.empty());
    EXPECT_TRUE(logs[1]->events.empty());
    EXPECT_EQ(world->colliderCount(), 2u);
}

TEST_F(EventSafety, DestroyingOthersAndItselfMidDispatch) {
    for (auto act : {PhysMeddler::Act::DestroyOther, PhysMeddler::Act::DestroySelf}) {
        logs.clear();
        zoneMeetings = 0;
        MakeZone(act);
        for (int i = 0; i < 6; ++i) Ball("Ball", static_cast<float>(i) - 2.5f);
        Step(4);
        // Destroy waits for the end of the frame: the zone met all six in its last step.
        EXPECT_EQ(zoneMeetings, 6);
        Step(2);
        if (act == PhysMeddler::Act::DestroyOther)
            EXPECT_EQ(world->colliderCount(), 1u);
        else
            EXPECT_EQ(world->colliderCount(), 6u);
        // Clear the scene for the next act.
        for (const auto& r : engine.roots()) engine.Destroy(r.get());
        Step();
        EXPECT_EQ(world->colliderCount(), 0u);
        EXPECT_EQ(world->bodyCount(), 0u);
    }
}

TEST_F(EventSafety, SpawningCollidersMidDispatch) {
    MakeZone(PhysMeddler::Act::Spawn);
    Ball("A", 0.0f);
    Step(2);
    // The spawned trigger body overlaps the zone (one more meeting), and spawns again.
    Step(3);
    EXPECT_GE(meddler->meetings, 2);
    EXPECT_EQ(world->colliderCount(), static_cast<size_t>(2 + meddler->meetings));
}

TEST_F(EventSafety, ContactCallbacksMayDestroyBothSides) {
    world->SetGravity(Vector3(0.0f, -9.81f, 0.0f));
    GameObject* floor = Floor();
    auto* floorMeddler = floor->AddComponent<PhysMeddler>();
    floorMeddler->onEnter = PhysMeddler::Act::DestroyOther;
    for (int i = 0; i < 5; ++i) {
        GameObject* crate = Make("Crate", Vector3(static_cast<float>(i) * 2.0f, 0.6f, 0.0f));
        Box(crate);
        Body(crate);
        crate->AddComponent<PhysMeddler>()->onEnter = PhysMeddler::Act::DestroySelf;
    }
    Step(10);
    EXPECT_EQ(floorMeddler->meetings, 5);
    EXPECT_EQ(world->bodyCount(), 0u);
    EXPECT_EQ(world->colliderCount(), 1u);
}

TEST(PhysicsEventSafety, SceneReplacedFromInsideACallback) {
    TempDir dir;
    const auto next = dir.Write("Next.json", R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
  {"name": "Crate", "position": [0, 2, 0],
   "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "PhysRecorder"}]}
]})");
    std::string balls;
    for (int i = 0; i < 5; ++i)
        balls += R"(,{"name": "Ball", "position": [)" + std::to_string(i - 2) + R"(, 0, 0],
   "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider"},
                  {"type": "PhysRecorder"}]})";
    const auto first = dir.Write("First.json", R"({"objects": [
  {"name": "Zone", "components": [
     {"type": "BoxCollider", "size": [10, 4, 10], "isTrigger": true},
     {"type": "PhysSceneSwitcher", "scene": ")" + next.string() +
                                                   R"("},
     {"type": "PhysRecorder"}]})" + balls + "]}");
    SceneHarness h;
    ASSERT_TRUE(h.Load(first.string()));
    h.Frames(10);
    ASSERT_NE(h.Find("Crate"), nullptr) << "the callback's load took place";
    EXPECT_EQ(h.Find("Zone"), nullptr);
    h.Seconds(1.5f);
    auto* crateLog = h.Find<PhysRecorder>("Crate");
    ASSERT_NE(crateLog, nullptr);
    EXPECT_EQ(crateLog->Count("Contact Ground"), 1);
}
