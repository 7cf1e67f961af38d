#include "data/HitType.h"

#include "platform/scene/Reflect.h"

WOBBLE_RECORD(HitType) {
    t.Field("Tag", &HitType::Tag);
    t.Field("MaxForce", &HitType::MaxForce);
}
