#include "character/CameraControl.h"

#include <cmath>
#include <string>

#include "character/CharacterHeading.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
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
}

namespace {

// Euler angles come back in [0, 360); a camera looking slightly up (pitch 350) must start
// at -10, inside the pitch limits, not be clamped down to the lower limit.
float Signed(float deg) {
    return deg > 180.0f ? deg - 360.0f : deg;
}

}  // namespace

void CameraControl::Start() {
    const Vector3 e = transform().eulerAngles();
    x = e.y;
    y = Signed(e.x);
}

float CameraControl::ClampAngle(float angle, float min, float max) {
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
    if (glm::dot(transform().up(), glm::cross(camForward, charForward)) < 0.0f) a = -a;

    const float sign = a < 0.0f ? -1.0f : (a > 0.0f ? 1.0f : 0.0f);
    float step = std::min(std::fabs(a) / 90.0f, 1.0f) * sign * Time::DeltaTime() * speed;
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
    transform().SetPositionAndRotation(smoothPosition + q * PositionOffset,
                                       q * Math::Euler(RotationOffset));
}
