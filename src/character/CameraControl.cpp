#include "character/CameraControl.h"

#include <cmath>
#include <string>

#include "character/CharacterHeading.h"
#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(CameraControl) {
    WOBBLE_FIELD(Target);
    WOBBLE_FIELD(cont);
    WOBBLE_FIELD(PositionOffset);
    WOBBLE_FIELD(followSpeed);
    WOBBLE_FIELD(RotationOffset);
    WOBBLE_FIELD(rotationSensitivity);
    WOBBLE_FIELD(yMinLimit);
    WOBBLE_FIELD(yMaxLimit);
    WOBBLE_STATE(x);
    WOBBLE_STATE(InputX);
    WOBBLE_STATE(InputY);
    WOBBLE_FIELD(Xaxis);
    WOBBLE_FIELD(speed);
    WOBBLE_FIELD(speedL);
    WOBBLE_STATE(isPressed);
    WOBBLE_FIELD(keepInView);
    WOBBLE_FIELD(occluders);
    WOBBLE_FIELD(viewRadius);
    WOBBLE_FIELD(nearest);
    WOBBLE_FIELD(pullOutSpeed);
    WOBBLE_FIELD(hideNear);
    WOBBLE_FIELD(sightClearance);
}

namespace {

// Euler angles come back in [0, 360); a camera looking slightly up (pitch 350) must start
// at -10, inside the pitch limits, not be clamped down to the lower limit.
float Signed(float deg) {
    return deg > 180.0f ? deg - 360.0f : deg;
}

}  // namespace

void CameraControl::OnEnable() {
    // After a respawn or the preview the camera starts where it sees the player from.
    m_viewDistance = -1.0f;
}

void CameraControl::Start() {
    const Vector3 e = transform().eulerAngles();
    x = e.y;
    y = Signed(e.x);
}

float CameraControl::ClampAngle(float angle, float min, float max) {
    // One turn at most comes off: 400 becomes 40, but 900 becomes 540 and is then cut to max.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Math::Clamp(angle, min, max);
}

const CharacterHeading* CameraControl::Heading() {
    if (cont != m_headingOwner) {
        m_headingOwner = cont;
        m_heading = dynamic_cast<const CharacterHeading*>(cont);
        m_reportedMissing = false;
    }
    if (!m_heading && !m_reportedMissing) {
        m_reportedMissing = true;
        Log::Warn("CameraControl on \"" + gameObject().Path() +
                  "\": cont is not set to a character controller; the camera only follows");
    }
    return m_heading;
}

void CameraControl::Rotation() {
    if (!cont) return;
    const Vector3 camForward = transform().forward();
    const Vector3 charForward = cont->transform().forward();
    float a = Math::Angle(camForward, charForward);
    // The angle itself has no sign; the cross product measured against the camera's up tells which
    // way to turn.
    if (glm::dot(transform().up(), glm::cross(camForward, charForward)) < 0.0f) a = -a;

    const float sign = a < 0.0f ? -1.0f : (a > 0.0f ? 1.0f : 0.0f);
    // At 45 degrees off, speed 10 and a 0.02 s frame, the step is 0.5 * 10 * 0.02 = 0.1 degrees.
    float step = std::min(std::fabs(a) / 90.0f, 1.0f) * sign * Time::DeltaTime() * speed;
    // A long frame must not carry the step past the character's facing.
    if ((a < 0.0f && step < a) || (a > 0.0f && step > a)) step = a;

    Xaxis += step;
    if (Xaxis > 360.0f)
        Xaxis -= 360.0f;
    else if (Xaxis < -360.0f)
        Xaxis += 360.0f;
}

void CameraControl::Update() {
    x += InputX * rotationSensitivity;
    y = ClampAngle(y - rotationSensitivity * InputY, yMinLimit + RotationOffset.x,
                   yMaxLimit - RotationOffset.x);
    x = ClampAngle(x, -500.0f, 500.0f);

    const Quaternion q = Math::Euler(y, x + Xaxis, 0.0f);

    const CharacterHeading* heading = Heading();
    if (!isPressed && heading && std::floor(heading->CurrentYRotation()) != std::floor(Xaxis)) {
        Rotation();
        const float dt = Time::DeltaTime();
        x = Math::MoveTowards(x, 0.0f, dt * speedL);
        y = Math::MoveTowards(y, 0.0f, dt * speedL * 5.0f);
    }

    if (!Target) return;
    smoothPosition = Target->position();
    const Vector3 offset = q * PositionOffset;
    const Vector3 eye = keepInView ? KeepInView(smoothPosition, offset) : smoothPosition + offset;
    transform().SetPositionAndRotation(eye, q * Math::Euler(RotationOffset));
    if (keepInView) HideCrowding(eye);
}

Vector3 CameraControl::KeepInView(const Vector3& pivot, const Vector3& offset) {
    const float full = Math::Magnitude(offset);
    if (full < 1e-4f) return pivot + offset;
    const Vector3 dir = offset / full;
    const auto mask = static_cast<uint32_t>(occluders);
    float want = full;
    RaycastHit hit;
    if (Physics::SphereCast(m_viewProbe, pivot, viewRadius, dir, hit, full, mask,
                            QueryTriggerInteraction::Ignore))
        want = hit.distance;
    // A sphere cast does not see what its start already touches (the player brushing past a
    // bumper); the line of sight itself must stay clear too.
    if (Physics::Raycast(pivot, dir, hit, full, mask, QueryTriggerInteraction::Ignore))
        want = std::min(want, hit.distance - viewRadius);
    want = std::max(want, std::min(nearest, full));
    // In at once, so nothing ever stands in front of the player; out gently, so a post that
    // slides past does not make the picture jump.
    if (m_viewDistance < 0.0f || want < m_viewDistance)
        m_viewDistance = want;
    else
        m_viewDistance = Math::MoveTowards(m_viewDistance, want, Time::DeltaTime() * pullOutSpeed);
    return pivot + dir * m_viewDistance;
}

void CameraControl::HideCrowding(const Vector3& eye) {
    const GameObject& me = gameObject();
    if (!me.engine()) return;
    // The line of sight from the camera to the orbit's centre on the player.
    const Vector3 sight = smoothPosition - eye;
    const float sightLength = Math::Magnitude(sight);
    const Vector3 along = sightLength > 1e-4f ? sight / sightLength : Vector3(0.0f);
    for (PlayerController* pc : me.engine()->Live<PlayerController>()) {
        if (!pc->skin || pc == cont) continue;
        // The body's middle, about a metre above its root.
        const Vector3 middle = pc->transform().position() + Vector3(0.0f, 1.0f, 0.0f);
        const Vector3 rel = middle - eye;
        bool show = Math::Magnitude(rel) >= hideNear;
        // A body standing in the line of sight, a body's width or more in front of the
        // player, would hide the player: it is not drawn either.
        const float t = glm::dot(rel, along);
        if (show && t > 0.0f && t < sightLength - sightClearance &&
            Math::Magnitude(rel - along * t) < sightClearance)
            show = false;
        if (pc->skin->enabled() != show) pc->skin->SetEnabled(show);
    }
}
