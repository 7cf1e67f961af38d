/*
 * Exposes a skin's price, picture, owned flag and material to reflection.
 */
#include "data/SkinDetail.h"

#include "platform/scene/Reflect.h"

WOBBLE_RECORD(SkinDetail) {
    WOBBLE_FIELD(Price);
    WOBBLE_FIELD(ui);
    WOBBLE_FIELD(isbuy);
    WOBBLE_FIELD(mat);
}
