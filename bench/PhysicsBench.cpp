// What the platform's physics costs on top of Bullet: 60 capsules (characters) stirred
// around a floor with a few crates and a triangle-mesh ramp, stepped at 50 Hz. The same scene
// runs on a btDiscreteDynamicsWorld built here by hand and through Engine + PhysicsWorld +
// components; the platform's step also syncs transforms, writes poses back and builds the
// step's contact and trigger pairs.
//
// BM_PhysicsStepRatio steps both worlds in lockstep and reports the time of one step of each,
// their ratio (target <= 1.3) and the heap allocations per platform step (target 0).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSummary.h"
#include "app/GameEngine.h"
#include "bots/AutoplayDriver.h"
#include "character/PlayerController.h"
#include "platform/Platform.h"
#include "platform/core/Engine.h"
#include "platform/core/HeapCounter.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

namespace {

// Both worlds advance by this much per step, and it also enters the damping conversion and the
// race frames, so changing it here keeps the compared sides covering the same simulated time.
constexpr float kDt = 0.02f;
constexpr int kCapsules = 60;
constexpr float kCapsuleRadius = 0.25f;
constexpr float kCapsuleHeight = 1.0f;  // end to end
// At 0.02 s a step this is 3 s of play: the capsules drop from their starting grid and begin to
// circle before anything is timed.
constexpr int kWarmupSteps = 150;

// The position is the box's centre and the size its full extents. Each crate's centre height is
// half its size in y (0.75 for the one 1.5 high), so it rests on the floor, whose top is at y = 0.
struct Crate {
    Vector3 position;
    Vector3 size;
};
const Crate kCrates[] = {{{-6, 0.5f, -6}, {1, 1, 1}},
                         {{6, 0.75f, -4}, {2, 1.5f, 1}},
                         {{0, 1, -8}, {0.8f, 2, 0.8f}},
                         {{0, 0.25f, 9}, {10, 0.5f, 0.5f}}};
// A wedge open at the bottom: the low edge is at z = 0, and the slope rises 2 m over 5 m to
// vertices 4 and 5.
const Vector3 kRampVertices[] = {{-5, 0, 0}, {5, 0, 0},  {-5, 0, 5},
                                 {5, 0, 5},  {-5, 2, 5}, {5, 2, 5}};
// Three indices a triangle, six triangles: two for the slope, two for the upright back and one for
// each side. Both scenes build their ramp from this array.
const int kRampTriangles[] = {0, 4, 5, 0, 5, 1, 2, 3, 5, 2, 5, 4, 0, 2, 4, 1, 5, 3};
const Vector3 kRampPosition{0, 0, 1.5f};

// A grid of six columns and ten rows, 1.6 m apart, each row 0.1 m higher than the one before.
// Capsule 0 starts at (-4, 1, -7.2) and capsule 59, in column 5 of row 9, at (4, 1.9, 7.2).
Vector3 CapsuleStart(int i) {
    return Vector3(-4.0f + 1.6f * static_cast<float>(i % 6),
                   1.0f + 0.1f * static_cast<float>(i / 6),
                   -7.2f + 1.6f * static_cast<float>(i / 6));
}

constexpr float kDrag = 0.5f;
constexpr float kAngularDrag = 0.05f;

// The same push for both worlds: round the centre and pulled in harder the further out, so
// the crowd circles through the crates and over the ramp, keeps bumping into itself and
// never falls asleep.
Vector3 Stir(const Vector3& p) {
    // The added 0.5 keeps the divisions below finite for a capsule exactly at the centre, where
    // the force then comes out as zero.
    const float r = std::sqrt(p.x * p.x + p.z * p.z) + 0.5f;
    const float around = 8.0f, in = 0.8f * r;
    // The inward part reduces to 0.8 times the position, since r cancels; the part that turns the
    // crowd stays below 8. At x = 3, z = 4, r is 5.5, the turning part (-5.82, 4.36) and the
    // inward part (-2.4, -3.2), together about (-8.22, 1.16). Height plays no part, so gravity
    // alone acts on y.
    return Vector3(-p.z / r * around - p.x / r * in, 0.0f, p.x / r * around - p.z / r * in);
}

// Bullet's damping per second that matches the platform's drag of 1 / (1 + drag * dt).
float BulletDamping(float drag) {
    // Bullet multiplies velocity by (1 - damping) to the power dt, so the platform's factor for
    // one step is raised to the number of steps in a second. For a drag of 0.5 one step keeps 1 /
    // 1.01 = 0.990; over 50 steps that leaves 0.608, giving a damping of about 0.392.
    return 1.0f - std::pow(1.0f / (1.0f + drag * kDt), 1.0f / kDt);
}

// --- Bare Bullet -------------------------------------------------------------------------

class BareScene {
public:
    BareScene()
        : m_dispatcher(&m_config), m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config) {
        // Set before any body is added, because addRigidBody hands the world's current gravity to
        // the body.
        m_world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet's box takes half extents, so this is the same 40 x 1 x 40 floor the platform
        // scene builds, with its top at y = 0. The crates are halved below for the same reason.
        AddStatic(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)), {0, -0.5f, 0});
        for (const Crate& c : kCrates)
            AddStatic(std::make_unique<btBoxShape>(btVector3(c.size.x, c.size.y, c.size.z) * 0.5f),
                      c.position);
        for (const Vector3& v : kRampVertices) m_rampVertices.emplace_back(v.x, v.y, v.z);
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(std::size(kRampTriangles) / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(kRampTriangles);
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(m_rampVertices.size());
        // Bullet keeps this pointer and does not copy the vertices. It is taken after the vector
        // is filled, and the vector must not grow afterwards, or a reallocation would leave the
        // mesh reading freed memory.
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_rampVertices.data());
        // The stride is that of btVector3, which carries a fourth, unused component, so it is
        // larger than three scalars.
        part.m_vertexStride = sizeof(btVector3);
        m_rampArray.addIndexedMesh(part, PHY_INTEGER);
        // The last argument builds the bounding volume tree in the constructor, so the mesh part
        // has to be complete and registered by now.
        AddStatic(std::make_unique<btBvhTriangleMeshShape>(&m_rampArray, true, true),
                  kRampPosition);

        for (int i = 0; i < kCapsules; ++i) {
            // Bullet's capsule height is the length of the cylinder between the cap centres: 1.0 -
            // 2 * 0.25 = 0.5 here, while the platform's collider takes the full 1.0.
            auto shape = std::make_unique<btCapsuleShape>(kCapsuleRadius,
                                                          kCapsuleHeight - 2 * kCapsuleRadius);
            btVector3 inertia;
            // A dynamic body needs its inertia passed in with the mass. Left at zero, Bullet would
            // treat the capsule as unable to rotate.
            shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get(), inertia);
            const Vector3 p = CapsuleStart(i);
            // There is no motion state (the null above), so the starting pose has to come through
            // the construction info.
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            info.m_friction = 0.6f;
            info.m_linearDamping = BulletDamping(kDrag);
            info.m_angularDamping = BulletDamping(kAngularDrag);
            auto body = std::make_unique<btRigidBody>(info);
            m_world.addRigidBody(body.get());
            // The world and the body keep raw pointers. Moving the unique_ptrs into the vectors
            // does not move what they point to, so those pointers stay valid.
            m_bodies.push_back(std::move(body));
            m_shapes.push_back(std::move(shape));
        }
        // Sized once here, so reading the poses out in Step() allocates nothing.
        m_poses.resize(m_bodies.size());
    }

    // The vectors are declared after m_world and so are destroyed before it. The objects must
    // leave the world first, or its own destructor would walk pointers to freed objects.
    ~BareScene() {
        for (auto& b : m_bodies) m_world.removeRigidBody(b.get());
        for (auto& o : m_statics) m_world.removeCollisionObject(o.get());
    }

    void Step() {
        // Bullet clears the applied forces at the end of a step, so the push is worked out afresh
        // from each body's current position.
        for (auto& b : m_bodies) {
            const btVector3& p = b->getCenterOfMassPosition();
            const Vector3 f = Stir(Vector3(p.x(), p.y(), p.z()));
            b->applyCentralForce(btVector3(f.x, f.y, f.z));
            // Resets the sleep timer and wakes the body, so the bare world cannot get cheaper by
            // letting capsules sleep.
            b->activate();
        }
        // With zero substeps allowed, Bullet takes the time passed as one variable step: exactly
        // one step of kDt per call, with no accumulator and no interpolation.
        m_world.stepSimulation(kDt, 0, kDt);
        // What any game does after a step: read the poses out.
        for (size_t i = 0; i < m_bodies.size(); ++i) m_poses[i] = m_bodies[i]->getWorldTransform();
    }
    // Step() of the ratio's measured stretch, under a name of its own for callgrind.
    [[gnu::noinline]] void MeasuredStep() { Step(); }

private:
    // Adds an immovable object and takes over its shape. The mask is everything except the static
    // group, so floor, crates and ramp form no pairs among themselves, while the capsules, added
    // with Bullet's default filter for dynamic bodies, still meet them.
    void AddStatic(std::unique_ptr<btCollisionShape> shape, const Vector3& at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        o->setFriction(0.6f);
        m_world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        m_statics.push_back(std::move(o));
        m_shapes.push_back(std::move(shape));
    }

    // Declaration order matters here: the dispatcher is built from the configuration and the world
    // from the four members before it, so they must be constructed earlier and destroyed later
    // than the world.
    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    std::vector<btVector3> m_rampVertices;
    btTriangleIndexVertexArray m_rampArray;
    // Declared before the objects and bodies that point at them, and after the ramp data the mesh
    // shape reads, so destruction runs users first.
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btCollisionObject>> m_statics;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<btTransform> m_poses;
};

// --- The platform ------------------------------------------------------------------------

class PlatformScene {
public:
    // Builds the bare scene's counterpart from the same constants, but through components. Sizes
    // are full extents here, and the drag is passed as it is, where the bare scene converts it
    // with BulletDamping.
    PlatformScene() {
        m_world = m_engine.AddModule(std::make_unique<PhysicsWorld>(m_engine));
        Static("Floor", {0, -0.5f, 0})->AddComponent<BoxCollider>()->size = Vector3(40, 1, 40);
        for (const Crate& c : kCrates)
            Static("Crate", c.position)->AddComponent<BoxCollider>()->size = c.size;
        auto* ramp = Static("Ramp", kRampPosition)->AddComponent<MeshCollider>();
        ramp->SetMesh(std::vector<Vector3>(std::begin(kRampVertices), std::end(kRampVertices)),
                      std::vector<int>(std::begin(kRampTriangles), std::end(kRampTriangles)));
        for (int i = 0; i < kCapsules; ++i) {
            GameObject* go = Static("Capsule", CapsuleStart(i));
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->radius = kCapsuleRadius;
            capsule->height = kCapsuleHeight;
            // This component is what makes the capsule a moving body; without it the object would
            // be like the floor and crates, a collider alone.
            auto* body = go->AddComponent<Rigidbody>();
            body->drag = kDrag;
            body->angularDrag = kAngularDrag;
            m_bodies.push_back(body);
        }
    }

    // Calls the physics module directly and not through Engine::Frame, so the measured time holds
    // the module's fixed step and the pushes, but no other frame work.
    void Step() {
        for (Rigidbody* b : m_bodies) b->AddForce(Stir(b->position()));
        m_world->OnFixedStep(kDt);
    }
    [[gnu::noinline]] void MeasuredStep() { Step(); }

    PhysicsWorld& world() { return *m_world; }

private:
    // Despite its name this just creates an object at a position, and the capsules use it too. The
    // components added by the caller decide whether it moves.
    GameObject* Static(const char* name, const Vector3& at) {
        GameObject* go = m_engine.CreateObject(name);
        go->transform().SetPosition(at);
        return go;
    }

    Engine m_engine;
    PhysicsWorld* m_world = nullptr;
    std::vector<Rigidbody*> m_bodies;
};

// Times one kind of scene by itself; the scene type needs a default constructor and Step(). The
// warm-up runs before the state loop and is not timed. The two instances may run for different
// numbers of iterations, so their ratio is better taken from BM_PhysicsStepRatio.
template <class Scene>
void BM_PhysicsStep(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < kWarmupSteps; ++i) scene.Step();
    for (auto _ : state) scene.Step();
}
BENCHMARK_TEMPLATE(BM_PhysicsStep, BareScene)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PhysicsStep, PlatformScene)->Unit(benchmark::kMicrosecond);

// Filled by the benchmark and printed by main after the run. The flag stays false when the
// benchmark was not selected, which keeps main from printing zeros as results.
struct RatioResult {
    bool ran = false;
    double bareUs = 0, platformUs = 0, ratio = 0, heapPerStep = 0, bulletPerStep = 0;
    size_t pairs = 0;
} g_ratio;

// Alternates one bare and one platform step, so both crowds are equally far into their run and a
// change in machine load falls on both. The time reported to the framework is the platform's; the
// bare time goes into the counters.
void BM_PhysicsStepRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BareScene bare;
    PlatformScene platform;
    for (int i = 0; i < kWarmupSteps; ++i) {
        bare.Step();
        platform.Step();
    }
    double bareSeconds = 0, platformSeconds = 0;
    uint64_t heap = 0, bullet = 0;
    long long steps = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bare.MeasuredStep();
        const auto t1 = Clock::now();
        // Read after the bare step and outside the t2 to t3 interval: the bare world's allocations
        // are not counted, and reading the counters does not add to the platform's time.
        const uint64_t h0 = HeapAllocationCount(), b0 = PhysicsWorld::LibraryAllocationCount();
        const auto t2 = Clock::now();
        platform.MeasuredStep();
        const auto t3 = Clock::now();
        heap += HeapAllocationCount() - h0;
        bullet += PhysicsWorld::LibraryAllocationCount() - b0;
        bareSeconds += std::chrono::duration<double>(t1 - t0).count();
        platformSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(std::chrono::duration<double>(t3 - t2).count());
        ++steps;
    }
    // At least 1, so the averages below never divide by zero.
    const double n = static_cast<double>(std::max<long long>(steps, 1));
    g_ratio.ran = true;
    g_ratio.bareUs = bareSeconds / n * 1e6;
    g_ratio.platformUs = platformSeconds / n * 1e6;
    g_ratio.ratio = bareSeconds > 0 ? platformSeconds / bareSeconds : 0;
    g_ratio.heapPerStep = static_cast<double>(heap) / n;
    g_ratio.bulletPerStep = static_cast<double>(bullet) / n;
    // A snapshot after the last step, not an average over the run.
    g_ratio.pairs = platform.world().touchingPairCount();
    state.counters["bare_us"] = g_ratio.bareUs;
    state.counters["platform_us"] = g_ratio.platformUs;
    state.counters["ratio"] = g_ratio.ratio;
    state.counters["heap_allocs_per_step"] = g_ratio.heapPerStep;
    state.counters["bullet_allocs_per_step"] = g_ratio.bulletPerStep;
    state.counters["touching_pairs"] = static_cast<double>(g_ratio.pairs);
}
// A fixed count, so each run simulates the same 60 s (3000 steps of 0.02 s) after the warm-up.
BENCHMARK(BM_PhysicsStepRatio)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

// --- A race and a bare twin of its bodies ------------------------------------------------
//
// The game's physics step on a race (build index 6, 20 characters, the autoplayed player)
// against Bullet stepping the same bodies alone: once the race runs, every collision object
// of the game's Bullet world is copied into a world of Bullet's own (the same shapes, poses,
// velocities, masses, flags, collision groups and the game's layer filter). The twin has no
// joints and nobody moves its kinematic bodies: it is what the bodies cost Bullet, the floor
// the game's step (our sync, triggers and contacts, Bullet's step) is measured against.

constexpr int kRaceScene = 6;
// At the 1/60 s frames used for the warm-up this is 15 s of game time.
constexpr int kRaceWarmupFrames = 900;  // preview, countdown and the start of the race
// Read from the environment during static initialisation, before main. BenchFrames falls back to
// 500 for zero or less, so dividing by this is fine.
const int kRaceSteps = BenchFrames(500);

// Copies the objects of a running Bullet world into a private one. The shapes, user pointers and
// filter callback are shared with the source, not cloned, so the twin must be destroyed before the
// game that owns them.
class BulletTwin {
public:
    explicit BulletTwin(btDiscreteDynamicsWorld& game)
        : m_dispatcher(&m_config), m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config) {
        m_world.setGravity(game.getGravity());
        // Decides whether the bounds of resting objects are refreshed on each step too. Left
        // different, the two worlds would do different amounts of broadphase work.
        m_world.setForceUpdateAllAabbs(game.getForceUpdateAllAabbs());
        // The layer filter reads the colliders behind each object's user pointer: the twin's
        // objects carry the same ones, so the same pairs meet.
        m_world.getPairCache()->setOverlapFilterCallback(
            game.getPairCache()->getOverlapFilterCallback());
        const btCollisionObjectArray& all = game.getCollisionObjectArray();
        // Comes after the filter is installed, because adding an object can already create pairs
        // in the broadphase.
        for (int i = 0; i < all.size(); ++i) Copy(*all[i]);
    }
    // Rigid bodies are also listed separately by the dynamics world, hence the two ways out. It
    // must happen here, since m_objects is destroyed before m_world.
    ~BulletTwin() {
        for (auto& o : m_objects) {
            if (btRigidBody* b = btRigidBody::upcast(o.get()))
                m_world.removeRigidBody(b);
            else
                m_world.removeCollisionObject(o.get());
        }
    }
    BulletTwin(const BulletTwin&) = delete;
    BulletTwin& operator=(const BulletTwin&) = delete;

    int objects() const { return static_cast<int>(m_objects.size()); }
    void Step() { m_world.stepSimulation(kDt, 0, kDt); }
    // Step() of the measured stretch, under a name of its own for callgrind.
    [[gnu::noinline]] void MeasuredStep() { Step(); }

private:
    void Copy(const btCollisionObject& o) {
        // An object without a broadphase proxy has no filter values to read, so it gets Bullet's
        // default group and a mask that accepts everything.
        const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        const int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
        const int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
        std::unique_ptr<btCollisionObject> copy;
        if (const btRigidBody* rb = btRigidBody::upcast(&o)) {
            // Bullet stores the inverse mass, so an inverse of 0.25 gives back 4. Zero marks a
            // body that forces cannot move and has to stay a mass of 0.
            const btScalar mass = rb->getInvMass() > 0 ? 1 / rb->getInvMass() : 0;
            btRigidBody::btRigidBodyConstructionInfo info(
                mass, nullptr, const_cast<btCollisionShape*>(rb->getCollisionShape()),
                rb->getLocalInertia());
            info.m_startWorldTransform = rb->getWorldTransform();
            info.m_friction = rb->getFriction();
            info.m_rollingFriction = rb->getRollingFriction();
            info.m_restitution = rb->getRestitution();
            info.m_linearDamping = rb->getLinearDamping();
            info.m_angularDamping = rb->getAngularDamping();
            info.m_linearSleepingThreshold = rb->getLinearSleepingThreshold();
            info.m_angularSleepingThreshold = rb->getAngularSleepingThreshold();
            auto body = std::make_unique<btRigidBody>(info);
            // The constructor derives the static flag from the mass alone; this restores the rest,
            // such as the kinematic flag. It precedes addRigidBody, which looks at the flags to
            // sort static bodies from the others.
            body->setCollisionFlags(rb->getCollisionFlags());
            body->setFlags(rb->getFlags());
            body->setLinearFactor(rb->getLinearFactor());
            body->setAngularFactor(rb->getAngularFactor());
            body->setLinearVelocity(rb->getLinearVelocity());
            body->setAngularVelocity(rb->getAngularVelocity());
            // Set before the body is added, since the shared filter looks at it when pairs are
            // formed.
            body->setUserPointer(rb->getUserPointer());
            body->setUserIndex(rb->getUserIndex());
            // A body asleep in the game starts asleep in the twin, and so costs as little there.
            body->forceActivationState(rb->getActivationState());
            m_world.addRigidBody(body.get(), group, mask);
            // Must follow addRigidBody, which overwrites the body's gravity with the world's. A
            // body with gravity of its own, zero for instance, would otherwise start to fall.
            body->setGravity(rb->getGravity());
            copy = std::move(body);
        } else {
            // Objects that are not rigid bodies have no mass, damping or velocity to carry over.
            // Shape, pose, flags, material and user data are enough.
            copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(const_cast<btCollisionShape*>(o.getCollisionShape()));
            copy->setWorldTransform(o.getWorldTransform());
            copy->setCollisionFlags(o.getCollisionFlags());
            copy->setFriction(o.getFriction());
            copy->setRestitution(o.getRestitution());
            copy->setUserPointer(o.getUserPointer());
            copy->setUserIndex(o.getUserIndex());
            copy->forceActivationState(o.getActivationState());
            m_world.addCollisionObject(copy.get(), group, mask);
        }
        m_objects.push_back(std::move(copy));
    }

    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    std::vector<std::unique_ptr<btCollisionObject>> m_objects;
};

// Brackets the physics module's step: the first notes the time (in the slot before
// physics), the second adds what passed since (after the physics world, in its slot).
class StepClock : public EngineModule {
public:
    StepClock(StepClock* start, double* total) : m_start(start), m_total(total) {}
    void OnFixedStep(float) override {
        const auto now = std::chrono::steady_clock::now();
        // Seconds since the other clock's reading in the same step. The clock without a start only
        // records its time, which is why it can be given a null total.
        if (m_start) *m_total += std::chrono::duration<double>(now - m_start->m_at).count();
        m_at = now;
    }

private:
    StepClock* m_start;
    double* m_total;
    std::chrono::steady_clock::time_point m_at{};
};

class RaceScene {
public:
    // Creates the game, puts the two clocks around physics and plays up to the middle of the race.
    // On a failed load it returns early with m_world still null, which is what ok() tests, so
    // world() may be used only after ok().
    RaceScene() {
        PlatformOptions o;
        o.dataDir = std::filesystem::temp_directory_path() / "wobble-bench-data";
        m_engine = CreateGameEngine(o);
        // The slot is chosen for its place in the step order, not for its purpose: this clock has
        // to run before physics and the next one after it.
        auto* start =
            m_engine->AddModule(ModuleSlot::Ui, std::make_unique<StepClock>(nullptr, nullptr));
        m_engine->AddModule(ModuleSlot::Physics,
                            std::make_unique<StepClock>(start, &m_stepSeconds));
        AddAutoplayDriver(*m_engine, {.noQuota = true, .autoplay = true});
        std::string error;
        if (!m_engine->LoadSceneNow(kRaceScene, &error)) {
            std::fprintf(stderr, "race twin bench: %s\n", error.c_str());
            return;
        }
        // The clocks are already running here, so m_stepSeconds is not zero when the measurement
        // begins.
        for (int f = 0; f < kRaceWarmupFrames; ++f) m_engine->Frame(1.0f / 60.0f);
        m_world = m_engine->Module<PhysicsWorld>();
    }
    bool ok() const { return m_world != nullptr; }
    PhysicsWorld& world() { return *m_world; }
    // One frame of one physics step.
    [[gnu::noinline]] void MeasuredStep() { m_engine->Frame(kDt); }
    double stepSeconds() const { return m_stepSeconds; }
    int characters() const {
        std::vector<PlayerController*> all;
        m_engine->FindObjectsOfType(all);
        return static_cast<int>(all.size());
    }

private:
    std::unique_ptr<Engine> m_engine;
    PhysicsWorld* m_world = nullptr;
    // The second clock writes through a pointer to this member, so a RaceScene must stay where it
    // was built.
    double m_stepSeconds = 0;
};

struct TwinResult {
    bool ran = false;
    double gameUs = 0, bareUs = 0, ratio = 0;
    int objects = 0, characters = 0;
} g_twin;

// Loads the race, copies its bodies, then times a stretch of game steps followed by as many twin
// steps. Both start from about the same state but drift apart afterwards, as the twin gets no
// input from the game. Game time comes from the clocks around physics, not from the whole frame.
void BM_RacePhysicsAgainstBareTwin(benchmark::State& state) {
    Log::SetEcho(false);
    RaceScene race;
    if (!race.ok()) {
        state.SkipWithError("the race did not load");
        return;
    }
    // Declared after the race, so it is destroyed first, while the shapes it borrows still exist.
    BulletTwin twin(race.world().bulletWorld());
    // A fresh world has no contacts or cached impulses yet. These untimed steps let it build them,
    // so the cost of starting up stays out of the result.
    for (int i = 0; i < 50; ++i) twin.Step();
    double gameSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        // The clock ran through the warm-up too: only what the measured steps add counts.
        const double game0 = race.stepSeconds();
        for (int s = 0; s < kRaceSteps; ++s) race.MeasuredStep();
        gameSeconds += race.stepSeconds() - game0;
        const auto t0 = std::chrono::steady_clock::now();
        for (int s = 0; s < kRaceSteps; ++s) twin.MeasuredStep();
        bareSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(race.stepSeconds() - game0);
    }
    g_twin.ran = true;
    // Dividing by the steps of one stretch is right because the registration below fixes a single
    // iteration. With more iterations the sums would cover several stretches.
    g_twin.gameUs = gameSeconds / kRaceSteps * 1e6;
    g_twin.bareUs = bareSeconds / kRaceSteps * 1e6;
    g_twin.ratio = bareSeconds > 0 ? gameSeconds / bareSeconds : 0;
    g_twin.objects = twin.objects();
    g_twin.characters = race.characters();
    state.counters["game_step_us"] = g_twin.gameUs;
    state.counters["bare_twin_step_us"] = g_twin.bareUs;
    state.counters["ratio"] = g_twin.ratio;
}
BENCHMARK(BM_RacePhysicsAgainstBareTwin)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// An unset variable, text that is not a number, zero and negative values all lead to the usual
// count; "120" gives 120.
int BenchFrames(int usual) {
    const char* v = std::getenv("WOBBLE_BENCH_FRAMES");
    const int asked = v ? std::atoi(v) : 0;
    return asked > 0 ? asked : usual;
}

// The list is created on first use, so benchmarks in any source file can append to it whatever the
// order of static initialisation. main prints it once they have run.
std::vector<std::string>& BenchSummaryLines() {
    static std::vector<std::string> lines;
    return lines;
}

// The bench program's entry: the usual Google Benchmark run, then the physics summary.
int main(int argc, char** argv) {
    // Removes the flags the library knows from argv, so whatever is left over is a mistake and
    // ends the program with 1 before anything runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_ratio.ran)
        std::printf(
            "physics step (%d capsules, %zu touching pairs): bare Bullet %.1f us, platform %.1f "
            "us, ratio %.2f (target <= 1.3); allocations per platform step: %.3f heap, %.3f "
            "Bullet (target 0)\n",
            kCapsules, g_ratio.pairs, g_ratio.bareUs, g_ratio.platformUs, g_ratio.ratio,
            g_ratio.heapPerStep, g_ratio.bulletPerStep);
    if (g_twin.ran)
        std::printf(
            "race physics (build index %d, %d characters, %d collision objects): the game's "
            "step %.1f us, bare Bullet of the same bodies %.1f us, ratio %.2f (target <= 1.15)\n",
            kRaceScene, g_twin.characters, g_twin.objects, g_twin.gameUs, g_twin.bareUs,
            g_twin.ratio);
    // Lines appear in the order the benchmarks added them; a benchmark that did not run has added
    // none.
    for (const std::string& line : BenchSummaryLines()) std::printf("%s\n", line.c_str());
    return 0;
}
