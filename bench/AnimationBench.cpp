// What animating a level's crowd costs: 60 humanoid rigs (17 bones), each playing a blend
// of two looping clips that turn every bone, with a masked grab layer on half of them and
// a cross-fade every second, evaluated once a frame. Reports the time of one frame's
// animation pass and the heap allocations per frame (target 0).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationModule.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/HeapCounter.h"

namespace {

constexpr int kCharacters = 60;
constexpr float kDt = 1.0f / 60.0f;

// Parents stand before their children, which BuildRig relies on when it looks a parent up by path.
// Swing keys the same paths, so a bone added here is both built and animated.
const char* const kBonePaths[] = {
    "Hips",
    "Hips/Spine",
    "Hips/Spine/Chest",
    "Hips/Spine/Chest/Neck",
    "Hips/Spine/Chest/Neck/Head",
    "Hips/Spine/Chest/LeftUpperArm",
    "Hips/Spine/Chest/LeftUpperArm/LeftLowerArm",
    "Hips/Spine/Chest/LeftUpperArm/LeftLowerArm/LeftHand",
    "Hips/Spine/Chest/RightUpperArm",
    "Hips/Spine/Chest/RightUpperArm/RightLowerArm",
    "Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand",
    "Hips/LeftUpperLeg",
    "Hips/LeftUpperLeg/LeftLowerLeg",
    "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot",
    "Hips/RightUpperLeg",
    "Hips/RightUpperLeg/RightLowerLeg",
    "Hips/RightUpperLeg/RightLowerLeg/RightFoot",
};

// The first and last keys are equal, so the loop closes without a jump: Run turns a bone to 35
// degrees at 0 s, -35 at 0.3 s and back to 35 at 0.6 s.
std::shared_ptr<AnimationClip> Swing(const char* name, float degrees, float length) {
    ClipBuilder b(name);
    for (const char* path : kBonePaths)
        b.Rotation(
            path, {{0, {degrees, 0, 0}}, {length / 2, {-degrees, 0, 5}}, {length, {degrees, 0, 0}}},
            CurveInterpolation::Smooth);
    b.Position("Hips", {{0, {0, 1, 0}}, {length / 2, {0, 1.05f, 0}}, {length, {0, 1, 0}}});
    return b.Loop(true).Length(length).Build();
}

void BuildRig(Engine& engine, AnimatorController* controller, int index) {
    GameObject* root = engine.CreateObject("Character" + std::to_string(index));
    for (const char* path : kBonePaths) {
        const std::string p = path;
        // "Hips/Spine/Chest" splits at index 10 into the parent path "Hips/Spine" and the name
        // "Chest". "Hips" has no slash, so it hangs from the character's root under its whole
        // name.
        const size_t slash = p.rfind('/');
        GameObject* parent = slash == std::string::npos
                                 ? root
                                 : &root->transform().Find(p.substr(0, slash))->gameObject();
        engine.CreateObject(p.substr(slash == std::string::npos ? 0 : slash + 1), parent);
    }
    root->AddComponent<Animator>()->SetController(controller);
}

void BM_AnimateCrowd(benchmark::State& state) {
    Engine engine;
    AddAnimationModules(engine);
    // All the rigs play from this one controller. Base is layer 0 and Grab layer 1, the index that
    // drive passes to SetLayerWeight.
    auto controller = ControllerBuilder()
                          .Float("HorizontalSpeed")
                          .Layer("Base")
                          .BlendState("Move", "HorizontalSpeed",
                                      {{Swing("Idle", 3, 2.0f), 0}, {Swing("Run", 35, 0.6f), 1}})
                          .State("Jump", Swing("Jump", 10, 0.5f))
                          .Layer("Grab", 1.0f, {"Hips/Spine/Chest/RightUpperArm"})
                          .State("Grab", Swing("Grab", 60, 1.0f))
                          .Build();
    std::vector<Animator*> animators;
    for (int i = 0; i < kCharacters; ++i) BuildRig(engine, controller.get(), i);
    engine.FindObjectsOfType<Animator>(animators);
    auto* module = engine.Module<AnimationModule>();
    int frame = 0;
    auto drive = [&] {
        for (size_t i = 0; i < animators.size(); ++i) {
            Animator* a = animators[i];
            // Adding i staggers the crowd, so one frame covers the whole range of blends. The
            // value climbs from 0 to 59/60 and starts over; in frame 0 character 15 is at 0.25.
            a->SetFloat("HorizontalSpeed",
                        static_cast<float>((frame + static_cast<int>(i)) % 60) / 60.0f);
            a->SetLayerWeight(1, i % 2 == 0 ? 1.0f : 0.0f);
            // With 60 characters the sum is a multiple of 60 for just one of them in each frame:
            // character 0 in frame 0, character 59 in frame 1. Starting the fades is thus spread
            // evenly over the frames.
            if ((frame + static_cast<int>(i)) % 60 == 0)
                a->CrossFade(frame % 120 == 0 ? "Jump" : "Move", 0.1f);
        }
        module->OnAnimation(kDt);
        ++frame;
    };
    // Two simulated seconds, in which each character starts two cross-fades, run before the
    // counter is read, so that first-use allocations stay out of the figure.
    for (int i = 0; i < 120; ++i) drive();
    const uint64_t before = HeapAllocationCount();
    long long frames = 0;
    for (auto _ : state) {
        drive();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(HeapAllocationCount() - before) / static_cast<double>(frames);
    state.counters["characters"] = kCharacters;
}
BENCHMARK(BM_AnimateCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace
