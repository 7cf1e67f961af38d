// Every type described in platform/nav/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterNavTypes() {
    WOBBLE_REGISTER(NavMeshAgent);
    WOBBLE_REGISTER(NavMeshFootprint);
    WOBBLE_REGISTER(NavMeshObstacle);
    WOBBLE_REGISTER(NavMeshObstacleShape);
    WOBBLE_REGISTER(NavMeshSource);
    WOBBLE_REGISTER(NavMeshSurface);
    WOBBLE_REGISTER(OffMeshLink);
}
