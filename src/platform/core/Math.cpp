/*
 * Converts between rotations and angles, measures angles between vectors or rotations, and steps
 * values toward a target. Angles passed in and returned are degrees; radians appear only around
 * the trigonometry. The stepping functions rest on the measuring ones: MoveTowardsAngle on
 * DeltaAngle, RotateTowards on Angle.
 */
#include "platform/core/Math.h"

namespace Math {

Vector3 EulerAngles(const Quaternion& qIn) {
    // Inverse of Euler(): q = Ry(yaw) * Rx(pitch) * Rz(roll). Read the angles off the
    // rotation matrix, whose third row/column carry pitch and yaw directly.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]
    const float sinPitch = Clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // Beyond about 89.2 degrees of pitch up or down, cos(pitch) nears zero and both atan2 calls
    // would work on tiny values, so yaw and roll can't be told apart.
    if (std::fabs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return Vector3(WrapAngle(pitch * kRad2Deg), WrapAngle(yaw * kRad2Deg),
                   WrapAngle(roll * kRad2Deg));
}

float Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos returns NaN.
    const float d = Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float unsignedAngle = Angle(from, to);
    const Vector3 c = glm::cross(from, to);
    const float s = glm::dot(axis, c) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * s;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 d = target - current;
    const float dist = glm::length(d);
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350, Repeat gives 340, which becomes -20; from 350 to 10 it gives 20 and stays.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // The result isn't wrapped: from 350 toward 10 with a step of 15 it is 365.
    return MoveTowards(current, current + delta, maxDelta);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents overshoot.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    const Vector3 f = Normalize(forwardIn);
    if (f == Vector3(0.0f)) return Identity();
    Vector3 r = glm::cross(upIn, f);
    if (SqrMagnitude(r) < 1e-12f) {
        // Looking straight along up: any right axis will do; keep it stable.
        r = glm::cross(std::fabs(f.y) < 0.99f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    // The cross order matters: forward x right gives up, as z x x = y.
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace Math
