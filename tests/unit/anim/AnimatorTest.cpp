// The Animator on the fixture character: parameters, transitions, cross-fades, layers and
// masks, blends, bones, enabling, and where animation falls in the frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AnimRig.h"
#include "platform/Platform.h"
#include "platform/core/Engine.h"
#include "platform/core/HeapCounter.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

// Reads the hips height in Update and in LateUpdate, to show when the pose is written.
class AnimFrameProbe : public Component {
public:
    // Must be set before the first frame runs, because both hooks dereference it without a check.
    Transform* hips = nullptr;
    // Each hook adds one entry per frame, so the same index in both lists means the same frame.
    std::vector<float> inUpdate, inLateUpdate;
    void Update() override { inUpdate.push_back(hips->localPosition().y); }
    void LateUpdate() override { inLateUpdate.push_back(hips->localPosition().y); }
};
// The empty body describes no fields, so the test sets hips in code. Creating the component also
// relies on its line in RegisterTestTypes.
WOBBLE_COMPONENT(AnimFrameProbe) {}

namespace {

constexpr float kTol = 0.5f;  // degrees

// Counts the history lines that contain the text anywhere. The history carries over from whatever
// ran before, so a caller that expects an exact count clears it first.
size_t LogLinesWith(const std::string& text) {
    const auto& lines = Log::History();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

TEST(Animator, ParametersByNameAndUnknownNamesLoggedOnce) {
    Log::SetEcho(false);
    AnimRig r;
    ASSERT_TRUE(r.anim);
    EXPECT_TRUE(r.anim->GetBool("IsGrounded"));  // the controller's default
    r.anim->SetFloat("HorizontalSpeed", 0.7f);
    r.anim->SetBool("InDive", true);
    EXPECT_FLOAT_EQ(r.anim->GetFloat("HorizontalSpeed"), 0.7f);
    EXPECT_TRUE(r.anim->GetBool("InDive"));

    // Drops whatever loading the rig has logged. Each bad call below is then made three times, and
    // a count of one proves that the repeats stay silent.
    Log::ClearHistory();
    for (int i = 0; i < 3; ++i) {
        r.anim->SetFloat("NoSuchThing", 1.0f);
        EXPECT_EQ(r.anim->GetFloat("NoSuchThing"), 0.0f);
        // A setter of the wrong kind must not write through: the speed is still expected to read
        // 0.7 after the loop.
        r.anim->SetBool("HorizontalSpeed", true);  // a float, not a bool
        r.anim->SetTrigger("NoSuchThing");
        r.anim->Play("NoSuchState");
        r.anim->CrossFade("Grab", 0.1f, 0);  // on layer 1, not 0
        r.anim->SetLayerWeight(7, 1.0f);
    }
    EXPECT_EQ(LogLinesWith("no parameter \"NoSuchThing\""), 1u);
    EXPECT_EQ(LogLinesWith("not a Bool parameter: \"HorizontalSpeed\""), 1u);
    // SetFloat has already reported this name when SetTrigger meets it. The two wordings together
    // must still give one line, so the trigger call adds none of its own.
    EXPECT_EQ(LogLinesWith("not a Trigger parameter: \"NoSuchThing\"") +
                  LogLinesWith("no parameter \"NoSuchThing\""),
              1u);
    EXPECT_EQ(LogLinesWith("no state \"NoSuchState\""), 1u);
    EXPECT_EQ(LogLinesWith("no state \"Grab\" on layer 0"), 1u);
    EXPECT_EQ(LogLinesWith(": no layer 7"), 1u);
    EXPECT_FLOAT_EQ(r.anim->GetFloat("HorizontalSpeed"), 0.7f);
    // The failed Play and CrossFade calls must not have disturbed the base layer, which goes on in
    // Move.
    r.h.Frames(2);
    EXPECT_TRUE(r.anim->IsInState(0, "Move"));
}

TEST(Animator, TriggerFiresOnceAndResetCancelsIt) {
    auto idle = ClipBuilder("Idle").Rotation("", {{0, {0, 0, 0}}}).Loop(true).Build();
    auto wave = ClipBuilder("Wave").Rotation("", {{0, {0, 90, 0}}}).Length(0.5f).Build();
    // The switch into Wave has a fade time of 0, so the full 90 degrees show one frame after the
    // trigger. Wave has no condition for leaving, just an exit time of 1.0, the end of its
    // half-second clip.
    auto ctl = ControllerBuilder()
                   .Trigger("Wave")
                   .Layer("Base")
                   .State("Idle", idle)
                   .State("Wave", wave)
                   .Transition("Any", "Wave", 0, {ControllerBuilder::Triggered("Wave")})
                   .Transition("Wave", "Idle", 0, {}, 1.0f)
                   .Build();
    ASSERT_TRUE(ctl);
    SceneHarness h;
    AddAnimationModules(h.engine());
    GameObject* go = h.engine().CreateObject("Waver");
    auto* a = go->AddComponent<Animator>();
    // The animator gets a raw pointer. The controller is declared before the harness, so it is
    // destroyed after the engine that plays it; swapping the declarations would leave the pointer
    // dangling during teardown.
    a->SetController(ctl.get());

    // Set and reset both happen before a frame runs, so no transition gets to see the trigger.
    a->SetTrigger("Wave");
    a->ResetTrigger("Wave");
    h.Frames(1);
    EXPECT_TRUE(a->IsInState(0, "Idle"));

    a->SetTrigger("Wave");
    h.Frames(1);
    EXPECT_TRUE(a->IsInState(0, "Wave"));
    EXPECT_LT(Math::Angle(go->transform().localRotation(), Math::Euler(0, 90, 0)), kTol);
    // The trigger was used up: after its half second the wave ends and does not restart.
    h.Seconds(0.6f);
    EXPECT_TRUE(a->IsInState(0, "Idle"));
    // The way into Wave starts from Any, so a trigger left set would fire again from Idle. A
    // second look 0.6 s later keeps one lucky moment between two waves from passing the test.
    h.Seconds(0.6f);
    EXPECT_TRUE(a->IsInState(0, "Idle"));
}

// Curve paths are relative to the Animator's object, which has an Arm child but no Tail. The Arm
// curve must still be applied, and three frames with one log line show that the gap is not
// reported every frame.
TEST(Animator, CurveOnAMissingObjectIsSkippedWithOneLogLine) {
    Log::SetEcho(false);
    Log::ClearHistory();
    auto clip = ClipBuilder("Reach")
                    .Rotation("Arm", {{0, {0, 0, 30}}})
                    .Rotation("Tail", {{0, {0, 0, 30}}})
                    .Build();
    auto ctl = ControllerBuilder().Layer("Base").State("Reach", clip).Build();
    ASSERT_TRUE(ctl);
    SceneHarness h;
    AddAnimationModules(h.engine());
    GameObject* go = h.engine().CreateObject("Body");
    GameObject* arm = h.engine().CreateObject("Arm", go);
    auto* a = go->AddComponent<Animator>();
    a->SetController(ctl.get());
    h.Frames(3);
    EXPECT_LT(Math::Angle(arm->transform().localRotation(), Math::Euler(0, 0, 30)), kTol);
    EXPECT_EQ(LogLinesWith("clip \"Reach\" animates a missing object \"Tail\""), 1u);
}

TEST(Animator, BoolConditionCrossFadesInFixedTime) {
    AnimRig r;
    r.h.Frames(1);
    EXPECT_LT(r.SpineOff(0), kTol);
    // The fade into Falling lasts 0.2 s, which is 12 frames at 1/60 s. The frame that starts it
    // adds no weight, so the halfway point comes after 1 + 6 frames and the end after 1 + 12.
    r.anim->SetBool("IsGrounded", false);
    r.h.Frames(1);  // the transition starts: no weight yet
    EXPECT_EQ(r.anim->GetNextStateName(0), "Falling");
    EXPECT_LT(r.SpineOff(0), kTol);
    r.h.Frames(6);  // 0.1 s of the 0.2 s fade
    EXPECT_LT(r.SpineOff(20), kTol) << "half way from 0 to 40 degrees";
    r.h.Frames(6);
    EXPECT_TRUE(r.anim->IsInState(0, "Falling"));
    EXPECT_FALSE(r.anim->IsInTransition(0));
    EXPECT_LT(r.SpineOff(40), kTol);
    // The hat is inactive while Falling plays. No curve in Move turns it on again, so the check
    // after the way back depends on the Animator restoring the rest value.
    EXPECT_FALSE(r.h.Find("Character/Hat")->activeSelf());

    r.anim->SetBool("IsGrounded", true);
    // One frame starts the fade and three of its six frames follow, which leaves the spine at 20
    // of 40 degrees.
    r.h.Frames(1 + 3);  // half of the 0.1 s fade back
    EXPECT_LT(r.SpineOff(20), kTol);
    r.h.Frames(3);
    EXPECT_TRUE(r.anim->IsInState(0, "Move"));
    EXPECT_TRUE(r.h.Find("Character/Hat")->activeSelf()) << "back to its rest: Move leaves it be";
}

// When a new fade cuts into a running one, the state with the greater weight becomes the current
// one and the other is dropped. Of the 12 frames in 0.2 s, 2 lie well before the middle, so Move
// stays; 9 lie past it, so Falling takes over.
TEST(Animator, InterruptedFadeGoesOnFromTheNearerState) {
    struct Case {
        int framesBeforeInterrupt;
        const char* from;
    };
    // Of a 0.2 s fade from Move into Falling, interrupted by a fade into Jump.
    for (const Case c : {Case{2, "Move"}, {9, "Falling"}}) {
        AnimRig r;
        r.h.Frames(1);
        r.anim->CrossFade("Falling", 0.2f);
        r.h.Frames(c.framesBeforeInterrupt);
        r.anim->CrossFade("Jump", 0.2f);
        EXPECT_EQ(r.anim->GetCurrentStateName(0), c.from) << c.framesBeforeInterrupt;
        EXPECT_EQ(r.anim->GetNextStateName(0), "Jump") << c.framesBeforeInterrupt;
        // Longer than the second fade of 0.2 s, so Jump must be alone by now.
        r.h.Seconds(0.25f);
        EXPECT_TRUE(r.anim->IsInState(0, "Jump")) << c.framesBeforeInterrupt;
    }
}

TEST(Animator, ExitTimeEndsAClipThatDoesNotLoop) {
    AnimRig r;
    // Has to stay false for the whole test: the controller leaves Falling for Move as soon as it
    // turns true, and the last check expects Falling.
    r.anim->SetBool("IsGrounded", false);
    // The fade is shorter than one frame, so after three frames the spine shows the pure jump
    // pose.
    r.anim->CrossFade("Jump", 0.01f);
    r.h.Frames(3);
    EXPECT_TRUE(r.anim->IsInState(0, "Jump"));
    EXPECT_LT(r.SpineOff(-30), kTol);
    // About 0.45 s have passed since the jump began, and its exit time must not have come yet.
    r.h.Seconds(0.4f);
    EXPECT_TRUE(r.anim->IsInState(0, "Jump"));
    EXPECT_FALSE(r.anim->IsInTransition(0));
    r.h.Seconds(0.15f);
    // About 0.6 s in, the exit time has passed. Either answer is accepted, since the fade into
    // Falling may be running or already over.
    EXPECT_TRUE(r.anim->IsInTransition(0) || r.anim->IsInState(0, "Falling"));
    // The clip holds its last pose while it fades out.
    r.h.Seconds(0.2f);
    EXPECT_TRUE(r.anim->IsInState(0, "Falling"));
}

TEST(Animator, PlayStartsADottedStateFromItsStart) {
    AnimRig r;
    r.h.Frames(5);
    r.anim->Play("GetUp.GetUpFromBelly", 0);
    // Play switches the state at once, without waiting for a frame; the pose follows with the next
    // frame.
    EXPECT_TRUE(r.anim->IsInState(0, "GetUp.GetUpFromBelly"));
    EXPECT_EQ(r.anim->GetCurrentStateName(0), "GetUp.GetUpFromBelly");
    r.h.Frames(1);
    // The clip lifts the hips from 0.2 at 0.8 units a second, so one frame gives 0.2 + 0.8 / 60 =
    // 0.2133. Half a second later they are near 0.61, and a restart has to bring back exactly the
    // first value.
    const float oneFrame = 0.2f + 0.8f * SceneHarness::kFrameSeconds;
    EXPECT_NEAR(r.Bone("Hips").localPosition().y, oneFrame, 1e-4f);
    r.h.Seconds(0.5f);
    EXPECT_GT(r.Bone("Hips").localPosition().y, 0.55f);
    // Playing it again starts it over, even in the middle.
    r.anim->Play("GetUp.GetUpFromBelly", 0);
    r.h.Frames(1);
    EXPECT_NEAR(r.Bone("Hips").localPosition().y, oneFrame, 1e-4f);
    // Part of a dotted name is no name.
    Log::SetEcho(false);
    // The name matches just the part before the dot. It counts as an unknown state, and the one
    // that is playing goes on.
    r.anim->Play("GetUp");
    EXPECT_TRUE(r.anim->IsInState(0, "GetUp.GetUpFromBelly"));
    // It ends by its exit time and fades back to moving.
    r.h.Seconds(1.3f);
    EXPECT_TRUE(r.anim->IsInState(0, "Move"));
    EXPECT_NEAR(r.Bone("Hips").localPosition().y, 1.0f, 1e-4f);
}

TEST(Animator, BlendTreeFollowsTheFloat) {
    AnimRig r;
    struct Case {
        float speed, pitch;
    };
    // The pitch is 20 degrees times the speed, with the speed held between 0 and 1: 0.25 gives 5,
    // while 3 stays at 20 and -1 at 0. One frame is enough, as the blend follows the float without
    // smoothing.
    for (const Case c : {Case{0, 0}, {0.25f, 5}, {0.5f, 10}, {1, 20}, {3, 20}, {-1, 0}}) {
        r.anim->SetFloat("HorizontalSpeed", c.speed);
        r.h.Frames(1);
        EXPECT_LT(r.SpineOff(c.pitch), kTol) << c.speed;
    }
}

TEST(Animator, MaskedLayerDrivesOnlyTheArm) {
    AnimRig r;
    // At full speed the base layer pitches the spine by 20 degrees. That gives the checks below a
    // value that any leak from the grab layer would change.
    r.anim->SetFloat("HorizontalSpeed", 1);
    r.h.Frames(1);
    EXPECT_EQ(r.anim->GetLayerIndex("Grab"), 1);
    EXPECT_FLOAT_EQ(r.anim->GetLayerWeight(1), 0.0f);
    EXPECT_LT(r.Off("Hips/Spine/Chest/RightUpperArm", {0, 0, 0}), kTol);

    struct Case {
        float weight, arm;
    };
    // The arm turns by 90 degrees times the weight, so 0.5 gives 45. The last case must leave the
    // weight at 1, because the check of the Empty state after the loop relies on a layer at full
    // weight.
    for (const Case c : {Case{1, 90}, {0.5f, 45}, {0, 0}, {1, 90}}) {
        r.anim->SetLayerWeight(1, c.weight);
        r.h.Frames(1);
        EXPECT_LT(r.Off("Hips/Spine/Chest/RightUpperArm", {0, 0, c.arm}), kTol) << c.weight;
        // The grab clip also turns the spine and the other arm; the mask keeps them out.
        EXPECT_LT(r.SpineOff(20), kTol) << c.weight;
        EXPECT_LT(r.Off("Hips/Spine/Chest/LeftUpperArm", {0, 0, 0}), kTol) << c.weight;
    }
    // An empty state on the layer drives nothing even at full weight.
    r.anim->Play("Empty", 1);
    r.h.Frames(1);
    EXPECT_LT(r.Off("Hips/Spine/Chest/RightUpperArm", {0, 0, 0}), kTol);
}

TEST(Animator, DisabledAnimatorLeavesTransformsAlone) {
    AnimRig r;
    // Keeps the controller in Falling; grounded, it would go back to Move and the spine would not
    // hold its 40 degrees.
    r.anim->SetBool("IsGrounded", false);
    r.anim->Play("Falling");
    r.h.Frames(2);
    EXPECT_LT(r.SpineOff(40), kTol);
    r.anim->SetEnabled(false);
    // Values that the controller's clips do not produce, so a single write by the disabled
    // Animator during the ten frames would show.
    r.Bone("Hips/Spine").SetLocalRotation(Math::Euler(0, 0, 33));
    r.Bone("Hips").SetLocalPosition({1, 2, 3});
    r.h.Frames(10);
    EXPECT_LT(r.Off("Hips/Spine", {0, 0, 33}), kTol);
    EXPECT_EQ(r.Bone("Hips").localPosition(), Vector3(1, 2, 3));
    r.anim->SetEnabled(true);
    // One frame after enabling, the Animator owns its bones again and overwrites what was set by
    // hand.
    r.h.Frames(1);
    EXPECT_LT(r.SpineOff(40), kTol);
    // The hips are driven by other clips of the controller: they go back to their rest.
    EXPECT_EQ(r.Bone("Hips").localPosition(), Vector3(0, 1, 0));
}

// Within a frame the order is Update, then the animation, then LateUpdate. Code that reads bones
// in Update therefore works with the pose of the frame before.
TEST(Animator, LateUpdateSeesThisFramesPoseUpdateSeesLastFrames) {
    AnimRig r;
    auto* probe = r.h.Find("Character")->AddComponent<AnimFrameProbe>();
    probe->hips = &r.Bone("Hips");
    r.anim->Play("GetUp.GetUpFromBelly");
    r.h.Frames(5);
    ASSERT_EQ(probe->inLateUpdate.size(), 5u);
    ASSERT_EQ(probe->inUpdate.size(), 5u);
    // Starts at 1 because the first frame has no earlier LateUpdate to compare with.
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_FLOAT_EQ(probe->inUpdate[i], probe->inLateUpdate[i - 1]) << i;
        // The strict comparison needs a clip that lifts the hips in every one of these frames;
        // with a still pose the two readings would be equal.
        EXPECT_GT(probe->inLateUpdate[i], probe->inUpdate[i]) << i;
    }
}

TEST(Animator, StatePlayedBeforeTheObjectWakesIsKept) {
    auto lean = ClipBuilder("Lean").Rotation("", {{0, {0, 0, 20}}}).Loop(true).Build();
    auto idle = ClipBuilder("Idle").Rotation("", {{0, {0, 0, 0}}}).Loop(true).Build();
    auto ctl = ControllerBuilder().Layer("Base").State("Idle", idle).State("Lean", lean).Build();
    ASSERT_TRUE(ctl);
    SceneHarness h;
    AddAnimationModules(h.engine());
    GameObject* parent = h.engine().CreateObject("Parent");
    // The Animator is added below an inactive parent, so it has not woken when Play is called. The
    // state asked for must outlast the wake-up, which would otherwise begin in Idle, the layer's
    // first state.
    parent->SetActive(false);
    GameObject* go = h.engine().CreateObject("Sleeper", parent);
    auto* a = go->AddComponent<Animator>();
    a->SetController(ctl.get());
    a->Play("Lean");
    h.Frames(2);
    // While the parent is inactive no pose is written, although Lean has already been chosen.
    EXPECT_LT(Math::Angle(go->transform().localRotation(), Math::Identity()), kTol) << "asleep";
    parent->SetActive(true);
    h.Frames(1);
    EXPECT_TRUE(a->IsInState(0, "Lean"));
    EXPECT_LT(Math::Angle(go->transform().localRotation(), Math::Euler(0, 0, 20)), kTol);
}

TEST(Animator, HumanoidBonesByMapAndByName) {
    AnimRig r;
    const struct {
        HumanBone bone;
        const char* path;
    } cases[] = {
        {HumanBone::Hips, "Hips"},
        {HumanBone::Chest, "Hips/Spine/Chest"},
        {HumanBone::Head, "Hips/Spine/Chest/Neck/Head"},
        {HumanBone::RightLowerArm, "Hips/Spine/Chest/RightUpperArm/RightLowerArm"},
        {HumanBone::LeftUpperLeg, "Hips/LeftUpperLeg"},
        {HumanBone::RightFoot, "Hips/RightUpperLeg/RightLowerLeg/RightFoot"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.anim->GetBoneTransform(c.bone), &r.Bone(c.path)) << c.path;
        // Without a map the bones are found by their names.
        r.anim->SetSkeleton(nullptr);
        EXPECT_EQ(r.anim->GetBoneTransform(c.bone), &r.Bone(c.path)) << c.path;
        r.anim->SetSkeleton(r.anim->skeleton);
    }
    GameObject* bare = r.h.engine().CreateObject("Bare");
    // With no skeleton map and no child of that name, the lookup gives null, so callers have to
    // check the result.
    EXPECT_EQ(bare->AddComponent<Animator>()->GetBoneTransform(HumanBone::Hips), nullptr);
}

TEST(Animator, TimeScaleZeroFreezes) {
    AnimRig r;
    r.anim->Play("GetUp.GetUpFromBelly");
    r.h.Frames(10);
    const float y = r.Bone("Hips").localPosition().y;
    const float t = r.anim->GetNormalizedTime(0);
    // Frames still run at time scale 0, but no game time passes. The comparisons below are exact
    // on purpose: even a tiny step in 30 frames counts as a failure.
    r.h.engine().clock().timeScale = 0.0f;
    r.h.Frames(30);
    EXPECT_EQ(r.Bone("Hips").localPosition().y, y);
    EXPECT_EQ(r.anim->GetNormalizedTime(0), t);
    r.h.engine().clock().timeScale = 1.0f;
    r.h.Frames(1);
    EXPECT_GT(r.Bone("Hips").localPosition().y, y);
}

// Drives the rig through every kind of change a level makes.
void Drive(AnimRig& r, int frame) {
    // Everything here depends on the frame number alone, so two rigs given the same numbers get
    // the same input. The speed climbs from 0 to 0.98 over 50 frames, the ground flag flips every
    // 40 and the grab layer every 25.
    r.anim->SetFloat("HorizontalSpeed", static_cast<float>(frame % 50) / 50.0f);
    r.anim->SetBool("IsGrounded", (frame / 40) % 2 == 0);
    r.anim->SetLayerWeight(1, (frame / 25) % 2 == 0 ? 1.0f : 0.0f);
    // These three calls fail each time. They belong to the run because a bad name may cost a log
    // line once but must not allocate on later frames.
    r.anim->SetFloat("NoSuchThing", 1.0f);
    r.anim->Play("NoSuchState", 1);
    r.anim->SetLayerWeight(5, 1.0f);
    // In each stretch of 90 frames a jump starts at 10, a get-up at 60 and a dive at 80, so fades
    // are also cut short by other fades and by Play.
    if (frame % 90 == 10) r.anim->CrossFade("Jump", 0.01f);
    if (frame % 90 == 60) r.anim->Play("GetUp.GetUpFromBelly", 0);
    if (frame % 90 == 80) r.anim->CrossFade("Dive", 0.05f, 0);
}

TEST(Animator, NoAllocationPerFrameOnceRunning) {
    Log::SetEcho(false);
    AnimRig r;
    int frame = 0;
    // The warm-up lets buffers grow and the one-time log lines be written. Its 200 frames contain
    // each of the timed changes at least twice, for instance the get-up at 60 and 150.
    for (; frame < 200; ++frame) {
        Drive(r, frame);
        r.h.Frames(1);
    }
    const uint64_t before = HeapAllocationCount();
    for (; frame < 500; ++frame) {
        Drive(r, frame);
        r.h.Frames(1);
    }
    // The counter spans the whole frame and the Drive calls, so an allocation elsewhere in the
    // engine fails this too.
    EXPECT_EQ(HeapAllocationCount() - before, 0u);
}

TEST(Animator, SameInputSamePoseEveryFrame) {
    Log::SetEcho(false);
    // Both harnesses use the same default seed, without which the hashes could differ for reasons
    // other than animation.
    AnimRig a, b;
    for (int frame = 0; frame < 300; ++frame) {
        Drive(a, frame);
        Drive(b, frame);
        a.h.Frames(1);
        b.h.Frames(1);
        // Comparing after each frame and stopping at the first difference gives the frame where
        // the two runs part.
        ASSERT_EQ(StateHash(a.h.engine()), StateHash(b.h.engine())) << frame;
    }
}

}  // namespace
