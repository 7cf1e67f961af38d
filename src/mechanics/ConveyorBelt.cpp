#include "mechanics/ConveyorBelt.h"

#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(ConveyorBelt) {
    WOBBLE_FIELD(speed);
}

Vector3 ConveyorBelt::SurfaceVelocity(const Vector3& /*point*/) const {
    // A switched-off belt is still ground, only it stands still.
    if (!isActiveAndEnabled()) return Vector3(0.0f);
    return transform().forward() * speed;
}
