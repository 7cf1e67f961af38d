#pragma once
// A spinner: turns its object without end about one of its Euler axes while play is under way,
// with a speed that may ramp up or down between two limits. It stands still during the preview
// and the countdown, and from the end of the level on it keeps its last angle.
//
// The chosen axis starts from 0 degrees whatever the object's own angle on it (an object
// standing at y = 90 snaps to y = 0 in the first frame of play); the other two axes keep the
// object's start angles. The running angle is kept to (-360, 360), keeping its sign, so an
// inverse spinner runs through negative angles.
//
// An object with a kinematic body turns through the physics step, so what stands on it is
// carried and what it sweeps is hit at its real speed; its child colliders turn with it as one
// body. With `rigid` the spinner instead pushes a dynamic body by torque every frame.

#include "mechanics/ObstacleMotion.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Rigidbody;

class Rotater : public Component {
public:
    // Euler axis to turn about; stored as int in scene data ("x", "y", "z").
    enum class RotateDirection : int { x = 0, y = 1, z = 2 };

    // Euler axis that turns.
    RotateDirection direction = RotateDirection::y;
    // Turn toward decreasing angles.
    bool Inverse = false;
    // Push the object's own dynamic body by torque (force mode, body axes) instead of setting
    // its rotation; needs a Rigidbody on the object.
    bool rigid = false;
    // The current speed, degrees per second; starts at the scene value and is rewritten every
    // frame of play (clamped into [Min_speed, Max_speed]).
    float StartSpeed = 10.0f;
    // Change of speed, degrees per second per second (any sign).
    float increment = 0.0f;
    // Speed limits, degrees per second, Min_speed <= Max_speed.
    float Min_speed = 0.0f;
    float Max_speed = 10.0f;
    // Running angle on the chosen axis, degrees, in (-360, 360).
    float rotateDegree = 0.0f;
    // The object's world Euler angles before its first frame, degrees.
    Vector3 rot{0.0f};
    // The Euler angles applied this frame, degrees.
    Vector3 currentEular{0.0f};

    void Start() override;
    void Update() override;

private:
    ObstacleMotion motion;
    Rigidbody* m_body = nullptr;
};

namespace Turning {

// The floating-point remainder of an angle by 360 that keeps the dividend's sign: 370 gives
// 10, -370 gives -10, -10 stays -10.
float Remainder360(float degrees);

// `rot` with the component of Euler axis `axis` (0 x, 1 y, 2 z) replaced by `degrees`.
Vector3 WithAxis(const Vector3& rot, int axis, float degrees);

// Applies Euler angles to a turning obstacle: without a body for torque, its world rotation
// becomes them (through the physics step for a kinematic body); with one, they are added as a
// torque in the body's own axes, force mode, so the body is pushed rather than placed.
void Apply(ObstacleMotion& motion, Rigidbody* torqueBody, const Vector3& euler);

// The body a rigid turner pushes: its own Rigidbody, or null when not rigid. A rigid turner
// without one is a scene fault, told once in the log; it then stands still.
Rigidbody* TorqueBody(Component& turner, bool rigid);

// Whether the level is being played: the level manager's GameStart (false without one).
bool Playing();

}  // namespace Turning
