/*
 * Swings on one running angle: Update steps it or counts the pause down, ReachLimit then decides
 * on pausing and turning, and the shared Turning helpers put the angle on the chosen axis and
 * apply it as a rotation or a torque.
 */
#include "mechanics/LimtedRotater.h"

#include "mechanics/Rotater.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"

// Scene data names the axis by its letter; the alias gives the nested enumeration a table
// name of its own, apart from Rotater's.
using LimtedRotaterRotateDirection = LimtedRotater::RotateDirection;
WOBBLE_ENUM(LimtedRotaterRotateDirection, {{"x", LimtedRotater::RotateDirection::x},
                                           {"y", LimtedRotater::RotateDirection::y},
                                           {"z", LimtedRotater::RotateDirection::z}});

WOBBLE_COMPONENT(LimtedRotater) {
    WOBBLE_FIELD(direction);
    WOBBLE_FIELD(Inverse);
    WOBBLE_FIELD(rigid);
    WOBBLE_FIELD(initialPos);
    WOBBLE_FIELD(speed);
    WOBBLE_FIELD(WaitOnPos);
    WOBBLE_STATE(rotateDegree);
    WOBBLE_STATE(rot);
    WOBBLE_STATE(currentEular);
    WOBBLE_FIELD(min);
    WOBBLE_FIELD(max);
    WOBBLE_STATE(iswaiting);
    WOBBLE_STATE(wait);
    WOBBLE_METHOD(ReachLimit);
}

void LimtedRotater::Start() {
    motion.Bind(transform());
    m_body = Turning::TorqueBody(*this, rigid);
    rot = transform().eulerAngles();
    // Sets only the running angle; the object itself turns there in the first Update of play.
    if (initialPos) rotateDegree = min;
}

void LimtedRotater::Update() {
    if (!Turning::Playing()) return;
    rotateDegree = Turning::Remainder360(rotateDegree);
    const float dt = Time::DeltaTime();
    if (iswaiting)
        wait -= dt;
    else
        rotateDegree += (Inverse ? -speed : speed) * dt;
    ReachLimit();
    currentEular = Turning::WithAxis(rot, static_cast<int>(direction), rotateDegree);
    if (rigid && !m_body) return;
    Turning::Apply(motion, m_body, currentEular);
}

void LimtedRotater::ReachLimit() {
    // Runs before the end test, so a spent pause is cleared in the same call. With WaitOnPos 0 the
    // arm still stands for one frame, because iswaiting stays set until the next call.
    if (wait <= 0.0f)
        iswaiting = false;
    else if (iswaiting)
        return;
    // Direction is part of the test because the arm still stands past the end when its pause runs
    // out; angle alone would start a new pause there. With max 90, a step from 89.9 to 90.1 pauses
    // and sets Inverse, and later steps lower the angle.
    if (rotateDegree >= max && !Inverse) {
        iswaiting = true;
        Inverse = true;
        wait = WaitOnPos;
    } else if (rotateDegree <= min && Inverse) {
        iswaiting = true;
        Inverse = false;
        wait = WaitOnPos;
    }
}
