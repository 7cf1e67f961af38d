// Leaving the world: a collider or body that leaves finds its own pairs and its place in
// Bullet's lists instead of reading all of them, and leaves those lists exactly as Bullet's
// own walk would (the simulation depends on their order).

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsInternal.h"

namespace {

// The pair list as (lower id, higher id), in list order.
std::vector<std::pair<int, int>> PairsOf(btOverlappingPairCache& cache) {
    std::vector<std::pair<int, int>> out;
    const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        out.emplace_back(pairs[i].m_pProxy0->getUid(), pairs[i].m_pProxy1->getUid());
    return out;
}

struct Proxies {
    explicit Proxies(int count, bool withoutObject) : objects(static_cast<size_t>(count)) {
        proxies.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            btBroadphaseProxy& p = proxies[static_cast<size_t>(i)];
            p.m_uniqueId = i + 1;
            p.m_collisionFilterGroup = -1;
            p.m_collisionFilterMask = -1;
            // The last proxy stands for one with no collision object, as Bullet allows.
            p.m_clientObject =
                withoutObject && i == count - 1 ? nullptr : &objects[static_cast<size_t>(i)];
        }
    }
    std::vector<btCollisionObject> objects;
    std::vector<btBroadphaseProxy> proxies;
};

}  // namespace

TEST(PairCacheLeaving, LeavesThePairListAsBulletsOwnWalkDoes) {
    struct Case {
        const char* name;
        int proxies;
        bool withoutObject;
    } cases[] = {
        {"every proxy has its collision object", 24, false},
        {"one proxy has none (every leave reads the whole list)", 24, true},
        {"a crowd of pairs on few proxies", 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Proxies set(c.proxies, c.withoutObject);
        PairCache listed;
        btHashedOverlappingPairCache bullet;
        std::mt19937 random(7);
        for (int op = 0; op < 4000; ++op) {
            btBroadphaseProxy* a = &set.proxies[random() % set.proxies.size()];
            btBroadphaseProxy* b = &set.proxies[random() % set.proxies.size()];
            switch (random() % 8) {
                case 0:
                    listed.removeOverlappingPairsContainingProxy(a, nullptr);
                    bullet.btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(
                        a, nullptr);
                    break;
                case 1:
                    listed.cleanProxyFromPairs(a, nullptr);
                    bullet.btHashedOverlappingPairCache::cleanProxyFromPairs(a, nullptr);
                    break;
                case 2:
                    listed.removeOverlappingPair(a, b, nullptr);
                    bullet.removeOverlappingPair(a, b, nullptr);
                    break;
                default:
                    if (a == b) break;
                    listed.addOverlappingPair(a, b);
                    bullet.addOverlappingPair(a, b);
                    break;
            }
            ASSERT_EQ(PairsOf(listed), PairsOf(bullet)) << "after operation " << op;
        }
        if (!c.withoutObject) {
            EXPECT_EQ(listed.fullScans, 0);
        }
        // Every proxy goes, and nothing is left behind.
        for (btBroadphaseProxy& p : set.proxies)
            listed.removeOverlappingPairsContainingProxy(&p, nullptr);
        EXPECT_EQ(listed.getNumOverlappingPairs(), 0);
    }
}

class LeavingTest : public PhysicsTest {};

TEST_F(LeavingTest, BodiesAndCollidersLeaveWithoutReadingTheWholeWorld) {
    // Bodies of several colliders (a trigger among them) resting on one floor, so every body
    // has pairs when it leaves: parts switched off and on, bodies rebuilt, whole objects
    // destroyed.
    Floor();
    std::vector<GameObject*> things;
    for (int i = 0; i < 12; ++i) {
        GameObject* go = Make("Thing", Vector3(static_cast<float>(i) * 1.5f, 0.6f, 0.0f));
        Body(go);
        Box(go);
        GameObject* part = Make("Part", Vector3(static_cast<float>(i) * 1.5f, 1.2f, 0.0f), go);
        Sphere(part, 0.3f);
        Sphere(go, 0.9f, true);
        things.push_back(go);
    }
    Step(5);
    EXPECT_GT(world->touchingPairCount(), 0u);
    for (size_t i = 0; i < things.size(); i += 2) things[i]->children()[0]->SetActive(false);
    Step(2);
    for (size_t i = 0; i < things.size(); i += 2) things[i]->children()[0]->SetActive(true);
    for (size_t i = 1; i < things.size(); i += 3)
        things[i]->GetComponent<Rigidbody>()->isKinematic = true;
    Step(2);
    EXPECT_EQ(world->colliderCount(), 1u + 3u * things.size());
    for (size_t i = 0; i < things.size(); i += 4) engine.Destroy(things[i]);
    Step(2);
    EXPECT_EQ(world->colliderCount(), 1u + 3u * (things.size() - 3));
    const PhysicsWorld::LeavingCounts counts = world->leavingCounts();
    EXPECT_EQ(counts.pairListScans, 0);
    EXPECT_EQ(counts.bodySearches, 0);
    EXPECT_EQ(counts.treeRebuilds, 0);
}

TEST_F(LeavingTest, ObjectsArrivingInTheOrderTheyLieInKeepBulletsTreeShallow) {
    // Boxes added one by one along a line make Bullet's box tree a list of them; once a new
    // one lands too deep the tree is rebuilt, and every box is still found where it is.
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 1200; ++i) {
        GameObject* go =
            Make("Box" + std::to_string(i), Vector3(10.0f * static_cast<float>(i), 0, 0));
        Box(go);
        boxes.push_back(go);
    }
    EXPECT_GE(world->leavingCounts().treeRebuilds, 1);
    for (int i : {0, 300, 777, 1199}) {
        RaycastHit hit;
        ASSERT_TRUE(world->Raycast(Vector3(10.0f * static_cast<float>(i), 5, 0), Vector3(0, -1, 0),
                                   hit, 10.0f, ~0u, QueryTriggerInteraction::UseGlobal))
            << "box " << i;
        EXPECT_EQ(&hit.collider->gameObject(), boxes[static_cast<size_t>(i)]);
    }
    for (GameObject* go : boxes) engine.Destroy(go);
    Step();
    EXPECT_EQ(world->colliderCount(), 0u);
    EXPECT_EQ(world->leavingCounts().pairListScans, 0);
}
