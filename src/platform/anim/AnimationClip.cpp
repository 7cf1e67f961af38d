/*
 * Turns keyframe clips, read from data or put together in code, into arrays that can be sampled
 * quickly. Both routes end in CompileClip, which validates a clip and derives each curve's times,
 * values and tangents from its keys; Sample reads just those arrays, so a curve has to be compiled
 * before it is sampled. A fault comes back as text plus a path, which the loader reports through
 * its context and ClipBuilder writes into a message. Finished clips can be registered in a
 * process-wide table, from which they are found by name.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Log.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/Reflect.h"

WOBBLE_ENUM(AnimProperty, {{"position", AnimProperty::Position},
                           {"rotation", AnimProperty::Rotation},
                           {"scale", AnimProperty::Scale},
                           {"active", AnimProperty::Active}});
WOBBLE_ENUM(CurveInterpolation,
            {{"linear", CurveInterpolation::Linear}, {"smooth", CurveInterpolation::Smooth}});

// Reports a fault found by a compile step at its JSON path within the file being read.
void FailAtPath(LoadContext& ctx, const std::vector<std::string>& path, const std::string& what);

namespace {

// Joins CompileClip to the loader: the fault's path segments are replayed on the context, so the
// error names the exact key or curve and not just the clip.
void CheckClip(AnimationClip& clip, LoadContext& ctx) {
    std::vector<std::string> path;
    const std::string fault = CompileClip(clip, path);
    if (!fault.empty()) FailAtPath(ctx, path, fault);
}

Vector4 QuatToVec(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

void FailAtPath(LoadContext& ctx, const std::vector<std::string>& path, const std::string& what) {
    // Keys cannot move, so they live in a list that unwinds with the throw.
    std::vector<std::unique_ptr<LoadContext::Key>> keys;
    // Every Key has to be alive together when Fail runs; {"curves", "2", "keys"} makes three,
    // outermost first.
    keys.reserve(path.size());
    for (const auto& segment : path)
        keys.push_back(std::make_unique<LoadContext::Key>(ctx, segment));
    ctx.Fail(what);
}

WOBBLE_RECORD(AnimationKey) {
    WOBBLE_FIELD(t);
    WOBBLE_FIELD(v);
}

WOBBLE_RECORD(AnimationCurve) {
    WOBBLE_FIELD(path);
    WOBBLE_FIELD(property);
    WOBBLE_FIELD(interpolation);
    // The derived arrays (times, values, tangents) are not fields: data supplies keys, and the
    // clip's check builds the rest.
    WOBBLE_FIELD(keys);
}

WOBBLE_RECORD(AnimationClip) {
    WOBBLE_FIELD(name);
    WOBBLE_FIELD(length);
    WOBBLE_FIELD(loop);
    WOBBLE_FIELD(curves);
    // Without this check a loaded clip would keep empty sampling arrays, and Sample would return
    // zero for every curve.
    t.Check(&CheckClip);
}

namespace {

// A key's value as the curve stores it: x, y, z for position and scale, a unit quaternion
// (x, y, z, w) for rotation, 0 or 1 for active; "" when the numbers fit the property, else
// what is wrong with them (the fault lies at the key's "v").
std::string KeyValue(const AnimationCurve& curve, size_t k, Vector4& value) {
    const AnimationKey& key = curve.keys[k];
    const size_t n = key.v.size();
    // The fourth component stays 0 for everything but rotations, so the same four-component
    // arithmetic serves every property.
    value = Vector4(0.0f);
    switch (curve.property) {
        case AnimProperty::Position:
        case AnimProperty::Scale:
            if (n != 3) return "expected 3 numbers [x, y, z], got " + std::to_string(n);
            value = {key.v[0], key.v[1], key.v[2], 0.0f};
            break;
        case AnimProperty::Rotation: {
            Quaternion q;
            if (n == 3) {
                q = Math::Euler(key.v[0], key.v[1], key.v[2]);
            } else if (n == 4) {
                // The Quaternion constructor takes w first, while the data writes it last.
                q = Quaternion(key.v[3], key.v[0], key.v[1], key.v[2]);
                // Normalising divides by the length, so a quaternion near zero has no usable
                // direction and is refused.
                if (glm::length(q) < 1e-6f)
                    return "a rotation quaternion [x, y, z, w] cannot be zero";
                q = glm::normalize(q);
            } else {
                return "expected Euler degrees [pitch, yaw, roll] or a quaternion [x, y, z, w], "
                       "got " +
                       std::to_string(n) + " numbers";
            }
            // q and -q are the same rotation, but blending between opposite signs takes the long
            // way or passes near zero. After (0, 0, 0, 1), a key of (0, 0, 0, -1) has dot product
            // -1 and is stored as (0, 0, 0, 1). values.back() is the previous key because
            // CompileKeys appends in key order.
            value = QuatToVec(q);
            // The short way round from the previous key.
            if (k > 0 && glm::dot(value, curve.values.back()) < 0.0f) value = -value;
            break;
        }
        case AnimProperty::Active:
            if (n != 1)
                return "expected one number (0 inactive, 1 active), got " + std::to_string(n);
            // Anything from 0.5 up counts as on: 0.7 is stored as 1 and 0.3 as 0.
            value = {key.v[0] >= 0.5f ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
            break;
    }
    return "";
}

// Fills the curve's times and values from its keys; "" when every key is sound, else the
// fault, whose path below the curve is left in `at`.
std::string CompileKeys(AnimationCurve& curve, float length, std::vector<std::string>& at) {
    // Starting from empty arrays lets a clip be compiled again after its keys change, without old
    // entries staying in front.
    curve.times.clear();
    curve.values.clear();
    curve.times.reserve(curve.keys.size());
    curve.values.reserve(curve.keys.size());
    for (size_t k = 0; k < curve.keys.size(); ++k) {
        const AnimationKey& key = curve.keys[k];
        const std::string ki = std::to_string(k);
        // Written as a negated range test so that a NaN time fails it too.
        if (!(key.t >= 0.0f && key.t <= length)) {
            at = {"keys", ki, "t"};
            return "key time " + std::to_string(key.t) + " lies outside the clip (0 to " +
                   std::to_string(length) + " s)";
        }
        // Strictly increasing times keep every span above zero; SmoothTangents and Sample both
        // divide by the difference of two key times.
        if (k > 0 && !(key.t > curve.keys[k - 1].t)) {
            at = {"keys", ki, "t"};
            return "key times must increase along a curve";
        }
        Vector4 value;
        if (std::string f = KeyValue(curve, k, value); !f.empty()) {
            at = {"keys", ki, "v"};
            return f;
        }
        curve.times.push_back(key.t);
        curve.values.push_back(value);
    }
    return "";
}

// The slopes a smooth curve eases through: from the neighbours, per second, so uneven key
// spacing does not overshoot; one-sided at the ends. Linear and on/off curves have none.
void SmoothTangents(AnimationCurve& curve) {
    // Sample takes an empty tangent list to mean "not smooth", so it must be cleared even when
    // nothing is filled in.
    curve.tangents.clear();
    if (curve.interpolation != CurveInterpolation::Smooth || curve.property == AnimProperty::Active)
        return;
    const size_t n = curve.times.size();
    curve.tangents.resize(n, Vector4(0.0f));
    // A lone key keeps slope zero; with no neighbour the division would be 0 / 0.
    for (size_t k = 0; k < n && n > 1; ++k) {
        const size_t a = k > 0 ? k - 1 : k;
        const size_t b = k + 1 < n ? k + 1 : k;
        // With times 0, 1, 3 and values 0, 2, 3 the slopes are 2 / 1 = 2 at the first key, 3 / 3 =
        // 1 at the middle one and 1 / 2 = 0.5 at the last.
        curve.tangents[k] = (curve.values[b] - curve.values[a]) / (curve.times[b] - curve.times[a]);
    }
}

}  // namespace

// Stops at the first fault. Curves before it are already compiled by then, so a clip that returns
// a fault is partly built and must not be played.
std::string CompileClip(AnimationClip& clip, std::vector<std::string>& path) {
    path.clear();
    // The negated comparison catches zero, negative and NaN lengths; isfinite catches infinity.
    if (!(clip.length > 0.0f) || !std::isfinite(clip.length)) {
        path = {"length"};
        return "a clip lasts more than 0 seconds, not " + std::to_string(clip.length);
    }
    for (size_t c = 0; c < clip.curves.size(); ++c) {
        AnimationCurve& curve = clip.curves[c];
        const std::string ci = std::to_string(c);
        // Each path and property pair may occur once per clip, as two curves for one pair would
        // compete for the same value. The later curve is the one reported.
        for (size_t d = 0; d < c; ++d)
            if (clip.curves[d].path == curve.path && clip.curves[d].property == curve.property) {
                path = {"curves", ci};
                return "a second curve for the same property of \"" + curve.path +
                       "\" (the first is curves/" + std::to_string(d) + ")";
            }
        if (curve.keys.empty()) {
            path = {"curves", ci, "keys"};
            return "a curve needs at least one key";
        }
        std::vector<std::string> at;
        if (std::string f = CompileKeys(curve, clip.length, at); !f.empty()) {
            // CompileKeys knows just the part below the curve: {"keys", "1", "t"} becomes
            // {"curves", "0", "keys", "1", "t"}.
            path = {"curves", ci};
            path.insert(path.end(), at.begin(), at.end());
            return f;
        }
        SmoothTangents(curve);
    }
    return "";
}

Vector4 AnimationCurve::Sample(float t) const {
    const size_t n = times.size();
    if (n == 0) return Vector4(0.0f);
    // These two exits leave t strictly between the first and last key, which is what keeps both i
    // and j below inside the arrays.
    if (n == 1 || t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    // First key after t; i is the key at or before it.
    const size_t j =
        static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const size_t i = j - 1;
    // On/off curves hold the earlier key's value until the next key's time is reached.
    if (property == AnimProperty::Active) return values[i];
    const float span = times[j] - times[i];
    // Fraction of the way between the two keys: keys at 1.0 and 1.5 sampled at 1.125 give 0.25.
    const float s = (t - times[i]) / span;
    Vector4 out;
    if (!tangents.empty()) {
        // Cubic Hermite; written out per component, the hot loop of every animator.
        const float s2 = s * s, s3 = s2 * s;
        // Tangents are per second while s runs from 0 to 1, hence the factor span. With span 0.5,
        // values 0 and 1 and both slopes 2, s = 0.5 gives 0.125 + 0.5 - 0.125 = 0.5, the midpoint
        // of a straight line.
        const float h00 = 2 * s3 - 3 * s2 + 1, h10 = (s3 - 2 * s2 + s) * span;
        const float h01 = -2 * s3 + 3 * s2, h11 = (s3 - s2) * span;
        const Vector4 &p0 = values[i], &p1 = values[j], &m0 = tangents[i], &m1 = tangents[j];
        for (int c = 0; c < 4; ++c) out[c] = h00 * p0[c] + h10 * m0[c] + h01 * p1[c] + h11 * m1[c];
    } else if (property == AnimProperty::Rotation) {
        const Quaternion a(values[i].w, values[i].x, values[i].y, values[i].z);
        const Quaternion b(values[j].w, values[j].x, values[j].y, values[j].z);
        // Slerp of two unit quaternions stays at unit length, so this returns before the
        // renormalising step below.
        return QuatToVec(glm::slerp(a, b, s));
    } else {
        for (int c = 0; c < 4; ++c) out[c] = values[i][c] + (values[j][c] - values[i][c]) * s;
    }
    // Reached by smooth rotations, whose components were blended one by one and so drift off unit
    // length. If the blend nearly cancels out, the earlier key's rotation stands in.
    if (property == AnimProperty::Rotation) {
        const float len = glm::length(out);
        out = len > 1e-6f ? out / len : values[i];
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// ClipBuilder

ClipBuilder::ClipBuilder(std::string name) {
    m_clip.name = std::move(name);
}

ClipBuilder& ClipBuilder::Length(float seconds) {
    m_clip.length = seconds;
    // Tells Build to keep this length, even one that CompileClip will then reject, in place of
    // deriving it from the keys.
    m_lengthSet = true;
    return *this;
}

ClipBuilder& ClipBuilder::Loop(bool loop) {
    m_clip.loop = loop;
    return *this;
}

AnimationCurve& ClipBuilder::Add(std::string path, AnimProperty property,
                                 CurveInterpolation interp) {
    // The reference is good until the next curve is added, since growing the vector may move its
    // elements; callers fill in the keys straight away.
    AnimationCurve& c = m_clip.curves.emplace_back();
    c.path = std::move(path);
    c.property = property;
    c.interpolation = interp;
    return c;
}

ClipBuilder& ClipBuilder::Position(std::string path, std::initializer_list<Vec3Key> keys,
                                   CurveInterpolation interpolation) {
    AnimationCurve& c = Add(std::move(path), AnimProperty::Position, interpolation);
    for (const auto& k : keys) c.keys.push_back({k.time, {k.value.x, k.value.y, k.value.z}});
    return *this;
}

ClipBuilder& ClipBuilder::Rotation(std::string path, std::initializer_list<Vec3Key> keys,
                                   CurveInterpolation interpolation) {
    AnimationCurve& c = Add(std::move(path), AnimProperty::Rotation, interpolation);
    // The angles stay in degrees here; KeyValue converts them at Build, as it does for keys read
    // from a file.
    for (const auto& k : keys) c.keys.push_back({k.time, {k.value.x, k.value.y, k.value.z}});
    return *this;
}

ClipBuilder& ClipBuilder::RotationQ(std::string path, std::initializer_list<QuatKey> keys,
                                    CurveInterpolation interpolation) {
    AnimationCurve& c = Add(std::move(path), AnimProperty::Rotation, interpolation);
    for (const auto& k : keys)
        c.keys.push_back({k.time, {k.value.x, k.value.y, k.value.z, k.value.w}});
    return *this;
}

ClipBuilder& ClipBuilder::Scale(std::string path, std::initializer_list<Vec3Key> keys,
                                CurveInterpolation interpolation) {
    AnimationCurve& c = Add(std::move(path), AnimProperty::Scale, interpolation);
    for (const auto& k : keys) c.keys.push_back({k.time, {k.value.x, k.value.y, k.value.z}});
    return *this;
}

ClipBuilder& ClipBuilder::Active(std::string path, std::initializer_list<FlagKey> keys) {
    AnimationCurve& c = Add(std::move(path), AnimProperty::Active, CurveInterpolation::Linear);
    for (const auto& k : keys) c.keys.push_back({k.time, {k.value ? 1.0f : 0.0f}});
    return *this;
}

std::shared_ptr<AnimationClip> ClipBuilder::Build(std::string* error) {
    // Works on a copy, so the builder stays unchanged and can be extended and built again.
    auto clip = std::make_shared<AnimationClip>(m_clip);
    if (!m_lengthSet) {
        float last = 0.0f;
        for (const auto& c : clip->curves)
            if (!c.keys.empty()) last = std::max(last, c.keys.back().t);
        // Last keys at 0.5 and 0.8 give a length of 0.8. A clip whose keys all sit at 0 gets one
        // second, because CompileClip refuses a zero length.
        clip->length = last > 0.0f ? last : 1.0f;
    }
    std::vector<std::string> path;
    const std::string fault = CompileClip(*clip, path);
    if (fault.empty()) return clip;
    std::string where;
    for (const auto& s : path) where += "/" + s;
    const std::string msg = "clip \"" + clip->name + "\": " + where + ": " + fault;
    // A caller that passes `error` gets the message there and nothing is logged; on success
    // `error` is left untouched.
    if (error)
        *error = msg;
    else
        Log::Warn(msg);
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// ClipLibrary

namespace {
// std::map: sorted names for messages, and no hash order anywhere near the game.
std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>& Library() {
    // Created on first use, so clips can be registered during static initialisation of other code.
    static std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> library;
    return library;
}
}  // namespace

void ClipLibrary::Register(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    const std::string name = clip->name;
    Library()[name] = std::move(clip);
}

// The pointer is borrowed from the library. Registering another clip under the same name drops the
// library's share, and the old clip dies unless someone else still holds it.
const AnimationClip* ClipLibrary::Find(std::string_view name) {
    const auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second.get();
}

std::string ClipLibrary::Names() {
    std::string list;
    // Clips "Run" and "Wave" are listed as "Run", "Wave", each name in quotes.
    for (const auto& [name, clip] : Library()) list += (list.empty() ? "\"" : ", \"") + name + "\"";
    return list.empty() ? "none" : list;
}
