#include "platform/render/Material.h"

#include "platform/scene/Reflect.h"

WOBBLE_RECORD(Material) {
    t.Field("color", &Material::color);
    t.Field("texture", &Material::texture);
    t.Field("textureOffset", &Material::textureOffset);
    t.Field("textureScale", &Material::textureScale);
}
