/*
 * Lists a sprite's texture, rect and color for the reflection macros.
 */
#include "platform/render/Sprite.h"

#include "platform/scene/Reflect.h"

WOBBLE_RECORD(Sprite) {
    WOBBLE_FIELD(texture);
    WOBBLE_FIELD(rect);
    WOBBLE_FIELD(color);
}
