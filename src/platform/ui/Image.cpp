/*
 * Lists the image's public settings for reflection; m_stateTint is left out.
 */
#include "platform/ui/Image.h"

#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(Image) {
    WOBBLE_FIELD(sprite);
    WOBBLE_FIELD(color);
    WOBBLE_FIELD(raycastTarget);
    WOBBLE_FIELD(fillAmount);
    WOBBLE_FIELD(cornerRadius);
}
