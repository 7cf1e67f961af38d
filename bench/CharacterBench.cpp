// What 60 characters cost per frame: the character template walked by its controller under
// bot steering on a flat floor, as in the sandbox, through the whole headless engine (every
// module) at 1/60 s frames and 0.02 s physics steps. Beside it runs the bare Bullet step of
// the same bodies (60 upright capsules of the character's size and mass on a floor, pushed
// round the same circles), the floor of what the physics alone costs.
//
// BM_CharacterFrames plays 60 simulated seconds and reports the time of one frame, its ratio
// to the bare physics of the same simulated time, the allocations per steady frame (target
// 0) and simulated seconds per wall second.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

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

namespace {

constexpr int kCharacters = 60;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFixed = 0.02f;
constexpr int kWarmupFrames = 120;
// 60 simulated seconds; WOBBLE_BENCH_FRAMES asks for fewer (tools/profile --table runs this
// under callgrind).
const int kMeasuredFrames = BenchFrames(3600);
// The character's body (templates/Character.json): capsule radius and end-to-end height,
// metres; mass, kg; walking speed, m/s.
constexpr float kRadius = 0.5f;
constexpr float kHeight = 1.6f;
constexpr float kMass = 1.0f;
constexpr float kSpeed = 5.0f;
// Each walks a circle of its own at this turn rate, rad/s: radius kSpeed / kTurn = 5 m, so
// the circles, 12 m apart, never meet and nobody bumps, jumps or falls.
constexpr float kTurn = 1.0f;
constexpr float kSpacing = 12.0f;

Vector3 Start(int i) {
    return Vector3(kSpacing * static_cast<float>(i % 8 - 4), 0.05f,
                   kSpacing * static_cast<float>(i / 8 - 4));
}

// The heading of character i at time t: round its circle, each starting at its own phase.
Vector3 Heading(int i, double t) {
    const double a = kTurn * t + 0.37 * i;
    return Vector3(static_cast<float>(std::cos(a)), 0.0f, static_cast<float>(std::sin(a)));
}

// --- Bare Bullet: the same bodies, walked by setting their velocity ----------------------

class BareWalkers {
public:
    BareWalkers()
        : m_dispatcher(&m_config),
          m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config),
          m_floorShape(btVector3(60, 0.5f, 60)),
          m_capsule(kRadius, kHeight - 2 * kRadius) {
        m_world.setGravity(btVector3(0, -9.81f, 0));
        m_floor.setCollisionShape(&m_floorShape);
        m_floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        m_world.addCollisionObject(&m_floor, btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        btVector3 inertia;
        m_capsule.calculateLocalInertia(kMass, inertia);
        for (int i = 0; i < kCharacters; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &m_capsule, inertia);
            const Vector3 p = Start(i);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y + kHeight * 0.5f, p.z));
            info.m_friction = 0.0f;
            auto body = std::make_unique<btRigidBody>(info);
            body->setAngularFactor(0);  // upright, like the frozen rotation of a character
            body->setActivationState(DISABLE_DEACTIVATION);
            m_world.addRigidBody(body.get());
            m_bodies.push_back(std::move(body));
        }
        m_poses.resize(m_bodies.size());
    }

    ~BareWalkers() {
        for (auto& b : m_bodies) m_world.removeRigidBody(b.get());
        m_world.removeCollisionObject(&m_floor);
    }

    void Step() {
        for (int i = 0; i < kCharacters; ++i) {
            btRigidBody& b = *m_bodies[i];
            const Vector3 h = Heading(i, m_time) * kSpeed;
            b.setLinearVelocity(btVector3(h.x, b.getLinearVelocity().y(), h.z));
        }
        m_world.stepSimulation(kFixed, 0, kFixed);
        m_time += kFixed;
        for (size_t i = 0; i < m_bodies.size(); ++i) m_poses[i] = m_bodies[i]->getWorldTransform();
    }
    // Step() of the measured stretch, under a name of its own for callgrind.
    [[gnu::noinline]] void MeasuredStep() { Step(); }

private:
    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    btBoxShape m_floorShape;
    btCapsuleShape m_capsule;
    btCollisionObject m_floor;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<btTransform> m_poses;
    double m_time = 0;
};

// --- The game: the character template on the whole engine ---------------------------------

class CharacterScene {
public:
    CharacterScene() {
        const Template* character =
            MakeCharacterEngine(m_engine, kFixed, 120.0f, "character bench");
        if (!character) return;
        for (int i = 0; i < kCharacters; ++i) {
            GameObject* go = Instantiate(*character, Start(i), Math::Identity());
            auto* pc = go ? go->GetComponent<PlayerController>() : nullptr;
            if (!pc) {
                std::fprintf(stderr, "character bench: character %d has no controller\n", i);
                return;
            }
            go->SetLayer(LayerMask::NameToLayer("Enemy"));
            pc->AI = true;
            m_bots.push_back(pc);
        }
        m_ok = true;
    }

    bool ok() const { return m_ok; }

    void Frame() {
        for (int i = 0; i < kCharacters; ++i)
            m_bots[i]->AIControl(Heading(i, m_time), false, false);
        m_engine->Frame(kFrame);
        m_time += kFrame;
    }
    // Frame() of the measured stretch, under a name of its own for callgrind.
    [[gnu::noinline]] void MeasuredFrame() { Frame(); }

    // Bots still on their feet and on the floor: a walker that fell or got stuck would make
    // the figure about something else.
    int grounded() const {
        int n = 0;
        for (const PlayerController* pc : m_bots)
            if (pc->m_state == PlayerState::Grounded) ++n;
        return n;
    }

private:
    std::unique_ptr<Engine> m_engine;
    std::vector<PlayerController*> m_bots;
    double m_time = 0;
    bool m_ok = false;
};

struct CharacterResult {
    bool ran = false;
    double frameUs = 0, bareFrameUs = 0, bareStepUs = 0, ratio = 0, allocationsPerFrame = 0;
    double simulatedPerWall = 0;
    int allocatingFrames = 0, firstAllocatingFrame = -1, grounded = 0;
};

void BM_CharacterFrames(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    CharacterScene scene;
    if (!scene.ok()) {
        state.SkipWithError("character scene did not build");
        return;
    }
    BareWalkers bare;
    for (int i = 0; i < kWarmupFrames; ++i) scene.Frame();
    for (int i = 0; i < kWarmupFrames * 5 / 6; ++i) bare.Step();

    double frameSeconds = 0, bareSeconds = 0;
    uint64_t allocations = 0;
    int allocatingFrames = 0, firstAllocatingFrame = -1;
    long long frames = 0, bareSteps = 0;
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
        // The bare physics of the same 60 simulated seconds: 3000 steps of 0.02 s.
        const int steps = static_cast<int>(std::lround(kMeasuredFrames * kFrame / kFixed));
        const auto t2 = Clock::now();
        for (int s = 0; s < steps; ++s) bare.MeasuredStep();
        bareSeconds += std::chrono::duration<double>(Clock::now() - t2).count();
        bareSteps += steps;
        state.SetIterationTime(frameSeconds);
    }
    const double n = static_cast<double>(std::max<long long>(frames, 1));
    CharacterResult r;
    r.ran = true;
    r.frameUs = frameSeconds / n * 1e6;
    r.bareStepUs = bareSeconds / static_cast<double>(std::max<long long>(bareSteps, 1)) * 1e6;
    // Per frame of 1/60 s the physics runs 5/6 of a 0.02 s step on average.
    r.bareFrameUs = bareSeconds / n * 1e6;
    r.ratio = bareSeconds > 0 ? frameSeconds / bareSeconds : 0;
    r.allocationsPerFrame = static_cast<double>(allocations) / n;
    r.allocatingFrames = allocatingFrames;
    r.firstAllocatingFrame = firstAllocatingFrame;
    r.simulatedPerWall = frameSeconds > 0 ? n * kFrame / frameSeconds : 0;
    r.grounded = scene.grounded();
    state.counters["frame_us"] = r.frameUs;
    state.counters["bare_frame_us"] = r.bareFrameUs;
    state.counters["ratio"] = r.ratio;
    state.counters["allocs_per_frame"] = r.allocationsPerFrame;
    state.counters["sim_s_per_wall_s"] = r.simulatedPerWall;
    state.counters["grounded"] = r.grounded;
    char line[512];
    std::snprintf(line, sizeof line,
                  "characters (%d walking bots, %d grounded at the end): %.1f us per 1/60 s "
                  "frame, bare Bullet of the same bodies %.1f us per frame (%.1f us per step), "
                  "ratio %.1f; allocations per steady frame %.3f (%d of %lld frames allocate, "
                  "first at %d; target 0); %.2f simulated seconds per wall second",
                  kCharacters, r.grounded, r.frameUs, r.bareFrameUs, r.bareStepUs, r.ratio,
                  r.allocationsPerFrame, r.allocatingFrames, frames, r.firstAllocatingFrame,
                  r.simulatedPerWall);
    BenchSummaryLines().push_back(line);
}
BENCHMARK(BM_CharacterFrames)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
