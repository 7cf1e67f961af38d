#pragma once
// The math vocabulary of the game: GLM vectors and quaternions, plus the few helpers the
// game needs with the conventions of our world.
//
// Axes: x right, y up, z forward. A positive yaw turns forward (+z) toward right (+x),
// clockwise seen from above. Euler angles are degrees (pitch about x, yaw about y, roll about
// z) and compose as yaw * pitch * roll.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

namespace Math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Vectors this short normalise to zero instead of to noise.
inline constexpr float kNormalizeEpsilon = 0.00001f;

inline const Vector3 kForward{0.0f, 0.0f, 1.0f};
inline const Vector3 kBack{0.0f, 0.0f, -1.0f};
inline const Vector3 kRight{1.0f, 0.0f, 0.0f};
inline const Vector3 kLeft{-1.0f, 0.0f, 0.0f};
inline const Vector3 kUp{0.0f, 1.0f, 0.0f};
inline const Vector3 kDown{0.0f, -1.0f, 0.0f};

inline Quaternion Identity() {
    return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

// Rotation from Euler angles in degrees, applied as yaw * pitch * roll.
inline Quaternion Euler(float pitch, float yaw, float roll) {
    const Quaternion qy = glm::angleAxis(yaw * kDeg2Rad, kUp);
    const Quaternion qx = glm::angleAxis(pitch * kDeg2Rad, kRight);
    const Quaternion qz = glm::angleAxis(roll * kDeg2Rad, kForward);
    return qy * qx * qz;
}
inline Quaternion Euler(const Vector3& e) {
    return Euler(e.x, e.y, e.z);
}

// Angle wrapped into [0, 360).
inline float WrapAngle(float deg) {
    float a = std::fmod(deg, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

// Euler angles (pitch, yaw, roll), each in [0, 360), that Euler() turns back into q.
Vector3 EulerAngles(const Quaternion& q);

// Heading of a direction on the ground plane, degrees in [0, 360): 0 is +z, 90 is +x.
inline float Heading(const Vector3& dir) {
    return WrapAngle(std::atan2(dir.x, dir.z) * kRad2Deg);
}
// Heading of a rotation's forward axis.
inline float Heading(const Quaternion& q) {
    return Heading(q * kForward);
}

inline float Magnitude(const Vector3& v) {
    return glm::length(v);
}
inline float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
inline Vector3 Normalize(const Vector3& v) {
    const float len = glm::length(v);
    return len > kNormalizeEpsilon ? v / len : Vector3(0.0f);
}
inline Vector2 Normalize(const Vector2& v) {
    const float len = glm::length(v);
    return len > kNormalizeEpsilon ? v / len : Vector2(0.0f);
}
inline float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}

// Unsigned angle between two vectors, degrees in [0, 180]; 0 when either is (nearly) zero.
float Angle(const Vector3& from, const Vector3& to);
// Angle from `from` to `to` seen around `axis`, degrees in [-180, 180].
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

// Approaches target by at most maxDelta and never passes it.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
// Shortest signed difference between two angles, degrees in (-180, 180].
float DeltaAngle(float current, float target);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Rotates from toward to by at most maxDegrees.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Unsigned angle between two rotations in degrees.
float Angle(const Quaternion& a, const Quaternion& b);

inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline int Clamp(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// Spherical interpolation of rotations with t clamped to [0, 1].
inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}
// Component-wise projection of v on the plane with the given normal.
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    const float sq = glm::dot(normal, normal);
    if (sq < 1e-12f) return v;
    return v - normal * (glm::dot(v, normal) / sq);
}

}  // namespace Math
