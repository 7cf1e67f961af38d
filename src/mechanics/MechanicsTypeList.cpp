// Every type described in mechanics/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterMechanicsTypes() {
    WOBBLE_REGISTER(AnimatedTextures);
    WOBBLE_REGISTER(BallThrow);
    WOBBLE_REGISTER(HexagonSet);
    WOBBLE_REGISTER(HexagonTrigger);
    WOBBLE_REGISTER(MovableObs);
    WOBBLE_REGISTER(WallMovable);
}
