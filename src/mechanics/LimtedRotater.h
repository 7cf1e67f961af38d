#pragma once
// A swinging arm: turns its object back and forth between two angles on one Euler axis while
// play is under way, pausing at each end. It stands still during the preview and the
// countdown, and from the end of the level on it keeps its last angle.
//
// The ends are tested after each step and the angle is not clamped, so the arm pauses where
// the frame's step left it, at most one step past an end. The pause ends in the frame in which
// its time runs out; the swing back begins the frame after. The running angle is reduced to
// (-360, 360) every frame, so the ends must lie inside that interval. With both ends at 0 (the
// defaults) the arm twitches about 0, pausing after every step.
//
// Like Rotater, a kinematic body turns through the physics step and `rigid` pushes a dynamic
// body by torque instead.

#include "mechanics/ObstacleMotion.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Rigidbody;

class LimtedRotater : public Component {
public:
    // Euler axis to swing about; stored as int in scene data ("x", "y", "z").
    enum class RotateDirection : int { x = 0, y = 1, z = 2 };

    // Euler axis that swings.
    RotateDirection direction = RotateDirection::y;
    // Current direction of travel: false toward `max`, true toward `min`; the scene value is
    // the first direction.
    bool Inverse = false;
    // Push the object's own dynamic body by torque (force mode, body axes) instead of setting
    // its rotation; needs a Rigidbody on the object.
    bool rigid = false;
    // Start the swing at `min` (otherwise at 0).
    bool initialPos = false;
    // Swing speed, degrees per second, >= 0.
    float speed = 10.0f;
    // Pause at each end, seconds, >= 0.
    float WaitOnPos = 2.0f;
    // Running angle on the chosen axis, degrees.
    float rotateDegree = 0.0f;
    // The object's world Euler angles before its first frame, degrees.
    Vector3 rot{0.0f};
    // The Euler angles applied this frame, degrees.
    Vector3 currentEular{0.0f};
    // Ends of the swing, degrees, -360 < min <= max < 360.
    float min = 0.0f;
    float max = 0.0f;
    // Pausing at an end.
    bool iswaiting = false;
    // Time left of the pause, seconds.
    float wait = 0.0f;

    void Start() override;
    void Update() override;

    // The end test, after the frame's step: a pause that ran out ends; otherwise an arm that
    // went past the end it headed for starts its pause there and turns.
    void ReachLimit();

private:
    ObstacleMotion motion;
    Rigidbody* m_body = nullptr;
};
