/*
 * Registers the group's shown flag as a field with the reflection system.
 */
#include "platform/ui/UiGroup.h"

#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(UiGroup) {
    WOBBLE_FIELD(shown);
}
