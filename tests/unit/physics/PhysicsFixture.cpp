/*
 * Registers PhysRecorder as a component type, with no fields listed.
 */
#include "PhysicsFixture.h"

#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(PhysRecorder) {}
