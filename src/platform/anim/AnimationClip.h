#pragma once
// An animation clip: keyframed local position, rotation, scale and an active flag of the
// objects below an animator, by path from the animator's object ("" is the object itself,
// "Hips/Spine/Chest" a descendant). Clips are shared assets ({"asset": "anims/run.json"})
// or built in code with ClipBuilder; either way they are read-only once made, so every
// animator that plays one shares it.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

enum class AnimProperty { Position, Rotation, Scale, Active };
enum class CurveInterpolation { Linear, Smooth };

// One key as written in a clip file: `v` holds 3 numbers (position, scale, Euler degrees
// [pitch, yaw, roll]), 4 numbers for a rotation quaternion [x, y, z, w], or 1 for "active"
// (0 or 1).
struct AnimationKey {
    // Seconds from the clip's start, within [0, length], increasing along the curve.
    float t = 0.0f;
    std::vector<float> v;
};

struct AnimationCurve {
    // Object path relative to the animator's object; "" is the object itself.
    std::string path;
    AnimProperty property = AnimProperty::Rotation;
    // Smooth: Catmull-Rom through the keys (rotations too). "Active" always steps.
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    std::vector<AnimationKey> keys;

    // Built from `keys` when the clip is made: times, and values as (x, y, z, 0) or, for
    // rotations, quaternions (x, y, z, w) turned onto one hemisphere key to key.
    std::vector<float> times;
    std::vector<Vector4> values;
    // Smooth curves: the slope at each key, per second, from its neighbours.
    std::vector<Vector4> tangents;

    // The value at `t` seconds (clamped to the first and last keys).
    Vector4 Sample(float t) const;
};

struct AnimationClip {
    std::string name;
    // Seconds, > 0.
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationCurve> curves;
};

// Checks a clip and builds its sampling data; "" when it is sound, else what is wrong and
// where (`path` gets the JSON path segments of the fault, e.g. {"curves", "2", "keys"}).
std::string CompileClip(AnimationClip& clip, std::vector<std::string>& path);

// Clips made in code that data may name: a controller state's "clipName" finds a clip
// registered here (registration comes before the scenes that use it load; a clip
// registered under a name already taken replaces it for controllers loaded after).
namespace ClipLibrary {
void Register(std::shared_ptr<const AnimationClip> clip);
// The clip registered under `name`, or null.
const AnimationClip* Find(std::string_view name);
// Every registered name, sorted, for messages.
std::string Names();
}  // namespace ClipLibrary

// Clips made in code:
//   auto wave = ClipBuilder("Wave")
//                   .Rotation("Hips/Spine/Chest/RightUpperArm", {{0, {0, 0, 0}}, {0.5f, {0, 0,
//                   80}}}) .Loop(true) .Build();
class ClipBuilder {
public:
    struct Vec3Key {
        float time;
        Vector3 value;
    };
    struct QuatKey {
        float time;
        Quaternion value;
    };
    struct FlagKey {
        float time;
        bool value;
    };

    explicit ClipBuilder(std::string name);
    // Seconds, > 0; by default the time of the last key of any curve.
    ClipBuilder& Length(float seconds);
    ClipBuilder& Loop(bool loop);
    ClipBuilder& Position(std::string path, std::initializer_list<Vec3Key> keys,
                          CurveInterpolation interpolation = CurveInterpolation::Linear);
    // Keys in Euler degrees [pitch, yaw, roll].
    ClipBuilder& Rotation(std::string path, std::initializer_list<Vec3Key> keys,
                          CurveInterpolation interpolation = CurveInterpolation::Linear);
    ClipBuilder& RotationQ(std::string path, std::initializer_list<QuatKey> keys,
                           CurveInterpolation interpolation = CurveInterpolation::Linear);
    ClipBuilder& Scale(std::string path, std::initializer_list<Vec3Key> keys,
                       CurveInterpolation interpolation = CurveInterpolation::Linear);
    ClipBuilder& Active(std::string path, std::initializer_list<FlagKey> keys);
    // The finished clip; null (with the fault in `error`, or logged) when it is unsound.
    std::shared_ptr<AnimationClip> Build(std::string* error = nullptr);

private:
    AnimationCurve& Add(std::string path, AnimProperty property, CurveInterpolation interp);

    AnimationClip m_clip;
    bool m_lengthSet = false;
};
