#pragma once
// Humanoid bones by name: which object below an animator plays the hips, the head, the
// arms and legs. Game code asks for a bone (the ragdoll needs the hips, the head and the
// upper legs) instead of knowing a rig's object names.

#include <string>
#include <vector>

enum class HumanBone {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
};
inline constexpr int kHumanBoneCount = static_cast<int>(HumanBone::RightFoot) + 1;

// "Hips", "LeftUpperArm", ...
const char* HumanBoneName(HumanBone bone);

struct SkeletonBone {
    HumanBone bone = HumanBone::Hips;
    // Object path relative to the animator's object ("Hips/Spine/Chest/Neck/Head").
    std::string path;
};

// A shared asset ({"asset": "anims/humanoid.json"}): {"bones": [{"bone": "Hips", "path":
// "Hips"}, ...]}. A bone it leaves out is looked for by its own name below the animator.
struct Skeleton {
    std::vector<SkeletonBone> bones;
};
