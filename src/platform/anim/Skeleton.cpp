/*
 * Gives humanoid bones their text names and describes the skeleton asset for scene loading. The
 * two WOBBLE_RECORD blocks list the fields of one entry and of the whole asset, and CheckSkeleton,
 * hooked on through t.Check, looks at the list as a whole. The names stand in two tables, kNames
 * and the WOBBLE_ENUM list, and both have to change along with HumanBone.
 */
#include "platform/anim/Skeleton.h"

#include "platform/scene/LoadContext.h"
#include "platform/scene/Reflect.h"

namespace {

// Indexed by the value of HumanBone, so the order has to be the enum's: Head is 4 and gives
// kNames[4]. One name too few would still compile and leave a null pointer at the end.
constexpr const char* kNames[kHumanBoneCount] = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot",
};

void CheckSkeleton(Skeleton& s, LoadContext& ctx) {
    for (size_t i = 0; i < s.bones.size(); ++i) {
        LoadContext::Key k(ctx, "bones");
        LoadContext::Key ki(ctx, i);
        // Compares with earlier entries only, so the later of two is the one reported: with Hips
        // at 0 and 3, the complaint comes at i = 3 and names /bones/0.
        for (size_t j = 0; j < i; ++j)
            if (s.bones[j].bone == s.bones[i].bone)
                ctx.Fail(std::string("bone ") + HumanBoneName(s.bones[i].bone) +
                         " is mapped twice (first at /bones/" + std::to_string(j) + ")");
        if (s.bones[i].path.empty()) {
            LoadContext::Key kp(ctx, "path");
            ctx.Fail("a bone needs the path of its object");
        }
    }
}

}  // namespace

WOBBLE_ENUM(HumanBone, {{"Hips", HumanBone::Hips},
                        {"Spine", HumanBone::Spine},
                        {"Chest", HumanBone::Chest},
                        {"Neck", HumanBone::Neck},
                        {"Head", HumanBone::Head},
                        {"LeftUpperArm", HumanBone::LeftUpperArm},
                        {"LeftLowerArm", HumanBone::LeftLowerArm},
                        {"LeftHand", HumanBone::LeftHand},
                        {"RightUpperArm", HumanBone::RightUpperArm},
                        {"RightLowerArm", HumanBone::RightLowerArm},
                        {"RightHand", HumanBone::RightHand},
                        {"LeftUpperLeg", HumanBone::LeftUpperLeg},
                        {"LeftLowerLeg", HumanBone::LeftLowerLeg},
                        {"LeftFoot", HumanBone::LeftFoot},
                        {"RightUpperLeg", HumanBone::RightUpperLeg},
                        {"RightLowerLeg", HumanBone::RightLowerLeg},
                        {"RightFoot", HumanBone::RightFoot}});

// A value cast from outside the enum gives "?" instead of reading beyond kNames.
const char* HumanBoneName(HumanBone bone) {
    const int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? kNames[i] : "?";
}

WOBBLE_RECORD(SkeletonBone) {
    WOBBLE_FIELD(bone);
    WOBBLE_FIELD(path);
}

WOBBLE_RECORD(Skeleton) {
    WOBBLE_FIELD(bones);
    t.Check(&CheckSkeleton);
}
