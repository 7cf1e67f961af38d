// Input and audio joined to the game's own engine set-up, headless: the playground scene runs
// with injected input and sounds playing, the same every time, and allocates nothing once it
// runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameEngine.h"
#include "platform/Platform.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputModule.h"
#include "support/TempDir.h"

namespace {

// Runs the playground scene for four seconds with scripted stick and key input, a music source and
// footsteps, and reduces the run to a state hash, an allocation count and a play count.
// PlayPlayground builds a new engine on each call, so two calls given the same data directory can
// be compared value by value. The test expects equal hashes and plays, and no allocations after
// the first second.
struct Outcome {
    uint64_t hash = 0;
    uint64_t steadyAllocations = 0;
    uint64_t plays = 0;
};

Outcome PlayPlayground(const std::filesystem::path& dataDir) {
    PlatformOptions o;
    o.dataDir = dataDir;
    auto engine = CreateGameEngine(o);
    AddInputModules(*engine);
    AddAudioModules(*engine, false);
    std::string error;
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns an Outcome.
    EXPECT_TRUE(engine->LoadSceneNow(std::string("scenes/PhysicsPlayground.json"), &error))
        << error;
    AudioModule* audio = AudioModule::Of(*engine);
    GameObject* speaker = engine->CreateObject("Speaker");
    auto* source = speaker->AddComponent<AudioSource>();
    source->clip = audio->clip("music_level");
    source->loop = true;
    source->outputGroup = AudioGroup::Music;
    source->Play();
    AudioClip* step = audio->clip("footstep1");
    InputInjector in(*engine);

    Outcome run;
    uint64_t before = 0;
    for (int frame = 0; frame < 240; ++frame) {
        // The first 60 frames are warm-up; the 180 from here on must allocate nothing.
        if (frame == 60) before = AllocationCount();
        in.SetStick(frame % 40 < 20 ? 1.0f : -0.5f, 0.0f);
        // Taps fall on frames 0, 15, 30 up to 225, which makes 16.
        if (frame % 15 == 0) in.TapKey(KeyCode::Space);
        if (Input::GetKeyDown(KeyCode::Space)) source->PlayOneShot(step);
        engine->Frame(1.0f / 60.0f);
    }
    // Read before StateHash, so anything the hashing allocates stays out of the count.
    run.steadyAllocations = AllocationCount() - before;
    run.hash = StateHash(*engine);
    run.plays = audio->mixer().playCount();
    return run;
}

}  // namespace

TEST(HeadlessWiringTest, PlaygroundWithInputAndAudioIsRepeatableAndAllocationFree) {
    Log::SetEcho(false);
    TempDir data;
    const Outcome a = PlayPlayground(data.path());
    const Outcome b = PlayPlayground(data.path());
    Log::SetEcho(true);
    EXPECT_EQ(a.steadyAllocations, 0u);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.plays, b.plays);
    EXPECT_EQ(a.plays, 1u + 16u) << "the music, and a footstep for every tap";
}
