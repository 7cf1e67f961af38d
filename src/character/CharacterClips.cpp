/*
 * Builds the character's animation clips in code from tables of keys, each a time in seconds and a
 * value. Every clip function fills its own ClipBuilder with tracks on the header's bone paths and
 * hands it to Add, which builds the clip and passes it to the ClipLibrary. The clip functions
 * share no state, so RegisterCharacterClips may call them in any order. Rotations are in degrees:
 * a positive pitch (x) tips the body forward but swings a hanging limb back, and left and right
 * limbs mirror each other by opposite signs on yaw and roll.
 */
#include "character/CharacterClips.h"

#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Log.h"

namespace CharacterClips {
namespace {

// Given to the tracks that move. Tracks whose keys all hold one value leave it out, as there is
// nothing to ease between.
constexpr auto kSmooth = CurveInterpolation::Smooth;

// The bone paths are string_views, and std::string does not convert from those implicitly, so the
// copy is spelled out here once.
std::string P(std::string_view path) {
    return std::string(path);
}

// A clip that fails to build is logged with the builder's reason and left unregistered. The caller
// is not told, so the remaining clips still get their turn.
void Add(ClipBuilder& builder) {
    std::string error;
    auto clip = builder.Build(&error);
    if (!clip) {
        Log::Warn("character clips: " + error);
        return;
    }
    // Hands the clip over to the library; it must not be used here afterwards.
    ClipLibrary::Register(std::move(clip));
}

// Standing: the round body breathes (squashes a little and swells back) and sways from
// foot to foot, the arms drift with it. Slow enough to read as calm.
void Idle() {
    const float h = kHipsHeight;
    ClipBuilder b("Character.Idle");
    b.Length(2.0f).Loop(true);
    // Position keys are absolute, not offsets from rest, so the rest height is added in: 0.55 down
    // to 0.53 and back. In a looping clip the last key repeats the first, or the pose would jump
    // at the wrap.
    b.Position(P(kHips), {{0, {0, h, 0}}, {1.0f, {0, h - 0.02f, 0}}, {2.0f, {0, h, 0}}}, kSmooth);
    b.Rotation(P(kHips), {{0, {0, 0, -2}}, {1.0f, {0, 0, 2}}, {2.0f, {0, 0, -2}}}, kSmooth);
    b.Scale(P(kSpine), {{0, {1, 1, 1}}, {1.0f, {1.04f, 0.96f, 1.04f}}, {2.0f, {1, 1, 1}}}, kSmooth);
    b.Rotation(P(kHead), {{0, {0, 0, 2}}, {1.0f, {-3, 0, -2}}, {2.0f, {0, 0, 2}}}, kSmooth);
    b.Rotation(P(kLeftUpperArm), {{0, {0, 0, -12}}, {1.0f, {0, 0, -18}}, {2.0f, {0, 0, -12}}},
               kSmooth);
    b.Rotation(P(kRightUpperArm), {{0, {0, 0, 12}}, {1.0f, {0, 0, 18}}, {2.0f, {0, 0, 12}}},
               kSmooth);
    // The zero tracks from here on put the limbs' rest pose into the clip itself instead of
    // leaving those bones without a track.
    b.Rotation(P(kLeftUpperLeg), {{0, {0, 0, 0}}, {2.0f, {0, 0, 0}}});
    b.Rotation(P(kRightUpperLeg), {{0, {0, 0, 0}}, {2.0f, {0, 0, 0}}});
    b.Rotation(P(kLeftLowerLeg), {{0, {0, 0, 0}}, {2.0f, {0, 0, 0}}});
    b.Rotation(P(kRightLowerLeg), {{0, {0, 0, 0}}, {2.0f, {0, 0, 0}}});
    b.Rotation(P(kLeftLowerArm), {{0, {0, 0, 0}}, {2.0f, {0, 0, 0}}});
    b.Rotation(P(kRightLowerArm), {{0, {0, 0, 0}}, {2.0f, {0, 0, 0}}});
    b.Rotation(P(kSpine), {{0, {0, 0, 0}}, {2.0f, {0, 0, 0}}});
    Add(b);
}

// Half a second per stride pair: the body bounces twice (once per step), rolls onto the
// stepping leg, leans into the run, and arms pump against the legs.
void Run() {
    const float h = kHipsHeight;
    ClipBuilder b("Character.Run");
    b.Length(0.5f).Loop(true);
    // Two bounces per loop: the hips are at 0.55 at 0, 0.25 and 0.5 and peak at 0.65 in between.
    // The roll, twist and limb tracks below go through one cycle in the same time.
    b.Position(P(kHips),
               {{0, {0, h, 0}},
                {0.125f, {0, h + 0.1f, 0}},
                {0.25f, {0, h, 0}},
                {0.375f, {0, h + 0.1f, 0}},
                {0.5f, {0, h, 0}}},
               kSmooth);
    b.Rotation(P(kHips), {{0, {0, 0, -6}}, {0.25f, {0, 0, 6}}, {0.5f, {0, 0, -6}}}, kSmooth);
    b.Rotation(P(kSpine), {{0, {12, 6, 0}}, {0.25f, {12, -6, 0}}, {0.5f, {12, 6, 0}}}, kSmooth);
    // Keyed at the same times as the hips' bounce, so the body is squashed at each low point and
    // stretched at each peak. Retime the two together.
    b.Scale(P(kSpine),
            {{0, {1.05f, 0.95f, 1.05f}},
             {0.125f, {0.97f, 1.04f, 0.97f}},
             {0.25f, {1.05f, 0.95f, 1.05f}},
             {0.375f, {0.97f, 1.04f, 0.97f}},
             {0.5f, {1.05f, 0.95f, 1.05f}}},
            kSmooth);
    // Takes back 8 of the spine's 12 degrees of forward lean, so the head stays nearly level.
    b.Rotation(P(kHead), {{0, {-8, 0, 0}}, {0.5f, {-8, 0, 0}}});
    // The legs run half a loop apart: the left is forward (-40) while the right is back (40), and
    // they swap at 0.25. Each knee is bent most, 50 degrees, when its leg is back.
    b.Rotation(P(kLeftUpperLeg), {{0, {-40, 0, 0}}, {0.25f, {40, 0, 0}}, {0.5f, {-40, 0, 0}}},
               kSmooth);
    b.Rotation(P(kRightUpperLeg), {{0, {40, 0, 0}}, {0.25f, {-40, 0, 0}}, {0.5f, {40, 0, 0}}},
               kSmooth);
    b.Rotation(P(kLeftLowerLeg), {{0, {10, 0, 0}}, {0.25f, {50, 0, 0}}, {0.5f, {10, 0, 0}}},
               kSmooth);
    b.Rotation(P(kRightLowerLeg), {{0, {50, 0, 0}}, {0.25f, {10, 0, 0}}, {0.5f, {50, 0, 0}}},
               kSmooth);
    // Each arm is opposite to the leg on its own side: at 0 the left arm is back (35) while the
    // left leg is forward (-40).
    b.Rotation(P(kLeftUpperArm), {{0, {35, 0, -15}}, {0.25f, {-35, 0, -15}}, {0.5f, {35, 0, -15}}},
               kSmooth);
    b.Rotation(P(kRightUpperArm), {{0, {-35, 0, 15}}, {0.25f, {35, 0, 15}}, {0.5f, {-35, 0, 15}}},
               kSmooth);
    b.Rotation(P(kLeftLowerArm), {{0, {-30, 0, 0}}, {0.5f, {-30, 0, 0}}});
    b.Rotation(P(kRightLowerArm), {{0, {-30, 0, 0}}, {0.5f, {-30, 0, 0}}});
    Add(b);
}

// Take-off: a quick squash, then knees tucked up and arms thrown up and out.
void Jump() {
    const float h = kHipsHeight;
    ClipBuilder b("Character.Jump");
    b.Length(0.4f).Loop(false);
    // Starts already crouched, at 0.47, shoots up to 0.63 by 0.12 and settles at the rest height.
    // The spine's squash and stretch share these key times.
    b.Position(P(kHips), {{0, {0, h - 0.08f, 0}}, {0.12f, {0, h + 0.08f, 0}}, {0.4f, {0, h, 0}}},
               kSmooth);
    b.Scale(P(kSpine),
            {{0, {1.12f, 0.86f, 1.12f}}, {0.12f, {0.92f, 1.1f, 0.92f}}, {0.4f, {1, 1, 1}}},
            kSmooth);
    b.Rotation(P(kSpine), {{0, {10, 0, 0}}, {0.4f, {-5, 0, 0}}}, kSmooth);
    // The thighs overshoot to -60 and ease back to -50. The clip does not loop and ends in this
    // tucked pose with the arms still up, not in the standing pose.
    b.Rotation(P(kLeftUpperLeg), {{0, {0, 0, 0}}, {0.2f, {-60, 0, 0}}, {0.4f, {-50, 0, 0}}},
               kSmooth);
    b.Rotation(P(kRightUpperLeg), {{0, {0, 0, 0}}, {0.2f, {-60, 0, 0}}, {0.4f, {-50, 0, 0}}},
               kSmooth);
    b.Rotation(P(kLeftLowerLeg), {{0, {0, 0, 0}}, {0.2f, {80, 0, 0}}, {0.4f, {70, 0, 0}}}, kSmooth);
    b.Rotation(P(kRightLowerLeg), {{0, {0, 0, 0}}, {0.2f, {80, 0, 0}}, {0.4f, {70, 0, 0}}},
               kSmooth);
    b.Rotation(P(kLeftUpperArm), {{0, {0, 0, -20}}, {0.15f, {0, 0, -150}}, {0.4f, {0, 0, -130}}},
               kSmooth);
    b.Rotation(P(kRightUpperArm), {{0, {0, 0, 20}}, {0.15f, {0, 0, 150}}, {0.4f, {0, 0, 130}}},
               kSmooth);
    Add(b);
}

// Dive: the whole body stretches flat forward, arms reaching ahead, legs trailing.
void Dive() {
    const float h = kHipsHeight;
    ClipBuilder b("Character.Dive");
    b.Length(0.3f).Loop(false);
    b.Position(P(kHips), {{0, {0, h, 0}}, {0.3f, {0, h - 0.1f, 0}}}, kSmooth);
    // The spine and both legs hang from the hips, so this one track lays the whole body flat, most
    // of the way within the first 0.15 seconds.
    b.Rotation(P(kHips), {{0, {0, 0, 0}}, {0.15f, {80, 0, 0}}, {0.3f, {85, 0, 0}}}, kSmooth);
    b.Scale(P(kSpine), {{0, {1, 1, 1}}, {0.15f, {0.9f, 1.15f, 0.9f}}, {0.3f, {0.94f, 1.1f, 0.94f}}},
            kSmooth);
    // Tips the head back against the hips' 85 degrees, leaving about 35, so the face looks ahead
    // more than at the ground.
    b.Rotation(P(kHead), {{0, {0, 0, 0}}, {0.3f, {-50, 0, 0}}}, kSmooth);
    // Near -180 an arm lies past the head along the body's line, which points forward once the
    // hips have pitched over.
    b.Rotation(P(kLeftUpperArm), {{0, {0, 0, -15}}, {0.15f, {-170, 0, -10}}, {0.3f, {-175, 0, -8}}},
               kSmooth);
    b.Rotation(P(kRightUpperArm), {{0, {0, 0, 15}}, {0.15f, {-170, 0, 10}}, {0.3f, {-175, 0, 8}}},
               kSmooth);
    b.Rotation(P(kLeftUpperLeg), {{0, {0, 0, 0}}, {0.3f, {15, 0, -8}}}, kSmooth);
    b.Rotation(P(kRightUpperLeg), {{0, {0, 0, 0}}, {0.3f, {15, 0, 8}}}, kSmooth);
    b.Rotation(P(kLeftLowerLeg), {{0, {0, 0, 0}}, {0.3f, {10, 0, 0}}}, kSmooth);
    b.Rotation(P(kRightLowerLeg), {{0, {0, 0, 0}}, {0.3f, {10, 0, 0}}}, kSmooth);
    Add(b);
}

// Falling: arms windmill out of phase and the legs kick, a little panicky.
void Falling() {
    const float h = kHipsHeight;
    ClipBuilder b("Character.Falling");
    b.Length(0.6f).Loop(true);
    b.Position(P(kHips), {{0, {0, h, 0}}, {0.6f, {0, h, 0}}});
    b.Rotation(P(kSpine), {{0, {-8, 0, -4}}, {0.3f, {-8, 0, 4}}, {0.6f, {-8, 0, -4}}}, kSmooth);
    // The right arm plays the left arm's mirrored keys half a loop later: the left's (-30, 0,
    // -130) at 0 is the right's (-30, 0, 130) at 0.3. The forearms and legs below are offset the
    // same way.
    b.Rotation(P(kLeftUpperArm),
               {{0, {-30, 0, -130}}, {0.3f, {30, 0, -100}}, {0.6f, {-30, 0, -130}}}, kSmooth);
    b.Rotation(P(kRightUpperArm), {{0, {30, 0, 100}}, {0.3f, {-30, 0, 130}}, {0.6f, {30, 0, 100}}},
               kSmooth);
    b.Rotation(P(kLeftLowerArm), {{0, {-20, 0, 0}}, {0.3f, {-50, 0, 0}}, {0.6f, {-20, 0, 0}}},
               kSmooth);
    b.Rotation(P(kRightLowerArm), {{0, {-50, 0, 0}}, {0.3f, {-20, 0, 0}}, {0.6f, {-50, 0, 0}}},
               kSmooth);
    b.Rotation(P(kLeftUpperLeg), {{0, {-30, 0, -10}}, {0.3f, {20, 0, -10}}, {0.6f, {-30, 0, -10}}},
               kSmooth);
    b.Rotation(P(kRightUpperLeg), {{0, {20, 0, 10}}, {0.3f, {-30, 0, 10}}, {0.6f, {20, 0, 10}}},
               kSmooth);
    b.Rotation(P(kLeftLowerLeg), {{0, {40, 0, 0}}, {0.3f, {10, 0, 0}}, {0.6f, {40, 0, 0}}},
               kSmooth);
    b.Rotation(P(kRightLowerLeg), {{0, {10, 0, 0}}, {0.3f, {40, 0, 0}}, {0.6f, {10, 0, 0}}},
               kSmooth);
    Add(b);
}

// The grab pose of layer 1: both arms straight forward, hands slightly in, with a tiny
// tremble of effort. The layer's mask keeps it to the arms.
void Grab() {
    ClipBuilder b("Character.Grab");
    b.Length(0.4f).Loop(true);
    // The tremble is 4 degrees of pitch and 2 of yaw; the opposite yaw signs turn both arms toward
    // the middle.
    b.Rotation(P(kLeftUpperArm), {{0, {-90, 10, 0}}, {0.2f, {-86, 12, 0}}, {0.4f, {-90, 10, 0}}},
               kSmooth);
    b.Rotation(P(kRightUpperArm),
               {{0, {-90, -10, 0}}, {0.2f, {-86, -12, 0}}, {0.4f, {-90, -10, 0}}}, kSmooth);
    b.Rotation(P(kLeftLowerArm), {{0, {-10, 0, 0}}, {0.4f, {-10, 0, 0}}});
    b.Rotation(P(kRightLowerArm), {{0, {-10, 0, 0}}, {0.4f, {-10, 0, 0}}});
    Add(b);
}

// Getting up from lying face down (hips pitched forward): push up on the arms, knees under,
// pop upright with a squash.
void GetUpFromBelly() {
    ClipBuilder b("Character.GetUpFromBelly");
    b.Length(1.2f).Loop(false);
    // The hips start at 0.3, near the ground, instead of the rest height. They are still 0.08
    // short of it at 0.9, when the spine is squashed most, and the last 0.3 seconds bring both to
    // rest.
    b.Position(P(kHips),
               {{0, {0, 0.3f, 0}},
                {0.5f, {0, 0.35f, 0}},
                {0.9f, {0, kHipsHeight - 0.08f, 0}},
                {1.2f, {0, kHipsHeight, 0}}},
               kSmooth);
    b.Rotation(P(kHips),
               {{0, {90, 0, 0}}, {0.5f, {60, 0, 0}}, {0.9f, {10, 0, 0}}, {1.2f, {0, 0, 0}}},
               kSmooth);
    b.Scale(P(kSpine), {{0, {1, 1, 1}}, {0.9f, {1.1f, 0.9f, 1.1f}}, {1.2f, {1, 1, 1}}}, kSmooth);
    // The arms finish at 12 degrees of roll, where Idle's arms begin.
    b.Rotation(P(kLeftUpperArm), {{0, {-150, 0, -20}}, {0.5f, {-70, 0, -20}}, {1.2f, {0, 0, -12}}},
               kSmooth);
    b.Rotation(P(kRightUpperArm), {{0, {-150, 0, 20}}, {0.5f, {-70, 0, 20}}, {1.2f, {0, 0, 12}}},
               kSmooth);
    b.Rotation(P(kLeftUpperLeg), {{0, {0, 0, 0}}, {0.5f, {-80, 0, 0}}, {1.2f, {0, 0, 0}}}, kSmooth);
    b.Rotation(P(kRightUpperLeg), {{0, {0, 0, 0}}, {0.5f, {-80, 0, 0}}, {1.2f, {0, 0, 0}}},
               kSmooth);
    b.Rotation(P(kLeftLowerLeg), {{0, {0, 0, 0}}, {0.5f, {90, 0, 0}}, {1.2f, {0, 0, 0}}}, kSmooth);
    b.Rotation(P(kRightLowerLeg), {{0, {0, 0, 0}}, {0.5f, {90, 0, 0}}, {1.2f, {0, 0, 0}}}, kSmooth);
    Add(b);
}

// Getting up from lying face up (hips pitched back): rock forward onto the feet, arms
// swinging forward for momentum.
void GetUpFromBack() {
    ClipBuilder b("Character.GetUpFromBack");
    b.Length(1.2f).Loop(false);
    b.Position(P(kHips),
               {{0, {0, 0.3f, 0}},
                {0.5f, {0, 0.3f, 0}},
                {0.9f, {0, kHipsHeight - 0.08f, 0}},
                {1.2f, {0, kHipsHeight, 0}}},
               kSmooth);
    // Rocks past upright to 15 degrees forward at 0.9 before settling at 0.
    b.Rotation(P(kHips),
               {{0, {-90, 0, 0}}, {0.5f, {-40, 0, 0}}, {0.9f, {15, 0, 0}}, {1.2f, {0, 0, 0}}},
               kSmooth);
    b.Scale(P(kSpine), {{0, {1, 1, 1}}, {0.9f, {1.1f, 0.9f, 1.1f}}, {1.2f, {1, 1, 1}}}, kSmooth);
    b.Rotation(P(kLeftUpperArm), {{0, {20, 0, -30}}, {0.5f, {-80, 0, -20}}, {1.2f, {0, 0, -12}}},
               kSmooth);
    b.Rotation(P(kRightUpperArm), {{0, {20, 0, 30}}, {0.5f, {-80, 0, 20}}, {1.2f, {0, 0, 12}}},
               kSmooth);
    // The thighs' pitch adds to the hips': -90 on top of -90 points them straight up at the start,
    // and the feet come down as both return to 0.
    b.Rotation(P(kLeftUpperLeg), {{0, {-90, 0, 0}}, {0.5f, {-100, 0, 0}}, {1.2f, {0, 0, 0}}},
               kSmooth);
    b.Rotation(P(kRightUpperLeg), {{0, {-90, 0, 0}}, {0.5f, {-100, 0, 0}}, {1.2f, {0, 0, 0}}},
               kSmooth);
    b.Rotation(P(kLeftLowerLeg), {{0, {40, 0, 0}}, {0.5f, {110, 0, 0}}, {1.2f, {0, 0, 0}}},
               kSmooth);
    b.Rotation(P(kRightLowerLeg), {{0, {40, 0, 0}}, {0.5f, {110, 0, 0}}, {1.2f, {0, 0, 0}}},
               kSmooth);
    Add(b);
}

}  // namespace

// Each call builds the clips afresh, so it can be repeated.
void RegisterCharacterClips() {
    Idle();
    Run();
    Jump();
    Dive();
    Falling();
    Grab();
    GetUpFromBelly();
    GetUpFromBack();
}

}  // namespace CharacterClips
