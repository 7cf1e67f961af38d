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
#include <memory>
#include <string>
#include <vector>

#include "BenchSummary.h"
#include "platform/core/Engine.h"
#include "platform/core/HeapCounter.h"
#include "platform/physics/Physics.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kCapsules = 60;
constexpr float kCapsuleRadius = 0.25f;
constexpr float kCapsuleHeight = 1.0f;  // end to end
// Three simulated seconds, so that the capsules have dropped from their start heights and begun to
// circle before anything is timed.
constexpr int kWarmupSteps = 150;

// The position is the box's centre and the size its full extents, so a crate rests on the floor (y
// = 0) when position.y is half of size.y.
struct Crate {
    Vector3 position;
    Vector3 size;
};
const Crate kCrates[] = {{{-6, 0.5f, -6}, {1, 1, 1}},
                         {{6, 0.75f, -4}, {2, 1.5f, 1}},
                         {{0, 1, -8}, {0.8f, 2, 0.8f}},
                         {{0, 0.25f, 9}, {10, 0.5f, 0.5f}}};
const Vector3 kRampVertices[] = {{-5, 0, 0}, {5, 0, 0},  {-5, 0, 5},
                                 {5, 0, 5},  {-5, 2, 5}, {5, 2, 5}};
// Three indices a triangle, wound so that the faces point outwards: two for the slope, two for the
// upright back and one for each side. The underside is left open, as it lies on the floor.
const int kRampTriangles[] = {0, 4, 5, 0, 5, 1, 2, 3, 5, 2, 5, 4, 0, 2, 4, 1, 5, 3};
const Vector3 kRampPosition{0, 0, 1.5f};

// Six columns and ten rows, 1.6 m apart, so the 0.5 m wide capsules start clear of one another.
// Capsule 59 is in column 5, row 9, and starts at (4, 1.9, 7.2).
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
    // The added 0.5 keeps r above zero, so a capsule at the exact centre gets no force instead of
    // a division by zero. The inward part works out as 0.8 times the position: at (3, 0, 4) r is
    // 5.5 and the push about (-8.2, 0, 1.2).
    const float r = std::sqrt(p.x * p.x + p.z * p.z) + 0.5f;
    const float around = 8.0f, in = 0.8f * r;
    return Vector3(-p.z / r * around - p.x / r * in, 0.0f, p.x / r * around - p.z / r * in);
}

// Bullet's damping per second that matches the platform's drag of 1 / (1 + drag * dt).
float BulletDamping(float drag) {
    // Bullet multiplies velocity by (1 - damping)^dt in a step, so this solves (1 - damping)^dt =
    // 1 / (1 + drag * dt). A drag of 0.5 gives 1 / 1.01 a step, about 0.608 over 50 steps, hence a
    // damping of about 0.392.
    return 1.0f - std::pow(1.0f / (1.0f + drag * kDt), 1.0f / kDt);
}

// --- Bare Bullet -------------------------------------------------------------------------

class BareScene {
public:
    BareScene()
        : m_dispatcher(&m_config), m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config) {
        m_world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet takes half extents: this is the 40 x 1 x 40 floor of PlatformScene, with its top
        // at y = 0. The two scenes must keep the same shapes and places for the ratio to mean
        // anything.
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
        // Bullet keeps this pointer and does not copy the vertices, so m_rampVertices must be full
        // before this line and must not grow afterwards. The stride steps over the fourth, unused
        // float of each btVector3.
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_rampVertices.data());
        part.m_vertexStride = sizeof(btVector3);
        m_rampArray.addIndexedMesh(part, PHY_INTEGER);
        // The shape builds its bounding tree from the array in its constructor, so the mesh part
        // has to be added first.
        AddStatic(std::make_unique<btBvhTriangleMeshShape>(&m_rampArray, true, true),
                  kRampPosition);

        for (int i = 0; i < kCapsules; ++i) {
            // Bullet's capsule height leaves out the two round ends: 1.0 - 2 * 0.25 = 0.5.
            auto shape = std::make_unique<btCapsuleShape>(kCapsuleRadius,
                                                          kCapsuleHeight - 2 * kCapsuleRadius);
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get(), inertia);
            const Vector3 p = CapsuleStart(i);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            info.m_friction = 0.6f;
            info.m_linearDamping = BulletDamping(kDrag);
            info.m_angularDamping = BulletDamping(kAngularDrag);
            auto body = std::make_unique<btRigidBody>(info);
            m_world.addRigidBody(body.get());
            m_bodies.push_back(std::move(body));
            m_shapes.push_back(std::move(shape));
        }
        m_poses.resize(m_bodies.size());
    }

    // The world holds plain pointers and is destroyed after the bodies and statics, since it is
    // declared before them. They are taken out here so that it is not left pointing at freed
    // objects.
    ~BareScene() {
        for (auto& b : m_bodies) m_world.removeRigidBody(b.get());
        for (auto& o : m_statics) m_world.removeCollisionObject(o.get());
    }

    void Step() {
        for (auto& b : m_bodies) {
            const btVector3& p = b->getCenterOfMassPosition();
            const Vector3 f = Stir(Vector3(p.x(), p.y(), p.z()));
            b->applyCentralForce(btVector3(f.x, f.y, f.z));
            // A force alone does not wake a sleeping body in Bullet.
            b->activate();
        }
        // With no substeps allowed, Bullet makes one step of exactly kDt instead of saving up
        // time. It clears the forces afterwards, which is why the push is applied afresh in every
        // call.
        m_world.stepSimulation(kDt, 0, kDt);
        // What any game does after a step: read the poses out.
        for (size_t i = 0; i < m_bodies.size(); ++i) m_poses[i] = m_bodies[i]->getWorldTransform();
    }

private:
    void AddStatic(std::unique_ptr<btCollisionShape> shape, const Vector3& at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        o->setFriction(0.6f);
        // Static objects collide with everything but other statics, so the floor, crates and ramp
        // make no pairs among themselves.
        m_world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        m_statics.push_back(std::move(o));
        m_shapes.push_back(std::move(shape));
    }

    // Declaration order matters: the world is built from the four members above it and must go
    // before them. The shapes stand before the statics and bodies that point at them, and the
    // ramp's vertices and array before the shapes, so each outlives its users.
    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    std::vector<btVector3> m_rampVertices;
    btTriangleIndexVertexArray m_rampArray;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btCollisionObject>> m_statics;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<btTransform> m_poses;
};

// --- The platform ------------------------------------------------------------------------

class PlatformScene {
public:
    PlatformScene() {
        m_world = m_engine.AddModule(std::make_unique<PhysicsWorld>(m_engine));
        Static("Floor", {0, -0.5f, 0})->AddComponent<BoxCollider>()->size = Vector3(40, 1, 40);
        for (const Crate& c : kCrates)
            Static("Crate", c.position)->AddComponent<BoxCollider>()->size = c.size;
        auto* ramp = Static("Ramp", kRampPosition)->AddComponent<MeshCollider>();
        ramp->SetMesh(std::vector<Vector3>(std::begin(kRampVertices), std::end(kRampVertices)),
                      std::vector<int>(std::begin(kRampTriangles), std::end(kRampTriangles)));
        for (int i = 0; i < kCapsules; ++i) {
            // Static only makes a named object at a place; the Rigidbody added below is what sets
            // a capsule apart from the floor and crates.
            GameObject* go = Static("Capsule", CapsuleStart(i));
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->radius = kCapsuleRadius;
            capsule->height = kCapsuleHeight;
            auto* body = go->AddComponent<Rigidbody>();
            body->drag = kDrag;
            body->angularDrag = kAngularDrag;
            m_bodies.push_back(body);
        }
    }

    void Step() {
        for (Rigidbody* b : m_bodies) b->AddForce(Stir(b->position()));
        // The physics module is stepped directly, not through an engine frame, so no other engine
        // work enters the timing.
        m_world->OnFixedStep(kDt);
    }

    PhysicsWorld& world() { return *m_world; }

private:
    GameObject* Static(const char* name, const Vector3& at) {
        GameObject* go = m_engine.CreateObject(name);
        go->transform().SetPosition(at);
        return go;
    }

    Engine m_engine;
    PhysicsWorld* m_world = nullptr;
    std::vector<Rigidbody*> m_bodies;
};

// Scene needs a default constructor and a Step(). Building and warming up happen outside the state
// loop and are not timed.
template <class Scene>
void BM_PhysicsStep(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < kWarmupSteps; ++i) scene.Step();
    for (auto _ : state) scene.Step();
}
BENCHMARK_TEMPLATE(BM_PhysicsStep, BareScene)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PhysicsStep, PlatformScene)->Unit(benchmark::kMicrosecond);

// Kept at file scope so that main can print it after the run; ran stays false when a filter leaves
// the ratio benchmark out.
struct RatioResult {
    bool ran = false;
    double bareUs = 0, platformUs = 0, ratio = 0, heapPerStep = 0, bulletPerStep = 0;
    size_t pairs = 0;
} g_ratio;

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
        bare.Step();
        const auto t1 = Clock::now();
        // The counters are read after the bare step and outside the t2 to t3 span, so the bare
        // world's allocations are not charged to the platform and reading them costs it no time.
        const uint64_t h0 = HeapAllocationCount(), b0 = PhysicsWorld::LibraryAllocationCount();
        const auto t2 = Clock::now();
        platform.Step();
        const auto t3 = Clock::now();
        heap += HeapAllocationCount() - h0;
        bullet += PhysicsWorld::LibraryAllocationCount() - b0;
        bareSeconds += std::chrono::duration<double>(t1 - t0).count();
        platformSeconds += std::chrono::duration<double>(t3 - t2).count();
        // Only the platform's step is reported as the benchmark's time; the bare step shows up in
        // the counters.
        state.SetIterationTime(std::chrono::duration<double>(t3 - t2).count());
        ++steps;
    }
    const double n = static_cast<double>(std::max<long long>(steps, 1));
    g_ratio.ran = true;
    g_ratio.bareUs = bareSeconds / n * 1e6;
    g_ratio.platformUs = platformSeconds / n * 1e6;
    g_ratio.ratio = bareSeconds > 0 ? platformSeconds / bareSeconds : 0;
    g_ratio.heapPerStep = static_cast<double>(heap) / n;
    g_ratio.bulletPerStep = static_cast<double>(bullet) / n;
    // A sample taken after the last step, not an average over the run.
    g_ratio.pairs = platform.world().touchingPairCount();
    state.counters["bare_us"] = g_ratio.bareUs;
    state.counters["platform_us"] = g_ratio.platformUs;
    state.counters["ratio"] = g_ratio.ratio;
    state.counters["heap_allocs_per_step"] = g_ratio.heapPerStep;
    state.counters["bullet_allocs_per_step"] = g_ratio.bulletPerStep;
    state.counters["touching_pairs"] = static_cast<double>(g_ratio.pairs);
}
// The fixed count makes every run the same 60 simulated seconds (3000 steps of 0.02 s). Manual
// time is needed because each iteration steps both worlds.
BENCHMARK(BM_PhysicsStepRatio)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The list is made on the first call, so it is ready whichever source file asks first. Callers
// append through the reference, and main prints the lines in the order they were added.
std::vector<std::string>& BenchSummaryLines() {
    static std::vector<std::string> lines;
    return lines;
}

// The bench program's entry: the usual Google Benchmark run, then the physics summary.
int main(int argc, char** argv) {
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
    for (const std::string& line : BenchSummaryLines()) std::printf("%s\n", line.c_str());
    return 0;
}
