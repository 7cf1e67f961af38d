// What 20 ragdolls cost per frame: the character template knocked over and kept lying (its
// get-up speed set to 0, so the countdown never runs) on a flat floor, through the whole
// headless engine at 1/60 s frames and 0.02 s physics steps. Beside it runs the bare Bullet
// step of the same bodies: 20 ragdolls of the template's twelve limb shapes, masses and
// joints, awake like the game's (the root follows the hips every step, which keeps them so).
//
// BM_RagdollFrames plays 30 simulated seconds after the fall and reports the time of one
// frame, its ratio to the bare physics of the same simulated time and the allocations per
// steady frame (target 0).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSummary.h"
#include "CharacterEngine.h"
#include "character/PlayerController.h"
#include "platform/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneFiles.h"
#include "platform/scene/Template.h"
#include "ragdoll/RagdollSystem.h"

namespace {

constexpr int kRagdolls = 20;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFixed = 0.02f;
constexpr int kWarmupFrames = 180;  // the fall and the first settling
// 30 simulated seconds; WOBBLE_BENCH_FRAMES asks for fewer (tools/profile --table).
const int kMeasuredFrames = BenchFrames(1800);
constexpr float kSpacing = 3.0f;
constexpr float kPi = 3.14159265f;

// Lays the ragdolls out in rows of five: x runs from -6 to 6 and z from -6 to 3. Index 7 gives
// column 2 and row 1, so x = 0 and z = -3.
Vector3 Start(int i) {
    return Vector3(kSpacing * static_cast<float>(i % 5 - 2), 0.02f,
                   kSpacing * static_cast<float>(i / 5 - 2));
}

// --- Bare Bullet: the template's limbs ----------------------------------------------------

// One limb of templates/Character.json: its bone's offset from the parent bone, its shape
// (a sphere collider is a sphere, a capsule collider a capsule, with no straight part when
// `height` is below twice the radius, as the game builds it), its mass and
// the joint to its parent (cone: swing, swing, twist; hinge about x: low, high; degrees).
struct Limb {
    // Index into kLimbs, or -1 for the root, which gets no joint.
    int parent;
    Vector3 offset;
    Vector3 center;
    float radius, height, mass;
    bool hinge;
    // Degrees, converted to radians where the joints are built. A hinge reads only a and b; c
    // matters for cones alone.
    float a, b, c;
};
// A parent must stand before its children, because AddRagdoll adds each offset to the parent's
// already computed position in a single pass. The first forearm, for instance, sums 0.55 + 0.05 +
// 0.25 + 0.25 - 0.22 to a bone height of 0.88 above the start point.
const Limb kLimbs[] = {
    {-1, {0, 0.55f, 0}, {0, 0, 0}, 0.35f, 0, 10.0f, false, 0, 0, 0},       // hips
    {0, {0, 0.05f, 0}, {0, 0, 0}, 0.45f, 0, 8.0f, false, 20, 12, 10},      // spine
    {1, {0, 0.25f, 0}, {0, 0, 0}, 0.4f, 0, 8.0f, false, 15, 10, 10},       // chest
    {2, {0, 0.42f, 0}, {0, 0.18f, 0}, 0.26f, 0, 4.0f, false, 35, 25, 40},  // head
    {2, {-0.5f, 0.25f, 0}, {0, -0.15f, 0}, 0.11f, 0.3f, 2.5f, false, 80, 70, 45},
    {4, {0, -0.22f, 0}, {0, -0.13f, 0}, 0.1f, 0.26f, 1.5f, true, -130, 0, 0},
    {2, {0.5f, 0.25f, 0}, {0, -0.15f, 0}, 0.11f, 0.3f, 2.5f, false, 80, 70, 45},
    {6, {0, -0.22f, 0}, {0, -0.13f, 0}, 0.1f, 0.26f, 1.5f, true, -130, 0, 0},
    {0, {-0.2f, -0.1f, 0}, {0, -0.125f, 0}, 0.13f, 0.25f, 5.0f, false, 70, 30, 20},
    {8, {0, -0.2f, 0}, {0, -0.1f, 0}, 0.12f, 0.2f, 3.5f, true, 0, 130, 0},
    {0, {0.2f, -0.1f, 0}, {0, -0.125f, 0}, 0.13f, 0.25f, 5.0f, false, 70, 30, 20},
    {10, {0, -0.2f, 0}, {0, -0.1f, 0}, 0.12f, 0.2f, 3.5f, true, 0, 130, 0},
};
constexpr int kLimbCount = static_cast<int>(sizeof(kLimbs) / sizeof(kLimbs[0]));

class BareRagdolls {
public:
    BareRagdolls()
        : m_dispatcher(&m_config),
          m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config),
          m_floorShape(btVector3(40, 0.5f, 40)) {
        m_world.setGravity(btVector3(0, -9.81f, 0));
        m_floor.setCollisionShape(&m_floorShape);
        m_floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        m_floor.setFriction(0.6f);
        m_world.addCollisionObject(&m_floor, btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        for (const Limb& l : kLimbs) {
            if (l.height > 0)
                m_shapes.push_back(std::make_unique<btCapsuleShape>(
                    l.radius, std::max(0.0f, l.height - 2 * l.radius)));
            else
                m_shapes.push_back(std::make_unique<btSphereShape>(l.radius));
        }
        for (int r = 0; r < kRagdolls; ++r) AddRagdoll(Start(r), r);
    }

    // Joints go first since they refer to bodies, then the bodies, then the floor. The members
    // declared after m_world are destroyed before it, so without this the world would still point
    // at freed objects.
    ~BareRagdolls() {
        for (auto& c : m_joints) m_world.removeConstraint(c.get());
        for (auto& b : m_bodies) m_world.removeRigidBody(b.get());
        m_world.removeCollisionObject(&m_floor);
    }

    void Step() { m_world.stepSimulation(kFixed, 0, kFixed); }
    // Step() of the measured stretch, under a name of its own for callgrind.
    [[gnu::noinline]] void MeasuredStep() { Step(); }
    size_t bodies() const { return m_bodies.size(); }

private:
    void AddRagdoll(const Vector3& at, int index) {
        // Bone positions in world space, kept for the second loop: joints sit at the bone, while a
        // body's origin sits at the shape's centre.
        btVector3 bone[kLimbCount];
        btRigidBody* limb[kLimbCount];
        for (int i = 0; i < kLimbCount; ++i) {
            const Limb& l = kLimbs[i];
            bone[i] = (l.parent < 0 ? btVector3(at.x, at.y, at.z) : bone[l.parent]) +
                      btVector3(l.offset.x, l.offset.y, l.offset.z);
            btCollisionShape* shape = m_shapes[i].get();
            btVector3 inertia;
            shape->calculateLocalInertia(l.mass, inertia);
            // There is no motion state, so the body takes its start pose from
            // m_startWorldTransform, set just below.
            btRigidBody::btRigidBodyConstructionInfo info(l.mass, nullptr, shape, inertia);
            info.m_startWorldTransform.setOrigin(bone[i] +
                                                 btVector3(l.center.x, l.center.y, l.center.z));
            info.m_friction = 1.0f;
            info.m_rollingFriction = 0.5f;
            auto body = std::make_unique<btRigidBody>(info);
            body->setActivationState(DISABLE_DEACTIVATION);
            body->setDamping(0.05f, 0.9f);
            // The same push as the game's knock-down: every limb, once.
            const float a = 0.7f * static_cast<float>(index);
            // An impulse is divided by the mass, so light limbs fly faster: 8 sideways gives the
            // 10 kg hips 0.8 m/s and a 1.5 kg forearm about 5.3 m/s.
            body->applyCentralImpulse(btVector3(std::cos(a), 0.3f, std::sin(a)) * 8.0f);
            // The raw pointer stays valid after the unique_ptr moves into m_bodies, even when that
            // vector grows.
            limb[i] = body.get();
            m_world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
            m_bodies.push_back(std::move(body));
        }
        for (int i = 0; i < kLimbCount; ++i) {
            const Limb& l = kLimbs[i];
            if (l.parent < 0) continue;
            btRigidBody& a = *limb[i];
            btRigidBody& b = *limb[l.parent];
            // The joint frame at the bone, x along the limb (down for arms and legs).
            btTransform frame;
            frame.setIdentity();
            frame.setOrigin(bone[i]);
            if (l.hinge) {
                // The same world frame is expressed in each body's own space, so the spawn pose
                // starts with no joint error. Linear limits keep their default of zero, which
                // locks the bone ends together, and equal zero limits on y and z leave only x free
                // to turn.
                auto c = std::make_unique<btGeneric6DofSpring2Constraint>(
                    a, b, a.getWorldTransform().inverse() * frame,
                    b.getWorldTransform().inverse() * frame);
                c->setAngularLowerLimit(btVector3(l.a * kPi / 180, 0, 0));
                c->setAngularUpperLimit(btVector3(l.b * kPi / 180, 0, 0));
                // The flag turns off collisions between the two linked limbs, whose shapes may
                // overlap at the joint.
                m_world.addConstraint(c.get(), true);
                m_joints.push_back(std::move(c));
            } else {
                // The columns are the joint's axes: x becomes (0, -1, 0), the twist axis of a
                // cone-twist joint. The determinant is 1, so this is a true rotation and not a
                // mirror.
                frame.getBasis().setValue(0, -1, 0, -1, 0, 0, 0, 0, -1);
                auto c = std::make_unique<btConeTwistConstraint>(
                    a, b, a.getWorldTransform().inverse() * frame,
                    b.getWorldTransform().inverse() * frame);
                c->setLimit(l.a * kPi / 180, l.b * kPi / 180, l.c * kPi / 180);
                m_world.addConstraint(c.get(), true);
                m_joints.push_back(std::move(c));
            }
        }
    }

    // Declaration order matters: m_world is built from the four members above it and must be
    // destroyed before them.
    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    btBoxShape m_floorShape;
    btCollisionObject m_floor;
    // One shape per row of kLimbs, shared by that limb in all the ragdolls.
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> m_joints;
};

// --- The game: the character template on the whole engine ---------------------------------

class RagdollScene {
public:
    // Any early return leaves m_ok false, possibly with m_ragdolls only partly filled.
    RagdollScene() {
        const Template* character = MakeCharacterEngine(m_engine, kFixed, 80.0f, "ragdoll bench");
        if (!character) return;
        for (int i = 0; i < kRagdolls; ++i) {
            GameObject* go = Instantiate(*character, Start(i), Math::Identity());
            auto* rs = go ? go->GetComponent<RagdollSystem>() : nullptr;
            auto* pc = go ? go->GetComponent<PlayerController>() : nullptr;
            if (!rs || !pc) {
                std::fprintf(stderr, "ragdoll bench: character %d has no ragdoll\n", i);
                return;
            }
            go->SetTag("Enemy");
            go->SetLayer(LayerMask::NameToLayer("Enemy"));
            pc->AI = true;
            rs->mag = 0.0f;
            m_ragdolls.push_back(rs);
        }
        m_ok = true;
    }

    bool ok() const { return m_ok; }

    void KnockOver() {
        for (int i = 0; i < kRagdolls; ++i) {
            const float a = 0.7f * static_cast<float>(i);
            m_ragdolls[i]->HitSpeed = Vector3(std::cos(a), 0.3f, std::sin(a)) * 4.0f;
            m_ragdolls[i]->GotHit();
        }
    }
    void Frame() { m_engine->Frame(kFrame); }
    // Frame() of the measured stretch, under a name of its own for callgrind.
    [[gnu::noinline]] void MeasuredFrame() { Frame(); }

    // A result below kRagdolls means some characters had left ragdoll mode, so the timing covers a
    // different load.
    int lying() const {
        int n = 0;
        for (const RagdollSystem* rs : m_ragdolls)
            if (rs->m_State == PlayerStates::RagdollMode) ++n;
        return n;
    }

private:
    std::unique_ptr<Engine> m_engine;
    std::vector<RagdollSystem*> m_ragdolls;
    bool m_ok = false;
};

void BM_RagdollFrames(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    RagdollScene scene;
    if (!scene.ok()) {
        state.SkipWithError("ragdoll scene did not build");
        return;
    }
    BareRagdolls bare;
    for (int i = 0; i < 30; ++i) scene.Frame();
    scene.KnockOver();
    for (int i = 0; i < kWarmupFrames; ++i) scene.Frame();
    for (int i = 0; i < kWarmupFrames * 5 / 6; ++i) bare.Step();

    double frameSeconds = 0, bareSeconds = 0;
    uint64_t allocations = 0;
    int allocatingFrames = 0, firstAllocatingFrame = -1;
    long long frames = 0;
    for (auto _ : state) {
        for (int f = 0; f < kMeasuredFrames; ++f) {
            const uint64_t a0 = AllocationCount();
            const auto t0 = Clock::now();
            scene.MeasuredFrame();
            const auto t1 = Clock::now();
            const uint64_t a = AllocationCount() - a0;
            allocations += a;
            if (a > 0 && allocatingFrames++ == 0) firstAllocatingFrame = f;
            frameSeconds += std::chrono::duration<double>(t1 - t0).count();
            ++frames;
        }
        const int steps = static_cast<int>(std::lround(kMeasuredFrames * kFrame / kFixed));
        const auto t2 = Clock::now();
        for (int s = 0; s < steps; ++s) bare.MeasuredStep();
        bareSeconds += std::chrono::duration<double>(Clock::now() - t2).count();
        state.SetIterationTime(frameSeconds);
    }
    const double n = static_cast<double>(std::max<long long>(frames, 1));
    const double frameUs = frameSeconds / n * 1e6;
    const double bareFrameUs = bareSeconds / n * 1e6;
    const double ratio = bareSeconds > 0 ? frameSeconds / bareSeconds : 0;
    const double allocsPerFrame = static_cast<double>(allocations) / n;
    state.counters["frame_us"] = frameUs;
    state.counters["bare_frame_us"] = bareFrameUs;
    state.counters["ratio"] = ratio;
    state.counters["allocs_per_frame"] = allocsPerFrame;
    state.counters["lying"] = scene.lying();
    char line[512];
    std::snprintf(line, sizeof line,
                  "ragdolls (%d characters, %d lying at the end, %zu bare bodies): %.1f us per "
                  "1/60 s frame, bare Bullet of the same limbs and joints %.1f us per frame, "
                  "ratio %.1f; allocations per steady frame %.3f (%d of %lld frames allocate, "
                  "first at %d; target 0)",
                  kRagdolls, scene.lying(), bare.bodies(), frameUs, bareFrameUs, ratio,
                  allocsPerFrame, allocatingFrames, frames, firstAllocatingFrame);
    BenchSummaryLines().push_back(line);
}
BENCHMARK(BM_RagdollFrames)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
