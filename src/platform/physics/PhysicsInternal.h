#pragma once
// Inside the physics module only: the Bullet objects behind the components and the world's
// bookkeeping. Public physics headers never include this file, so game code never sees
// Bullet.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace physics_detail {

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform Pose(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// How deep an object sits in the hierarchy (a root is 0).
inline int DepthOf(const GameObject& go) {
    int d = 0;
    for (const GameObject* p = go.parent(); p; p = p->parent()) ++d;
    return d;
}

// Marks the collision objects that belong to a PhysicsWorld (their user index), so the
// process-wide Bullet hooks leave other Bullet users alone.
inline constexpr int kWobbleObject = 0x57b0;

}  // namespace physics_detail

// Heap allocations made for Bullet (slabs of small blocks, and large blocks).
uint64_t LibraryHeapAllocations();

// What a Bullet collision object stands for; its user pointer.
struct PhysicsHandle {
    // The body it moves with; null for static colliders.
    Rigidbody* body = nullptr;
    // The collider; null for a body's own object, whose colliders are its solids.
    Collider* collider = nullptr;
    int layer = 0;
    bool trigger = false;
    // Belongs to a non-kinematic body.
    bool dynamic = false;
    // A body without a solid (its colliders are all triggers): nothing can touch it.
    bool hollow = false;
};

inline const PhysicsHandle* HandleOf(const btCollisionObject* o) {
    if (!o || o->getUserIndex() != physics_detail::kWobbleObject) return nullptr;
    return static_cast<const PhysicsHandle*>(o->getUserPointer());
}

// Base parameters (trigger flag, centre, friction, bounciness, rolling friction) and the
// shape's own.
inline constexpr int kColliderKeySize = 7 + Collider::kMaxShapeParams;

// A convex hull's face planes in its shape's frame, so a query can put aside a hull it
// cannot touch without Bullet's general (and far dearer) narrow phase: a floor of hexagon
// tiles meets a character's probes by the dozen.
struct HullFeatures {
    struct Face {
        // Outward unit normal and offset: the face lies in normal . x = offset.
        btVector3 normal;
        btScalar offset;
    };
    std::vector<Face> faces;
};
// The features of the hull of `points`; null when they span no solid.
std::unique_ptr<HullFeatures> MakeHullFeatures(const std::vector<btVector3>& points);

struct ColliderRuntime {
    std::unique_ptr<btCollisionShape> shape;
    // A convex mesh's features (MakeHullFeatures), built with its shape.
    std::unique_ptr<HullFeatures> hull;
    // Triangle meshes: the scaled vertices and the indices Bullet reads from.
    std::vector<btVector3> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    // Static colliders and the triggers of a body have an object of their own.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    PhysicsHandle handle;

    // In the world's lists (enabled on an active object).
    bool registered = false;
    Rigidbody* body = nullptr;
    // Index among the owner's solids (its compound child), or -1.
    int solidIndex = -1;
    // Pose of the shape in the owner body's frame (object pose, no scale).
    btTransform local = btTransform::getIdentity();

    // What the shape was built from.
    bool built = false;
    std::array<float, kColliderKeySize> key{};
    Vector3 scale{1.0f};
    bool trigger = false;
    // A concave mesh on a dynamic body was reported once.
    bool warnedConcave = false;

    // The transform as the world last saw it.
    uint32_t version = 0;
    const GameObject* parent = nullptr;
    int layer = 0;

    // Queries mark colliders they have met with their own number.
    uint32_t queryStamp = 0;
};

struct BodyRuntime {
    std::unique_ptr<btRigidBody> body;
    // Joints in Bullet's world that hold this body: taking a body out looks for its joints
    // only when it has some, instead of reading every joint of the level.
    int jointsInWorld = 0;
    // The shape of a body with no solid or several.
    std::unique_ptr<btCompoundShape> compound;
    // Bullet's body frame (centre of mass, shape axes) relative to the object's pose.
    btTransform offset = btTransform::getIdentity();
    btTransform offsetInverse = btTransform::getIdentity();
    // Every attached collider, and those that make the body's shape, in serial order.
    std::vector<Collider*> colliders;
    std::vector<Collider*> solids;
    bool hasTriggers = false;
    PhysicsHandle handle;

    bool registered = false;
    bool inBullet = false;
    // The shape or mass needs rebuilding before the next step.
    bool dirty = false;
    // Depth of the object in the hierarchy: parents write their poses back first.
    int depth = 0;

    // The field values last applied.
    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    // Out of the world (not simulated): not in Bullet, its triggers neither.
    bool simulated = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    int layer = 0;

    // The transform as the world last saw it.
    uint32_t version = 0;
    const GameObject* parent = nullptr;

    // MovePosition / MoveRotation waiting for the next step.
    bool move = false;
    bool turn = false;
    Vector3 movePosition{0.0f};
    Quaternion moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // A kinematic body moved this step and writes its pose back.
    bool moved = false;
    // Angular ForceMode::Acceleration waiting for the next step, rad/s^2.
    Vector3 angularAcceleration{0.0f};

    // Taken before the step, for the relative velocity of contacts.
    Vector3 preStepVelocity{0.0f};
    // A kinematic body's turn over the step (radians per second, world axes) and the centre
    // it turns about: a turning bar strikes at the speed of the point that hits.
    Vector3 preStepAngularVelocity{0.0f};
    Vector3 preStepCenter{0.0f};
    bool wasActive = false;
};

// Ends a constraint made in a joint's own room (JointRuntime::room) without freeing it.
struct EndInPlace {
    void operator()(btTypedConstraint* c) const { c->~btTypedConstraint(); }
};

struct JointRuntime {
    // Room for the largest constraint a joint makes, taken with the joint when the scene
    // loads, so a ragdoll's first fall in play makes its joints without the heap.
    static constexpr size_t kRoom =
        std::max({sizeof(btConeTwistConstraint), sizeof(btGeneric6DofSpring2Constraint),
                  sizeof(btFixedConstraint)});
    alignas(16) unsigned char room[kRoom];
    // Made (in `room`) once both bodies exist, kept while they do: entering and leaving the
    // simulation (a ragdoll switched on and off) only adds and removes it.
    std::unique_ptr<btTypedConstraint, EndInPlace> constraint;
    JointKind builtKind = JointKind::ConeTwist;
    // The Rigidbody on the joint's own object, looked up once.
    Rigidbody* own = nullptr;
    // The bodies it was made for.
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
    bool registered = false;
    bool inWorld = false;
    // The joint frame in each object's frame (pose without scale), from the pose the objects
    // were in when it was taken; with no connected body, B's is the world.
    bool framed = false;
    Rigidbody* framedWith = nullptr;
    btTransform localA = btTransform::getIdentity();
    btTransform localB = btTransform::getIdentity();
    // The limits last handed to Bullet.
    std::array<float, 6> limits{};
    bool collide = false;
};

// A point of a touching pair, gathered from Bullet's manifolds after the step.
struct PairPoint {
    uint64_t loSerial;
    uint64_t hiSerial;
    uint32_t seq;
    Collider* lo;
    Collider* hi;
    bool trigger;
    Vector3 point;
    // From hi toward lo.
    Vector3 normal;
    float separation;
};

// One pair of colliders touching (or overlapping) after a step.
struct TouchPair {
    uint64_t loSerial;
    uint64_t hiSerial;
    Collider* lo;
    Collider* hi;
    bool trigger;
    // A side left the world since the pair was found: no more events for it.
    bool dead;
    uint32_t firstPoint;
    uint32_t pointCount;
};

inline bool KeyLess(const TouchPair& a, const TouchPair& b) {
    return a.loSerial != b.loSerial ? a.loSerial < b.loSerial : a.hiSerial < b.hiSerial;
}

// Bullet's solver grows its scratch arrays to exactly what each new peak of contacts needs,
// so a busy level would reallocate them every few steps. They start with room for a full
// level (a few hundred contacts, every character ragdolled) and, after every island batch,
// keep twice what that batch used: growth is geometric, rare, then never.
class Solver : public btSequentialImpulseConstraintSolver {
public:
    Solver() {
        m_tmpSolverBodyPool.reserve(512);
        m_tmpSolverContactConstraintPool.reserve(1024);
        m_tmpSolverContactFrictionConstraintPool.reserve(2048);
        // Joint rows: twenty ragdolls of nine joints, each up to six rows.
        m_tmpSolverNonContactConstraintPool.reserve(1024);
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(1024);
        m_orderTmpConstraintPool.reserve(2048);
        m_orderNonContactConstraintPool.reserve(1024);
        m_orderFrictionConstraintPool.reserve(2048);
        m_tmpConstraintSizesPool.reserve(256);
    }

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override {
        const btScalar r = btSequentialImpulseConstraintSolver::solveGroup(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
            debugDrawer, dispatcher);
        KeepHeadroom();
        return r;
    }

private:
    void KeepHeadroom() {
        Headroom(m_tmpSolverBodyPool);
        Headroom(m_tmpSolverContactConstraintPool);
        Headroom(m_tmpSolverNonContactConstraintPool);
        Headroom(m_tmpSolverContactFrictionConstraintPool);
        Headroom(m_tmpSolverContactRollingFrictionConstraintPool);
        Headroom(m_orderTmpConstraintPool);
        Headroom(m_orderNonContactConstraintPool);
        Headroom(m_orderFrictionConstraintPool);
        Headroom(m_tmpConstraintSizesPool);
    }

    template <class Array>
    static void Headroom(Array& a) {
        if (a.size() * 2 > a.capacity()) a.reserve(std::max(64, a.capacity() * 2));
    }
};

// Bullet's dispatcher grows its list of contact manifolds at every new peak of touching
// pairs; it starts with room for a busy level.
class Dispatcher : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
        m_manifoldsPtr.reserve(4096);
    }
};

// Bullet's pair cache, with every proxy's partners listed beside it. When a proxy leaves
// (a body taken out to be rebuilt, a collider switched off), Bullet reads the whole pair list
// twice to find its pairs: once to free their contact data, once to remove them. A level
// loading its objects one collider at a time takes bodies out and puts them back thousands
// of times, so the load grew with the square of the pairs. Here a leaving proxy finds its
// own pairs through its list and they go in the very order Bullet's scan would take them
// (lowest place in the list first, the last pair moving into each freed place), so the pair
// list, and so the simulation, stays exactly as it was.
//
// A proxy's list starts in its collision object's third user index; a pair with a proxy
// that has no collision object (none of the world's own) is not listed, and while any such
// pair exists a leaving proxy reads the whole list as Bullet does.
class PairCache : public btHashedOverlappingPairCache {
public:
    PairCache();

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // Leaving proxies that read the whole pair list (Bullet's own way), and the pairs they
    // read; both stay 0 while every pair is listed.
    long long fullScans = 0;
    long long pairsScanned = 0;

private:
    struct Link {
        btBroadphaseProxy* partner;
        int next;
    };
    // The first link of the proxy's list, or null when the proxy has no collision object.
    static btCollisionObject* OwnerOf(btBroadphaseProxy* proxy);
    void Attach(btBroadphaseProxy* proxy, btBroadphaseProxy* partner);
    void Detach(btBroadphaseProxy* proxy, btBroadphaseProxy* partner);
    // The places of the proxy's pairs in the pair list, ascending, into `m_places`.
    void GatherPlaces(btBroadphaseProxy* proxy);
    bool Listed(btBroadphaseProxy* proxy) const;

    std::vector<Link> m_links;
    int m_freeLink = -1;
    // Pairs with a proxy that has no collision object.
    int m_unlisted = 0;
    std::vector<int> m_places;
};

// Bullet's dynamics world, with two costs that grew with the size of the world taken out.
//
// A leaving body was found in the list of moving bodies by reading the list from the front:
// every body remembers its place in that list (its collision object's second user index)
// instead, and the list changes exactly as Bullet changes it.
//
// Bullet's box tree of proxies never rebalances as it grows (only a few leaves are moved
// each step): objects that arrive in the order they lie in (many copies of a level side by
// side) make it a list, and every further proxy then walks the whole of it. A proxy that
// lands deeper than kDeepestLeaf rebuilds the tree top-down. A balanced tree of a million
// proxies is about 20 deep and a shipped level's tree at most about 60, so no level ever
// meets it and their pairs (which follow the tree's shape) stay as they were.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    static constexpr int kDeepestLeaf = 256;
    static constexpr int kBottomUpGroup = 8;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void addCollisionObject(btCollisionObject* object, int group, int mask) override;

    // The broadphase whose tree is watched (the world's own).
    btDbvtBroadphase* tree = nullptr;
    // Leaving bodies that had to be searched for (0 while every body knows its place), and
    // the times the tree was rebuilt.
    long long bodySearches = 0;
    long long treeRebuilds = 0;

private:
    void NotePlace(btRigidBody* body);
};

// Keeps Bullet from ever pairing what the game does not want to meet.
struct LayerFilter : public btOverlapFilterCallback {
    const Layers* layers = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

class PhysicsWorldImpl {
public:
    PhysicsWorldImpl(PhysicsWorld& owner, Engine& engine);
    ~PhysicsWorldImpl();

    // --- Components --------------------------------------------------------------------
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ReleaseCollider(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void ReleaseBody(Rigidbody& b);
    // Rebuilds a body's shape, mass and place in Bullet from its colliders and fields.
    void RebuildBody(Rigidbody& b);
    // Rebuilds every dirty body; unless `all`, not those whose object is going away.
    void RebuildDirtyBodies(bool all);
    // Takes a body (and its triggers) out of Bullet and marks it dirty.
    void TakeOut(Rigidbody& b);
    void ApplyGravity(Rigidbody& b);
    // Joints: they enter Bullet at the step once a body of theirs is dynamic, and leave it
    // before either body does.
    void AddJoint(CharacterJoint& j);
    void RemoveJoint(CharacterJoint& j);
    void ReleaseJoint(CharacterJoint& j);
    void DetachJoints(const Rigidbody& b);
    // A joint's constraint enters or leaves Bullet's world (counted on both its bodies).
    void JointEntered(JointRuntime& rt);
    void JointLeft(JointRuntime& rt);
    void ForgetJointsOf(const Rigidbody& b);
    bool JointWanted(const CharacterJoint& j) const;
    void ApplyConstraints(Rigidbody& b);
    // Teleports a body to its transform's pose.
    void Teleport(Rigidbody& b);

    // Colliders added since the last step or query get the field values their creator set
    // right after AddComponent before anyone looks at them.
    void SyncFresh();
    // Rebuilds a collider whose fields or scale no longer match its shape (a body collider's
    // body is taken out, to be rebuilt); false if they match.
    bool RefreshIfEdited(Collider& c);
    // Gives a body's trigger its size at its transform's new scale in place; false when it
    // must be rebuilt instead.
    bool ResizeTrigger(Collider& c);

    // --- The step ----------------------------------------------------------------------
    void Step(float dt);

    // --- Queries -----------------------------------------------------------------------
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers);
    int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>* out,
                      uint32_t layerMask, QueryTriggerInteraction triggers, uint32_t stamp);

    static ColliderRuntime& RuntimeOf(Collider& c) { return *c.m_rt; }
    static const ColliderRuntime& RuntimeOf(const Collider& c) { return *c.m_rt; }
    static BodyRuntime& RuntimeOf(Rigidbody& b) { return *b.m_rt; }
    static const BodyRuntime& RuntimeOf(const Rigidbody& b) { return *b.m_rt; }

    // The collider a Bullet object (and compound child index) stands for.
    static Collider* ColliderOf(const PhysicsHandle& h, int childIndex);
    bool HitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }
    uint32_t NextStamp() {
        // 0 is what every collider starts with.
        if (++queryStamp == 0) ++queryStamp;
        return queryStamp;
    }

    PhysicsWorld& owner;
    Engine& engine;

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    // The broadphase's pair cache; it outlives the broadphase.
    std::unique_ptr<PairCache> pairCache;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<Solver> solver;
    std::unique_ptr<DynamicsWorld> world;
    LayerFilter filter;

    // What is in the world, in serial order. A collider that leaves leaves a hole (no
    // collider, its serial kept) until holes are half the list, which is then closed up in
    // one pass: a crowd of colliders leaving at once (bots switched off) does not shift the
    // list once per collider.
    struct ColliderSlot {
        uint64_t serial;
        Collider* collider;
    };
    std::vector<ColliderSlot> colliders;
    size_t colliderHoles = 0;
    void ListCollider(Collider& c);
    void UnlistCollider(Collider& c);
    std::vector<Rigidbody*> bodies;
    // Bodies by hierarchy depth, then serial: the order poses are written back in.
    std::vector<Rigidbody*> writeOrder;
    std::vector<CharacterJoint*> joints;
    bool writeOrderDirty = false;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    std::array<uint32_t, Layers::kCount> layerTable{};
    long long steps = 0;
    long long bodyBuilds = 0;
    // Bumped by every step and by every change that queries can see between steps (a body or
    // collider entering, leaving, rebuilt or teleported): a query asked again with the same
    // generation gets the same answer.
    uint64_t generation = 0;
    void Changed() { ++generation; }
    // Queries that ran, and sphere casts answered from a probe's kept answer instead.
    long long queriesRun = 0;
    long long probesReused = 0;
    // Bodies the last step moved (dynamic bodies written back) whose broadphase boxes wait to
    // be brought up to date before the next query; a kinematic body's box is already where
    // the step put it.
    std::vector<Rigidbody*> movedBodies;
    bool aabbsStale = false;
    uint32_t queryStamp = 0;

    // Events of the step.
    std::vector<PairPoint> points;
    std::vector<TouchPair> pairs;
    std::vector<TouchPair> previous;
    bool dispatching = false;
    bool purgePending = false;
    Collision collision;

    // Colliders added since the last step or query.
    std::vector<Collider*> fresh;
    // Bodies marked dirty since the last rebuild, so adding or removing a collider rebuilds
    // those instead of looking at every body (the swap side is the list being worked off).
    std::vector<Rigidbody*> dirtyBodies;
    std::vector<Rigidbody*> dirtyWork;
    void MarkDirty(Rigidbody& b);
    // Scratch lists for structural changes (not used by the step).
    std::vector<Collider*> scratchColliders;

    // Query scratch: a sphere object for overlap tests.
    std::unique_ptr<btSphereShape> querySphere;
    std::unique_ptr<btCollisionObject> queryObject;

private:
    // --- Colliders ---------------------------------------------------------------------
    Rigidbody* ResolveBody(const Collider& c) const;
    // Moves a registered collider to a new owner (a body or static), leaving its contacts.
    void Rehome(Collider& c, Rigidbody* body);
    void RebuildStatic(Collider& c);
    void RemoveOwnObject(Collider& c);
    // Builds the collider's shape if its parameters or scale changed; false when nothing
    // changed.
    bool EnsureShape(Collider& c);
    void MakeKey(const Collider& c, std::array<float, kColliderKeySize>& key) const;
    btTransform ColliderPose(const Collider& c) const;
    void AddObject(btCollisionObject* o);
    void RecordTransform(Collider& c);
    // Contacts of a collider that leaves, re-homes or changes kind end without events.
    void ForgetPairs(const Collider& c);
    void PurgeDeadPairs();

    // --- The step ----------------------------------------------------------------------
    void SyncLayerTable();
    void SyncColliders();
    void SyncBodies(float dt);
    void SyncJoints();
    void CaptureJointFrames(CharacterJoint& j);
    void BuildConstraint(CharacterJoint& j);
    void ApplyJointLimits(CharacterJoint& j);
    void WriteBack();
    void PlaceTriggers(Rigidbody& b);
    void RefreshAabbs();
    void CollectPairs();
    void Dispatch();
    void Begin(size_t pairIndex);
    void Continue(size_t pairIndex);
    void End(size_t previousIndex);
    enum class Event { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    void DeliverSide(std::vector<TouchPair>& list, size_t index, Event e, bool selfIsLo);
    void SendToObject(GameObject& go, std::vector<TouchPair>& list, size_t index, Event e,
                      Collider& other);
};
