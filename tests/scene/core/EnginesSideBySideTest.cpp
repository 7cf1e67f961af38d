// Two engines in one process, as tests and tools make them: each keeps its own cameras,
// lights, renderers, canvases, particle systems, waypoint graphs and characters, whichever
// engine was made last, while frames run on both in turn and after one of them goes. Code
// without an object (Camera::main, WaypointManager::All, Engine::Current) sees the engine it
// runs for: its scene load, its frame, its teardown.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bots/WaypointManager.h"
#include "character/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Canvas.h"
#include "support/SceneHarness.h"

namespace {

// How many of each kind code running now finds, and how many of them belong to an engine
// other than the one it runs for.
struct Census {
    size_t cameras = 0;
    size_t lights = 0;
    size_t renderers = 0;
    size_t settings = 0;
    size_t particleSystems = 0;
    size_t canvases = 0;
    size_t graphs = 0;
    size_t characters = 0;
    size_t foundCharacters = 0;
    size_t strangers = 0;
    bool operator==(const Census&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Census& c) {
    return os << "{cameras " << c.cameras << ", lights " << c.lights << ", renderers "
              << c.renderers << ", settings " << c.settings << ", particle systems "
              << c.particleSystems << ", canvases " << c.canvases << ", graphs " << c.graphs
              << ", characters " << c.characters << ", found characters " << c.foundCharacters
              << ", strangers " << c.strangers << "}";
}

// The two fixture scenes hold one and two of everything.
constexpr Census kSceneA{1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
constexpr Census kSceneB{2, 2, 2, 2, 2, 2, 2, 2, 2, 0};

template <class T>
size_t Count(const std::vector<T*>& list, const Engine& own, size_t& strangers) {
    for (const T* t : list)
        if (t->gameObject().engine() != &own) ++strangers;
    return list.size();
}

void CountOne(const Component* c, const Engine& own, size_t& strangers) {
    if (c && c->gameObject().engine() != &own) ++strangers;
}

// What the static lists, the current engine's own lists and the scene search show right now.
Census TakeCensus() {
    Engine& e = Engine::Current();
    Census c;
    c.cameras = Count(Camera::enabledCameras(), e, c.strangers);
    c.lights = Count(e.Live<Light>(), e, c.strangers);
    c.renderers = Count(Renderer::enabledRenderers(), e, c.strangers);
    c.settings = Count(e.Live<RenderSettings>(), e, c.strangers);
    c.particleSystems = Count(ParticleSystem::enabledSystems(), e, c.strangers);
    c.canvases = Count(Canvas::Enabled(), e, c.strangers);
    c.graphs = Count(WaypointManager::All(), e, c.strangers);
    c.characters = Count(e.Live<PlayerController>(), e, c.strangers);
    std::vector<PlayerController*> found;
    e.FindObjectsOfType(found);
    c.foundCharacters = Count(found, e, c.strangers);
    CountOne(Camera::main(), e, c.strangers);
    CountOne(Light::main(), e, c.strangers);
    CountOne(RenderSettings::current(), e, c.strangers);
    return c;
}

// What the probe's own object's engine-less calls saw, with the engine they ran for.
struct Sight {
    const Engine* current = nullptr;
    Census census;
};

// Takes a census from inside its own hooks: during its scene's load (Awake), its engine's
// frames (Update) and its engine's teardown (OnDestroy, kept here since the probe goes).
std::vector<Sight> g_lastSights;

class SideBySideProbe : public Component {
public:
    void Awake() override { awake = Look(); }
    void Update() override {
        update = Look();
        ++updates;
    }
    void OnDestroy() override { g_lastSights.push_back(Look()); }

    Sight Look() const {
        Sight s{Engine::CurrentOrNull(), TakeCensus()};
        // The probe counts as a stranger too if the engine it ran for is not its own.
        if (s.current != gameObject().engine()) ++s.census.strangers;
        return s;
    }

    Sight awake;
    Sight update;
    int updates = 0;
};

}  // namespace

WOBBLE_COMPONENT(SideBySideProbe) {}

namespace {

// What an engine's own code sees of it, asked from outside its frames.
Census CensusOf(Engine& engine) {
    const Engine::CurrentScope current(engine);
    return TakeCensus();
}

TEST(EnginesSideBySide, EachEngineSeesOnlyItsOwnObjectsThroughLoadsFramesAndTeardown) {
    // Either engine may go first; the other must play on untouched and the current engine
    // must never be left pointing at one that is gone.
    for (const bool newestGoesFirst : {true, false}) {
        SCOPED_TRACE(newestGoesFirst ? "the newer engine goes first"
                                     : "the older engine goes first");
        const Engine* before = Engine::CurrentOrNull();
        g_lastSights.clear();

        auto a = std::make_unique<SceneHarness>(1);
        ASSERT_TRUE(a->Load("core/SideBySideA.json"));
        auto b = std::make_unique<SceneHarness>(2);
        ASSERT_TRUE(b->Load("core/SideBySideB.json"));
        Engine* engineA = &a->engine();
        Engine* engineB = &b->engine();
        auto* probeA = a->Find<SideBySideProbe>("Probe");
        auto* probeB = b->Find<SideBySideProbe>("Probe");
        ASSERT_NE(probeA, nullptr);
        ASSERT_NE(probeB, nullptr);

        EXPECT_EQ(probeA->awake.current, engineA) << "a scene loads on behalf of its engine";
        EXPECT_EQ(probeA->awake.census, kSceneA);
        EXPECT_EQ(probeB->awake.current, engineB);
        EXPECT_EQ(probeB->awake.census, kSceneB);
        EXPECT_EQ(Engine::CurrentOrNull(), engineB) << "between calls the newest engine is current";
        EXPECT_EQ(CensusOf(*engineA), kSceneA);
        EXPECT_EQ(CensusOf(*engineB), kSceneB);
        EXPECT_EQ(Engine::CurrentOrNull(), engineB) << "a scope gives the current engine back";

        // Frames in turn, and changes made from outside to the engine that is not current:
        // A's lists follow A's objects even while B is current.
        for (int i = 0; i < 30; ++i) {
            a->Frames(1);
            b->Frames(1);
        }
        EXPECT_EQ(probeA->updates, 30);
        EXPECT_EQ(probeA->update.current, engineA) << "a frame runs on behalf of its engine";
        EXPECT_EQ(probeA->update.census, kSceneA);
        EXPECT_EQ(probeB->update.current, engineB);
        EXPECT_EQ(probeB->update.census, kSceneB);

        a->Find("Eye")->SetActive(false);
        a->Find("Hud")->SetActive(false);
        Census aWithout = kSceneA;
        aWithout.cameras = 0;
        aWithout.canvases = 0;
        EXPECT_EQ(CensusOf(*engineA), aWithout);
        EXPECT_EQ(CensusOf(*engineB), kSceneB);
        a->Find("Eye")->SetActive(true);
        a->Find("Hud")->SetActive(true);
        a->Frames(1);
        EXPECT_EQ(probeA->update.census, kSceneA);

        // One goes; its last hooks still see only its own scene, the other plays on.
        std::unique_ptr<SceneHarness>& gone = newestGoesFirst ? b : a;
        std::unique_ptr<SceneHarness>& stays = newestGoesFirst ? a : b;
        const Engine* goneEngine = &gone->engine();
        Engine* staysEngine = &stays->engine();
        SideBySideProbe* staysProbe = newestGoesFirst ? probeA : probeB;
        const Census& goneScene = newestGoesFirst ? kSceneB : kSceneA;
        const Census& staysScene = newestGoesFirst ? kSceneA : kSceneB;
        gone.reset();
        ASSERT_EQ(g_lastSights.size(), 1u);
        EXPECT_EQ(g_lastSights[0].current, goneEngine) << "teardown runs on behalf of its engine";
        // Roots go newest first, so the probe (last in the file) still finds its whole scene.
        EXPECT_EQ(g_lastSights[0].census, goneScene);
        EXPECT_EQ(Engine::CurrentOrNull(), staysEngine)
            << "the engine left alive is current once the other has gone";

        const int updatesBefore = staysProbe->updates;
        stays->Seconds(0.5f);
        EXPECT_EQ(staysProbe->updates, updatesBefore + 30);
        EXPECT_EQ(staysProbe->update.current, staysEngine);
        EXPECT_EQ(staysProbe->update.census, staysScene);
        EXPECT_EQ(CensusOf(*staysEngine), staysScene);

        stays.reset();
        EXPECT_EQ(Engine::CurrentOrNull(), before)
            << "with both gone the current engine is the one from before, never a dangling one";
    }
}

}  // namespace
