#include "platform/ui/Image.h"

#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(Image) {
    t.Field("sprite", &Image::sprite);
    t.Field("color", &Image::color);
    t.Field("raycastTarget", &Image::raycastTarget);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("cornerRadius", &Image::cornerRadius);
}
