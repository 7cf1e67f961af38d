/*
 * Turns an object steadily about one Euler axis at a speed kept between two limits, and holds the
 * Turning helpers that LimtedRotater and RollOutRotater also use. Start fixes the base angles and
 * the torque body; Update then steps the speed, the angle and the applied turn in that order.
 */
#include "mechanics/Rotater.h"

#include <cmath>
#include <string>

#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"

// Scene data names the axis by its letter; the alias gives the nested enumeration a table
// name of its own, apart from LimtedRotater's.
using RotaterRotateDirection = Rotater::RotateDirection;
WOBBLE_ENUM(RotaterRotateDirection, {{"x", Rotater::RotateDirection::x},
                                     {"y", Rotater::RotateDirection::y},
                                     {"z", Rotater::RotateDirection::z}});

WOBBLE_COMPONENT(Rotater) {
    WOBBLE_FIELD(direction);
    WOBBLE_FIELD(Inverse);
    WOBBLE_FIELD(rigid);
    WOBBLE_FIELD(StartSpeed);
    WOBBLE_FIELD(increment);
    WOBBLE_FIELD(Min_speed);
    WOBBLE_FIELD(Max_speed);
    WOBBLE_STATE(rotateDegree);
    WOBBLE_STATE(rot);
    WOBBLE_STATE(currentEular);
}

namespace Turning {

// The sign is kept: 370 becomes 10 and -370 becomes -10. Wrapping also keeps the float small, so
// little steps are not lost to rounding.
float Remainder360(float degrees) {
    return std::fmod(degrees, 360.0f);
}

// Replaces the axis's angle and does not add to it: rot (0, 30, 0) with axis 1 and 5 degrees gives
// (0, 5, 0). The axis must be 0, 1 or 2.
Vector3 WithAxis(const Vector3& rot, int axis, float degrees) {
    Vector3 e = rot;
    e[axis] = degrees;
    return e;
}

// For a torque body the angles themselves serve as the torque vector, so the push grows with the
// running angle.
void Apply(ObstacleMotion& motion, Rigidbody* torqueBody, const Vector3& euler) {
    if (torqueBody)
        torqueBody->AddRelativeTorque(euler, ForceMode::Force);
    else
        motion.TurnTo(Math::Euler(euler));
}

bool Playing() {
    const GameManager* level = GameManager::manager;
    return level && level->GameStart;
}

// Null means either not rigid or rigid without a body; callers tell the two apart by testing rigid
// again.
Rigidbody* TorqueBody(Component& turner, bool rigid) {
    if (!rigid) return nullptr;
    auto* body = turner.GetComponent<Rigidbody>();
    if (!body)
        Log::Warn(turner.gameObject().Path() + ": " + std::string(turner.type()->name) +
                  " is rigid but has no Rigidbody on its object; it stays still");
    return body;
}

}  // namespace Turning

void Rotater::Start() {
    motion.Bind(transform());
    m_body = Turning::TorqueBody(*this, rigid);
    rot = transform().eulerAngles();
}

void Rotater::Update() {
    if (!Turning::Playing()) return;
    const float dt = Time::DeltaTime();
    // Clamped before the step, so a scene speed outside the limits never turns the object.
    StartSpeed = Math::Clamp(StartSpeed + increment * dt, Min_speed, Max_speed);
    // Inverse flips the step and not StartSpeed, so the same limits serve both directions.
    rotateDegree += (Inverse ? -StartSpeed : StartSpeed) * dt;
    rotateDegree = Turning::Remainder360(rotateDegree);
    currentEular = Turning::WithAxis(rot, static_cast<int>(direction), rotateDegree);
    // Without this, the null body would make Apply set the rotation directly.
    if (rigid && !m_body) return;
    Turning::Apply(motion, m_body, currentEular);
}
