#pragma once
// The roll-out spinner: turns its object about the vertical Euler axis (y) from where it
// stands, faster and faster for the whole level: the speed grows without limit from the first
// frame of play (5 degrees per second every second by default: 50 after ten seconds, 300 after
// a minute). It stands still during the preview and the countdown and stops in the very frame
// the level is decided. A kinematic body turns through the physics step; there is no torque
// variant.

#include "mechanics/ObstacleMotion.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class RollOutRotater : public Component {
public:
    // Running y angle, degrees, in (-360, 360); starts at the object's y angle.
    float rotateDegree = 0.0f;
    // The current speed, degrees per second; starts at the scene value and grows.
    float StartSpeed = 0.0f;
    // Growth of the speed, degrees per second per second.
    float increment = 5.0f;
    // The object's world Euler angles before its first frame, degrees.
    Vector3 rot{0.0f};

    void Start() override;
    void Update() override;

private:
    ObstacleMotion motion;
};
