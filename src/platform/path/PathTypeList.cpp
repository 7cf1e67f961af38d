// Every type described in platform/path/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterPathTypes() {
    WOBBLE_REGISTER(CartUpdateMethod);
    WOBBLE_REGISTER(DollyCart);
    WOBBLE_REGISTER(PositionUnits);
    WOBBLE_REGISTER(SplinePath);
    WOBBLE_REGISTER(SplineWaypoint);
}
