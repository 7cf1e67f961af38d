#pragma once
// Ground that carries whoever stands on it: a conveyor belt. Belts are level mechanics, and
// mechanics sit above the character, so the controller cannot name them: the ground answers
// through this small interface instead, found on the collider that the ground test hit
// (GetComponent<MovingGround>()). A grounded character is moved by the surface's velocity on
// top of its own walking; in the air, or in its ragdoll, it is not carried.

#include "platform/core/Math.h"

class MovingGround {
public:
    // World velocity of the surface at a world point on it, units per second.
    virtual Vector3 SurfaceVelocity(const Vector3& point) const = 0;

protected:
    // Never deleted through this interface; its owner is a component.
    ~MovingGround() = default;
};
