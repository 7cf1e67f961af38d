#include "platform/render/Sprite.h"

#include "platform/scene/Reflect.h"

WOBBLE_RECORD(Sprite) {
    t.Field("texture", &Sprite::texture);
    t.Field("rect", &Sprite::rect);
    t.Field("color", &Sprite::color);
}
