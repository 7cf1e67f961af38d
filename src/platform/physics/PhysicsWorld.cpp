#include "platform/physics/PhysicsWorld.h"

#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "platform/physics/PhysicsInternal.h"

using namespace physics_detail;

namespace {

// Bullet multiplies the two sides' materials; the game's tuning assumes the average.
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // With 0.2 against 0.6 this gives 0.4, where the product would be 0.12. Both objects need a
    // handle to get the average.
    if (HandleOf(a) && HandleOf(b)) return 0.5f * (a->getFriction() + b->getFriction());
    // At least one side is not ours, so the product applies, held within -10 to 10.
    return btClamped(a->getFriction() * b->getFriction(), btScalar(-10), btScalar(10));
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    if (HandleOf(a) && HandleOf(b)) return 0.5f * (a->getRestitution() + b->getRestitution());
    return a->getRestitution() * b->getRestitution();
}

// Process-wide Bullet settings; they leave objects of other Bullet users alone.
void InstallLibraryHooks() {
    // The static's initializer runs once per process, however many worlds are built, and C++ makes
    // that first run thread-safe.
    static const bool installed = [] {
        gCalculateCombinedFrictionCallback = &CombineFriction;
        gCalculateCombinedRestitutionCallback = &CombineRestitution;
        return true;
    }();
    (void)installed;
}

// Physics:: calls look the world up on every use; this saves the module search.
Engine* g_cachedEngine = nullptr;
PhysicsWorld* g_cachedWorld = nullptr;

// Decides whether two of our objects may touch, giving the same answer in either order as long as
// the layer test is symmetric.
bool PairWanted(const PhysicsHandle& a, const PhysicsHandle& b, const Layers& layers) {
    // Parts of one body never pair with each other. The null test matters: two static objects both
    // have a null body and must not count as sharing one here.
    if (a.body && a.body == b.body) return false;
    if (a.hollow || b.hollow) return false;
    if (!layers.Collide(a.layer, b.layer)) return false;
    // A trigger pair needs a body on at least one side, so a static trigger ignores static scenery
    // and other static triggers but notices a kinematic body.
    if (a.trigger || b.trigger) return a.body || b.body;
    // Two solids need a dynamic side, since nothing could be pushed apart otherwise: kinematic
    // against static is dropped, dynamic against static is kept.
    return a.dynamic || b.dynamic;
}

// The island manager's lists of an island's manifolds and bodies, and the world's list of
// joints sorted by island, are their own and grow at every new peak of a pile-up. An
// explicit instantiation may name a private member, which is how the world reaches them to
// give them room once.
struct IslandManifolds {
    using type = btAlignedObjectArray<btPersistentManifold*> btSimulationIslandManager::*;
    friend type Member(IslandManifolds);
};
struct IslandBodies {
    using type = btAlignedObjectArray<btCollisionObject*> btSimulationIslandManager::*;
    friend type Member(IslandBodies);
};
struct SortedConstraints {
    using type = btAlignedObjectArray<btTypedConstraint*> btDiscreteDynamicsWorld::*;
    friend type Member(SortedConstraints);
};
struct MovingBodies {
    using type = btAlignedObjectArray<btRigidBody*> btDiscreteDynamicsWorld::*;
    friend type Member(MovingBodies);
};
template <class Tag, typename Tag::type M>
struct Reach {
    friend typename Tag::type Member(Tag) { return M; }
};
template struct Reach<IslandManifolds, &btSimulationIslandManager::m_islandmanifold>;
template struct Reach<IslandBodies, &btSimulationIslandManager::m_islandBodies>;
template struct Reach<SortedConstraints, &btDiscreteDynamicsWorld::m_sortedConstraints>;
template struct Reach<MovingBodies, &btDiscreteDynamicsWorld::m_nonStaticRigidBodies>;

// Bullet's pair cache grows its pair list and hash table at every new peak of overlapping
// pairs, mid-level. Filling it once with as many pairs as a busy level holds, and emptying
// it, leaves the room behind (the list and the table keep their size); which pairs exist and
// their order are untouched.
void ReservePairs(btOverlappingPairCache& cache, btDispatcher& dispatcher) {
    constexpr int kPairs = 4096;
    std::vector<btBroadphaseProxy> proxies(kPairs + 1);
    for (int i = 0; i <= kPairs; ++i) {
        proxies[static_cast<size_t>(i)].m_uniqueId = -1 - i;
        proxies[static_cast<size_t>(i)].m_collisionFilterGroup = -1;
        proxies[static_cast<size_t>(i)].m_collisionFilterMask = -1;
    }
    for (int i = 1; i <= kPairs; ++i)
        cache.addOverlappingPair(&proxies[0], &proxies[static_cast<size_t>(i)]);
    for (int i = kPairs; i >= 1; --i)
        cache.removeOverlappingPair(&proxies[0], &proxies[static_cast<size_t>(i)], &dispatcher);
}

}  // namespace

// Bullet asks this when two bounding boxes begin to overlap, not again for a pair it already
// holds, so a later layer change does not reach existing pairs by itself. The casts rely on each
// proxy's client object being a collision object.
bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const PhysicsHandle* h0 = HandleOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const PhysicsHandle* h1 = HandleOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // An object without a handle falls back to Bullet's own group and mask test, in which each
    // side must accept the other.
    if (!h0 || !h1)
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    return PairWanted(*h0, *h1, *layers);
}

// ---------------------------------------------------------------------------------------
// PhysicsWorldImpl

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& ownerWorld, Engine& eng)
    : owner(ownerWorld), engine(eng) {
    InstallLibraryHooks();
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get());
    pairCache = std::make_unique<PairCache>();
    broadphase = std::make_unique<btDbvtBroadphase>(pairCache.get());
    solver = std::make_unique<Solver>();
    world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                            config.get());
    world->tree = broadphase.get();
    world->setGravity(ToBt(gravity));
    ReservePairs(*world->getPairCache(), *dispatcher);
    // The islands' union-find grows with the objects in the world; room for a busy level
    // (the next step sizes it to the world again, keeping the room).
    btSimulationIslandManager& islands = *world->getSimulationIslandManager();
    islands.getUnionFind().allocate(8192);
    (islands.*Member(IslandManifolds{})).reserve(4096);
    (islands.*Member(IslandBodies{})).reserve(4096);
    ((*world).*Member(SortedConstraints{})).reserve(1024);
    // Ragdolls put their limbs into the world when a character falls and take them out when
    // it is up again: the world's object lists grow at every new peak of ragdolls at once,
    // mid-level, unless they have room for a crowd's from the start.
    world->getCollisionObjectArray().reserve(4096);
    ((*world).*Member(MovingBodies{})).reserve(2048);
    filter.layers = &engine.layers();
    world->getPairCache()->setOverlapFilterCallback(&filter);
    // Static objects sleep; the world updates their boxes itself when it moves them.
    world->setForceUpdateAllAabbs(false);
    // The trees' traversal stacks double when a crowd first needs it, mid-level; room for a
    // few thousand proxies from the start.
    for (btDbvt& tree : broadphase->m_sets) tree.m_stkStack.reserve(1024);

    querySphere = std::make_unique<btSphereShape>(0.5f);
    queryObject = std::make_unique<btCollisionObject>();
    queryObject->setCollisionShape(querySphere.get());

    colliders.reserve(512);
    bodies.reserve(256);
    dirtyBodies.reserve(256);
    dirtyWork.reserve(256);
    joints.reserve(256);
    writeOrder.reserve(256);
    movedBodies.reserve(1024);
    points.reserve(2048);
    pairs.reserve(1024);
    previous.reserve(1024);
    scratchColliders.reserve(64);
    fresh.reserve(64);
    for (int i = 0; i < Layers::kCount; ++i) layerTable[i] = engine.layers().CollisionMask(i);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    // Components outliving the world (they normally go first) forget it.
    for (CharacterJoint* j : joints) {
        JointRuntime& rt = *j->m_rt;
        if (rt.inWorld) world->removeConstraint(rt.constraint.get());
        rt.inWorld = false;
        rt.registered = false;
        rt.constraint.reset();
        j->m_world = nullptr;
    }
    joints.clear();
    for (Rigidbody* b : bodies) {
        BodyRuntime& rt = *b->m_rt;
        if (rt.inBullet) world->removeRigidBody(rt.body.get());
        rt.inBullet = false;
        rt.registered = false;
        b->m_world = nullptr;
    }
    for (const ColliderSlot& slot : colliders) {
        Collider* c = slot.collider;
        if (!c) continue;
        ColliderRuntime& rt = *c->m_rt;
        if (rt.objectInWorld) world->removeCollisionObject(rt.object.get());
        rt.objectInWorld = false;
        rt.registered = false;
        rt.body = nullptr;
        c->m_world = nullptr;
    }
    bodies.clear();
    colliders.clear();
}

// ---------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine)
    : m_impl(std::make_unique<PhysicsWorldImpl>(*this, engine)) {
    // Emptying the cache makes the next Current() search again, instead of answering with a world
    // found before this one was built.
    g_cachedEngine = nullptr;
    g_cachedWorld = nullptr;
}

PhysicsWorld::~PhysicsWorld() {
    // Clears the cache only when it names this world, so destroying one world leaves another's
    // cached entry intact.
    if (g_cachedWorld == this) {
        g_cachedWorld = nullptr;
        g_cachedEngine = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    // The engine must match as well, or switching the current engine would return the previous
    // engine's world.
    if (e == g_cachedEngine && g_cachedWorld) return g_cachedWorld;
    PhysicsWorld* w = e->Module<PhysicsWorld>();
    // A failed search is not cached, so a world added to the engine later is found by the next
    // call.
    if (w) {
        g_cachedEngine = e;
        g_cachedWorld = w;
    }
    return w;
}

void PhysicsWorld::OnFixedStep(float dt) {
    m_impl->Step(dt);
}

void PhysicsWorld::OnSceneUnloading() {
    // Nothing to do: each object takes its colliders and contacts along as it is destroyed
    // (even when the load starts inside an event callback), and survivors keep theirs.
}

Engine& PhysicsWorld::engine() const {
    return m_impl->engine;
}

Vector3 PhysicsWorld::gravity() const {
    return m_impl->gravity;
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    m_impl->gravity = g;
    m_impl->world->setGravity(ToBt(g));
    // Bullet's setGravity passes the new value only to bodies that are awake, so each body is
    // updated here too. Waking the non-kinematic ones matters: a crate asleep on the floor would
    // otherwise stay put after gravity is reversed.
    for (Rigidbody* b : m_impl->bodies) {
        m_impl->ApplyGravity(*b);
        if (!b->m_rt->kinematic) b->m_rt->body->activate(true);
    }
}

bool PhysicsWorld::queriesHitTriggers() const {
    return m_impl->queriesHitTriggers;
}
void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
    m_impl->queriesHitTriggers = hit;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    return m_impl->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              RaycastHit& hit, float maxDistance, uint32_t layerMask,
                              QueryTriggerInteraction triggers) {
    return m_impl->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::SphereCast(SphereProbe& probe, const Vector3& origin, float radius,
                              const Vector3& direction, RaycastHit& hit, float maxDistance,
                              uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Colliders made since the last look join first: they are part of the world asked.
    m_impl->SyncFresh();
    const uint64_t now = generation();
    const bool withTriggers = m_impl->HitsTriggers(triggers);
    if (probe.asked && probe.world == this && probe.generation == now && probe.origin == origin &&
        probe.direction == direction && probe.radius == radius &&
        probe.maxDistance == maxDistance && probe.layerMask == layerMask &&
        probe.triggers == withTriggers) {
        ++m_impl->probesReused;
        if (probe.hit) hit = probe.result;
        return probe.hit;
    }
    probe.hit = m_impl->SphereCast(origin, radius, direction, probe.result, maxDistance, layerMask,
                                   triggers);
    probe.asked = true;
    probe.world = this;
    // A cast changes nothing that queries see, so the generation read before it holds.
    probe.generation = now;
    probe.origin = origin;
    probe.direction = direction;
    probe.radius = radius;
    probe.maxDistance = maxDistance;
    probe.layerMask = layerMask;
    probe.triggers = withTriggers;
    if (probe.hit) hit = probe.result;
    return probe.hit;
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                                uint32_t layerMask, QueryTriggerInteraction triggers) {
    ++m_impl->queriesRun;
    out.clear();
    return m_impl->OverlapSphere(center, radius, &out, layerMask, triggers, m_impl->NextStamp());
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, uint32_t layerMask,
                               QueryTriggerInteraction triggers) {
    ++m_impl->queriesRun;
    return m_impl->OverlapSphere(center, radius, nullptr, layerMask, triggers,
                                 m_impl->NextStamp()) > 0;
}

size_t PhysicsWorld::bodyCount() const {
    return m_impl->bodies.size();
}
const std::vector<Rigidbody*>& PhysicsWorld::bodies() const {
    return m_impl->bodies;
}
size_t PhysicsWorld::colliderCount() const {
    return m_impl->colliders.size() - m_impl->colliderHoles;
}
long long PhysicsWorld::bodyBuilds() const {
    return m_impl->bodyBuilds;
}
size_t PhysicsWorld::touchingPairCount() const {
    size_t n = 0;
    for (const TouchPair& p : m_impl->pairs)
        if (!p.dead) ++n;
    return n;
}
btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    return *m_impl->world;
}

long long PhysicsWorld::steps() const {
    return m_impl->steps;
}
uint64_t PhysicsWorld::generation() const {
    // A layer change of any live object changes which colliders a mask lets through.
    return m_impl->generation + GameObject::LayerEdits();
}
long long PhysicsWorld::queriesRun() const {
    return m_impl->queriesRun;
}
long long PhysicsWorld::probesReused() const {
    return m_impl->probesReused;
}

PhysicsWorld::LeavingCounts PhysicsWorld::leavingCounts() const {
    return LeavingCounts{m_impl->pairCache->fullScans, m_impl->world->bodySearches,
                         m_impl->world->treeRebuilds};
}

uint64_t PhysicsWorld::LibraryAllocationCount() {
    return LibraryHeapAllocations();
}

// ---------------------------------------------------------------------------------------
// Physics::

namespace Physics {

// With no world this reports 9.81 downward along y, so callers need not check for one first.
Vector3 gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}
void SetGravity(const Vector3& g) {
    // Without a world the value is dropped, not remembered for a world created later.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}
bool queriesHitTriggers() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->queriesHitTriggers() : true;
}
void SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetQueriesHitTriggers(hit);
}

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
             uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
             QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}
bool SphereCast(SphereProbe& probe, const Vector3& origin, float radius, const Vector3& direction,
                RaycastHit& hit, float maxDistance, uint32_t layerMask,
                QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w &&
           w->SphereCast(probe, origin, radius, direction, hit, maxDistance, layerMask, triggers);
}
int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                  uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) {
        out.clear();
        return 0;
    }
    return w->OverlapSphere(center, radius, out, layerMask, triggers);
}
bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask,
                 QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->CheckSphere(center, radius, layerMask, triggers);
}

}  // namespace Physics
