/*
 * Exposes an impact row's tag and speed threshold to reflection.
 */
#include "data/HitType.h"

#include "platform/scene/Reflect.h"

WOBBLE_RECORD(HitType) {
    WOBBLE_FIELD(Tag);
    WOBBLE_FIELD(MaxForce);
}
