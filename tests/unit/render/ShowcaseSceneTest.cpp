// The showcase scene headless: it loads with every render component, keeps running without
// a window, and its moving parts move.

#include <gtest/gtest.h>

#include "platform/core/HeapCounter.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

// The first test loads a full scene by build index through the harness, inspects its cameras,
// lights, renderers and bones, and then lets time run to see the moving parts change. The second
// feeds the loader one broken component at a time and expects a message that points at the
// mistake. Both read static registries such as Renderer::enabledRenderers, which reflect whatever
// is alive at that moment. The heap check comes last because it needs a scene that has already
// been running.
TEST(ShowcaseScene, RunsHeadlessWithEveryRenderPiece) {
    SceneHarness h;
    ASSERT_TRUE(h.LoadIndex(19));
    EXPECT_NE(h.engine().activeScenePath().find("Showcase"), std::string::npos);

    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->gameObject().name(), "MainCamera") << "the higher depth renders";
    ASSERT_NE(Light::main(), nullptr);
    EXPECT_TRUE(Light::main()->shadows);
    EXPECT_NE(RenderSettings::current(), nullptr);

    std::set<MeshShape> shapes;
    for (Renderer* r : Renderer::enabledRenderers())
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            // A set keeps one entry per shape, so repeated meshes do not raise the count checked
            // below. Other kinds of renderer fail the cast and are skipped.
            shapes.insert(mr->mesh);
            EXPECT_FALSE(mr->meshData().indices.empty()) << mr->gameObject().Path();
        }
    EXPECT_EQ(shapes.size(), 8u) << "every procedural shape and a custom mesh";

    auto* buddy = h.Find<SkinnedMeshRenderer>("Buddy");
    ASSERT_NE(buddy, nullptr);
    ASSERT_GE(buddy->parts.size(), 6u);
    EXPECT_EQ(buddy->parts[1].bone, &h.Find("Buddy/Hips/Head")->transform());
    // The head part follows its bone: moving the hips moves it.
    const Vector3 before = Vector3(buddy->PartMatrix(1)[3]);
    h.Find("Buddy/Hips")->transform().Translate({0, 1, 0});
    EXPECT_NEAR(Vector3(buddy->PartMatrix(1)[3]).y - before.y, 1.0f, 1e-5f);

    auto* confetti = h.Find<ParticleSystem>("Fountain/Confetti");
    ASSERT_NE(confetti, nullptr);
    auto* belt = h.Find<MeshRenderer>("Belt");
    ASSERT_NE(belt, nullptr);
    h.Seconds(1.0f);
    EXPECT_TRUE(confetti->isPlaying());
    EXPECT_GT(confetti->particleCount(), 40);
    EXPECT_GT(belt->drawnMaterial().textureOffset.x, 0.0f) << "the belt scrolls";
    // Scrolling must leave the shared material alone, or everything else drawn with it would
    // scroll too.
    EXPECT_EQ(belt->sharedMaterial()->textureOffset.x, 0.0f) << "on its own copy";

    // The second already simulated acts as a warm-up, so one-time allocations at the start are not
    // counted.
    const uint64_t heap = HeapAllocationCount();
    h.Seconds(2.0f);
    EXPECT_EQ(HeapAllocationCount() - heap, 0u) << "the running showcase allocates nothing";
}

TEST(RenderSceneData, MistakesInRenderFieldsStopTheLoadWithTheirPlace) {
    struct Case {
        const char* component;
        const char* message;
    };
    // Each message is only a fragment to look for: the bad value, the missing reference or the
    // field's name.
    const std::vector<Case> cases = {
        {R"({"type": "MeshRenderer", "mesh": "Cube"})", "unknown MeshShape \"Cube\""},
        {R"({"type": "MeshRenderer", "radius": "big"})", "radius"},
        {R"({"type": "SkinnedMeshRenderer", "parts": [{"bone": {"ref": "Nobody"}}]})", "Nobody"},
        {R"({"type": "ParticleSystem", "burstCount": 2.5})", "burstCount"},
        {R"({"type": "Camera", "fieldOfVeiw": 60})", "fieldOfVeiw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // The folder and the harness are made anew for each case, so nothing from one load can
        // affect the next.
        TempDir dir;
        const auto file = dir.Write("Bad.json", std::string(R"({"objects": [{"name": "Thing", )") +
                                                    R"("components": [)" + c.component + "]}]}");
        SceneHarness h;
        const auto loaded = h.Load(file.string());
        ASSERT_FALSE(loaded);
        EXPECT_NE(std::string(loaded.message()).find(c.message), std::string::npos)
            << loaded.message();
        // The registry outlives a failed load, so a renderer left behind from the rejected scene
        // would show up here.
        EXPECT_EQ(Renderer::enabledRenderers().size(), 0u) << "nothing half-loaded draws";
    }
}

}  // namespace
