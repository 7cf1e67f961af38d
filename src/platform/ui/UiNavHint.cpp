/*
 * Registers the three navigation flags as fields with the reflection system.
 */
#include "platform/ui/UiNavHint.h"

#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(UiNavHint) {
    WOBBLE_FIELD(firstFocus);
    WOBBLE_FIELD(cancel);
    WOBBLE_FIELD(skip);
}
