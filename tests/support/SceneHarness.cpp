/*
 * Builds a seeded engine with its scene files and modules for one test and steps it at a fixed
 * frame length. The constructor does all the wiring, a scene is then loaded by path or build
 * index, and Seconds and RunUntil both advance through Frames, so the frame count covers every
 * step taken here. A failed load or wait comes back as an assertion result with its message.
 */
#include "support/SceneHarness.h"

#include <cmath>

#include "platform/anim/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/input/InputModule.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Fx.h"
#include "platform/services/Social.h"

SceneHarness::SceneHarness(uint64_t seed, std::filesystem::path assetDir) {
    EngineConfig config;
    config.seed = seed;
    config.assetDir = assetDir;
    m_engine = std::make_unique<Engine>(config);
    auto files = std::make_unique<SceneFiles>(*m_engine, assetDir);
    // Taken before the move below, which leaves the local pointer empty; files() hands out this
    // address.
    m_files = files.get();
    m_engine->SetSceneSource(std::move(files));
    // Injected input and the silent audio device, as in a headless run; tests that need the
    // UI add it themselves so they can choose its pointer source.
    AddInputModules(*m_engine);
    m_engine->AddModule(std::make_unique<PhysicsWorld>(*m_engine));
    AddNavModules(*m_engine);
    AddAnimationModules(*m_engine);
    AddAudioModules(*m_engine, false);
    AddFxModule(*m_engine);
    m_engine->AddModule(std::make_unique<SocialService>());
}

std::filesystem::path SceneHarness::FixturePath(const std::string& relative) {
    const std::filesystem::path p(relative);
    return p.is_absolute() ? p : std::filesystem::path(WOBBLE_FIXTURE_DIR) / p;
}

::testing::AssertionResult SceneHarness::Load(const std::string& scene) {
    std::string error;
    if (m_engine->LoadSceneNow(FixturePath(scene).string(), &error))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error;
}

::testing::AssertionResult SceneHarness::LoadIndex(int buildIndex) {
    std::string error;
    if (m_engine->LoadSceneNow(buildIndex, &error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error;
}

void SceneHarness::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        m_engine->Frame(kFrameSeconds);
        ++m_frames;
    }
}

// Half a second gives about 30 frames; a quotient of 30.000002 would round up to 31, but less the
// margin it is 29.999 and rounds to 30.
void SceneHarness::Seconds(float seconds) {
    // The small margin keeps 0.5 s at 30 frames despite float rounding.
    Frames(static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-3f)));
}

::testing::AssertionResult SceneHarness::RunUntil(const std::function<bool()>& done,
                                                  int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return ::testing::AssertionSuccess();
        Frames(1);
    }
    // The loop checks before each frame, so what the last frame brought about is seen only here.
    if (done()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the condition did not come true within " << maxFrames << " frames";
}
