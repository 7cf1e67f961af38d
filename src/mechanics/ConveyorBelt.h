#pragma once
// A belt that carries whoever stands on it along the object's forward direction (local +z)
// at `speed`: a character on it walks at its own speed plus the belt's, so a belt running
// against the runner slows it down and one running across pushes it sideways. Put it on the
// object of the belt's solid collider (the character's ground test finds it there). Like the
// belt's scrolling texture it runs from the level's first frame, so no start spot should lie
// on a belt.

#include "character/MovingGround.h"
#include "platform/core/Component.h"

class ConveyorBelt : public Component, public MovingGround {
public:
    // Surface speed along the object's forward direction, units per second (any sign:
    // negative runs backwards).
    float speed = 2.0f;

    Vector3 SurfaceVelocity(const Vector3& point) const override;
};
