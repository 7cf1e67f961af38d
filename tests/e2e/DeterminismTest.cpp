// A headless run is a pure function of scene, seed and input, and the state hash is what
// proves it: two runs from scratch agree after every frame, and the hash notices every
// change a player could see.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameEngine.h"
#include "e2e/E2eSupport.h"
#include "platform/Platform.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Determinism : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }

    std::unique_ptr<Engine> MakeEngine(uint64_t seed) {
        PlatformOptions o;
        o.seed = seed;
        o.dataDir = m_dir / "data";
        return CreateGameEngine(o);
    }

    // The hash after loading the playground and after each of `frames` frames.
    std::vector<uint64_t> PlaygroundHashes(uint64_t seed, int frames) {
        auto engine = MakeEngine(seed);
        std::string error;
        EXPECT_TRUE(engine->LoadSceneNow(18, &error)) << error;
        std::vector<uint64_t> hashes{StateHash(*engine)};
        for (int f = 0; f < frames; ++f) {
            engine->Frame(kFrame);
            hashes.push_back(StateHash(*engine));
        }
        return hashes;
    }

    e2e::ScratchDir m_dir;
};

TEST_F(Determinism, TwoPlaygroundRunsFromScratchAgreeEveryFrame) {
    // Four seconds: the capsules fall, hit the ramp, the crates and each other.
    const int frames = 240;
    const auto a = PlaygroundHashes(1, frames);
    const auto b = PlaygroundHashes(1, frames);
    ASSERT_EQ(a.size(), b.size());
    for (size_t f = 0; f < a.size(); ++f) ASSERT_EQ(a[f], b[f]) << "runs part at frame " << f;
    // The comparison means something only if the scene moves.
    EXPECT_NE(a.front(), a[60]);
    EXPECT_NE(a[60], a[120]);
}

TEST_F(Determinism, SeedReachesTheGeneratorAndTheHash) {
    for (uint64_t seed : {0ull, 1ull, 42ull, 18446744073709551615ull}) {
        SCOPED_TRACE(seed);
        auto engine = MakeEngine(seed);
        Rng expected(seed);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(engine->rng().NextU32(), expected.NextU32());
    }
    EXPECT_NE(PlaygroundHashes(1, 0), PlaygroundHashes(2, 0));
}

// Each case changes one thing about a small scene; the hash must notice exactly the changes
// that show.
TEST_F(Determinism, HashNoticesEveryVisibleChangeAndNothingElse) {
    struct Scene {
        GameObject* crate;
        GameObject* lid;
        Rigidbody* body;
    };
    struct Case {
        const char* what;
        std::function<void(Engine&, Scene&)> change;
        bool changesHash;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Engine&, Scene&) {}, false},
        {"move 2e-5 along x",
         [](Engine&, Scene& s) {
             s.lid->transform().SetPosition(s.lid->transform().position() + Vector3(2e-5f, 0, 0));
         },
         true},
        {"move 1e-6 along y (below what shows)",
         [](Engine&, Scene& s) {
             s.lid->transform().SetPosition(s.lid->transform().position() + Vector3(0, 1e-6f, 0));
         },
         false},
        {"turn 0.05 degrees",
         [](Engine&, Scene& s) { s.lid->transform().Rotate(Vector3(0, 0.05f, 0)); }, true},
        {"same rotation written as -q",
         [](Engine&, Scene& s) {
             s.lid->transform().SetLocalRotation(-s.lid->transform().localRotation());
         },
         false},
        {"scale", [](Engine&, Scene& s) { s.lid->transform().SetLocalScale(Vector3(1, 2, 1)); },
         true},
        {"rename", [](Engine&, Scene& s) { s.lid->SetName("Cover"); }, true},
        {"deactivate", [](Engine&, Scene& s) { s.lid->SetActive(false); }, true},
        {"move to the root keeping the pose",
         [](Engine&, Scene& s) { s.lid->transform().SetParent(nullptr, true); }, true},
        {"velocity", [](Engine&, Scene& s) { s.body->SetVelocity(Vector3(0, 0, 0.01f)); }, true},
        {"spin", [](Engine&, Scene& s) { s.body->SetAngularVelocity(Vector3(0.01f, 0, 0)); }, true},
        {"one random draw", [](Engine& e, Scene&) { e.rng().NextU32(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto engine = MakeEngine(1);
        // Gravity off and no floor: the body holds still unless a case moves it.
        Scene s;
        s.crate = engine->CreateObject("Crate");
        s.crate->transform().SetPosition(Vector3(1.0f, 2.0f, 3.0f));
        s.crate->transform().SetEulerAngles(Vector3(0.0f, 30.0f, 0.0f));
        s.crate->AddComponent<CapsuleCollider>();
        s.body = s.crate->AddComponent<Rigidbody>();
        s.body->useGravity = false;
        s.lid = engine->CreateObject("Lid", s.crate);
        s.lid->transform().SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
        engine->Frame(kFrame);

        const uint64_t before = StateHash(*engine);
        c.change(*engine, s);
        EXPECT_EQ(StateHash(*engine) != before, c.changesHash);
    }
}

}  // namespace
