#pragma once
// The character's animation clips, made in code on the bone paths of
// templates/Character.json and registered in the ClipLibrary under "Character.<Name>" so
// that anims/Character.controller.json can name them. The character's type list registers
// them once per program, at the first engine's creation, before any scene loads;
// RegisterCharacterClips() registers them again (idempotent), for code that replaced one.

#include <array>
#include <string_view>

namespace CharacterClips {

// Bone paths from the character's root (the Animator's object).
inline constexpr std::string_view kHips = "Body/Hips";
inline constexpr std::string_view kSpine = "Body/Hips/Spine";
inline constexpr std::string_view kChest = "Body/Hips/Spine/Chest";
inline constexpr std::string_view kHead = "Body/Hips/Spine/Chest/Head";
inline constexpr std::string_view kLeftUpperArm = "Body/Hips/Spine/Chest/LeftUpperArm";
inline constexpr std::string_view kLeftLowerArm = "Body/Hips/Spine/Chest/LeftUpperArm/LeftLowerArm";
inline constexpr std::string_view kRightUpperArm = "Body/Hips/Spine/Chest/RightUpperArm";
inline constexpr std::string_view kRightLowerArm =
    "Body/Hips/Spine/Chest/RightUpperArm/RightLowerArm";
inline constexpr std::string_view kLeftUpperLeg = "Body/Hips/LeftUpperLeg";
inline constexpr std::string_view kLeftLowerLeg = "Body/Hips/LeftUpperLeg/LeftLowerLeg";
inline constexpr std::string_view kRightUpperLeg = "Body/Hips/RightUpperLeg";
inline constexpr std::string_view kRightLowerLeg = "Body/Hips/RightUpperLeg/RightLowerLeg";

// The hips' rest height above the root, world units.
inline constexpr float kHipsHeight = 0.55f;

struct ClipName {
    std::string_view name;
    bool loops;
};
inline constexpr std::array<ClipName, 9> kClips{{
    {"Character.Idle", true},
    {"Character.Run", true},
    {"Character.Jump", false},
    {"Character.Dive", false},
    {"Character.Falling", true},
    {"Character.Grab", true},
    {"Character.GetUpFromBelly", false},
    {"Character.GetUpFromBack", false},
    {"Character.Victory", true},
}};

void RegisterCharacterClips();

}  // namespace CharacterClips
