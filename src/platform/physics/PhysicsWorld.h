#pragma once
// The physics world of one engine: rigid bodies, colliders, the fixed step, trigger and
// contact events, and queries. Whoever sets up the engine adds it before building the scene:
//
//   engine.AddModule(std::make_unique<PhysicsWorld>(engine));
//
// One step (FixedStep, called by the engine after every FixedUpdate):
//   1. edits made by game code reach the bodies: transforms moved by hand teleport their
//      bodies, field edits apply, MovePosition/MoveRotation take effect;
//   2. Bullet steps exactly once by dt;
//   3. dynamic bodies write their poses back to their transforms;
//   4. touching collider pairs are compared with the last step's to make
//      OnTriggerEnter/Stay/Exit and OnCollisionEnter, sent in the order of the colliders'
//      serial numbers.
//
// Event rules (as the game's logic expects them):
//   - a trigger pair reports when at least one side has a Rigidbody (kinematic counts); two
//     static colliders never report; triggers never push anything;
//   - a contact reports when at least one side is a dynamic body;
//   - the object layers and the engine's layer table decide which pairs meet at all;
//   - events go to every component of the collider's object that has the hook (disabled
//     components included, so a component can switch itself on in response) and, when it
//     is another object, to those of the attached Rigidbody's object;
//   - a collider that is disabled, deactivated or destroyed while touching something gets
//     no OnTriggerExit, nor does the other side; when it comes back, enters start afresh;
//   - an event whose receiver or other side was switched off or destroyed by an earlier
//     callback of the same step is skipped.
//
// Queries see the world as the last step left it (plus colliders enabled since). A sphere
// cast ignores colliders that the sphere already overlaps where it starts, and a ray ignores
// colliders that contain its origin.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

class btDiscreteDynamicsWorld;
class Collider;
class PhysicsWorld;
class PhysicsWorldImpl;
class Rigidbody;

// The kept answer of a sphere cast that one caller asks over and over (a character's ground
// test, every frame). Cast through it, a question asked again of a world in which nothing
// has moved since (no step, no body or collider entering, leaving, rebuilt or teleported)
// gets the kept answer without a cast: frames without a physics step cost no cast.
struct SphereProbe {
    // What was asked, and of which world in which state.
    const PhysicsWorld* world = nullptr;
    uint64_t generation = 0;
    Vector3 origin{0.0f};
    Vector3 direction{0.0f};
    float radius = 0.0f;
    float maxDistance = 0.0f;
    uint32_t layerMask = 0;
    bool triggers = false;
    // The answer.
    bool asked = false;
    bool hit = false;
    RaycastHit result;

    // The next cast through this probe casts.
    void Forget() { asked = false; }
};

class PhysicsWorld : public EngineModule {
public:
    // Its place in the frame (Engine.h states the order of every slot).
    static constexpr ModuleSlot kSlot = ModuleSlot::Physics;
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, or null when it has none.
    static PhysicsWorld* Current();

    void OnFixedStep(float dt) override;
    void OnSceneUnloading() override;

    Engine& engine() const;

    // m/s^2; (0, -9.81, 0) unless changed. Applies to every body at once.
    Vector3 gravity() const;
    void SetGravity(const Vector3& g);
    // What QueryTriggerInteraction::UseGlobal means; true unless changed.
    bool queriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);

    // The nearest collider along the ray within maxDistance (world units).
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = Physics::kInfinity, uint32_t layerMask = Physics::kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest collider a sphere of `radius` meets when swept from origin along
    // direction by up to maxDistance.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance = Physics::kInfinity,
                    uint32_t layerMask = Physics::kAllLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same cast, answered from `probe` when it holds the answer to this very question
    // in the world as it stands (SphereProbe); a miss leaves `hit` as it was either way.
    bool SphereCast(SphereProbe& probe, const Vector3& origin, float radius,
                    const Vector3& direction, RaycastHit& hit,
                    float maxDistance = Physics::kInfinity,
                    uint32_t layerMask = Physics::kAllLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Fills `out` (cleared first) with every collider overlapping the sphere, in serial
    // order; returns how many. Allocates nothing once `out` has the capacity.
    int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                      uint32_t layerMask = Physics::kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask = Physics::kAllLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Bodies and colliders currently in the world.
    size_t bodyCount() const;
    // The bodies themselves, in serial order (the renderer follows their steps to draw
    // them between two).
    const std::vector<Rigidbody*>& bodies() const;
    size_t colliderCount() const;
    // Collider pairs that touched or overlapped after the last step.
    size_t touchingPairCount() const;
    // Steps run so far.
    long long steps() const;
    // Times a body was built anew (its shape, mass and broadphase entry) so far: a scene
    // in steady play builds none.
    long long bodyBuilds() const;
    // Changes every step and whenever what queries see changes between steps.
    uint64_t generation() const;
    // Queries (casts and overlap tests) that ran so far, and sphere casts answered from a
    // probe's kept answer instead.
    long long queriesRun() const;
    long long probesReused() const;
    // Bullet's own world, for the bench that steps a bare twin of the same bodies beside it.
    btDiscreteDynamicsWorld& bulletWorld();

    // What entering and leaving the world has cost so far: the times a leaving collider or
    // body read every pair or every body of the world to find its own (both stay 0: each
    // finds its own pairs and its place directly), and the times Bullet's box tree grew so
    // lopsided that it was rebuilt (never in a shipped level). Loading and unloading so grow
    // with the objects.
    struct LeavingCounts {
        long long pairListScans = 0;
        long long bodySearches = 0;
        long long treeRebuilds = 0;
    };
    LeavingCounts leavingCounts() const;

    // Heap allocations made for Bullet in this process (they do not pass through operator
    // new). Bullet's small blocks come from pooled slabs, so this grows only while a scene
    // reaches a new peak.
    static uint64_t LibraryAllocationCount();

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterJoint;

    std::unique_ptr<PhysicsWorldImpl> m_impl;
};

// The current engine's physics world, for game code.
namespace Physics {

Vector3 gravity();
void SetGravity(const Vector3& g);
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool hit);

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
             float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
             uint32_t layerMask = kAllLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool SphereCast(SphereProbe& probe, const Vector3& origin, float radius, const Vector3& direction,
                RaycastHit& hit, float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                  uint32_t layerMask = kAllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

}  // namespace Physics
