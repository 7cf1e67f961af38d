/*
 * Lists the four Material fields that the reflection code handles.
 */
#include "platform/render/Material.h"

#include "platform/scene/Reflect.h"

WOBBLE_RECORD(Material) {
    WOBBLE_FIELD(color);
    WOBBLE_FIELD(texture);
    WOBBLE_FIELD(textureOffset);
    WOBBLE_FIELD(textureScale);
}
