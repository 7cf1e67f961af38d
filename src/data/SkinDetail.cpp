#include "data/SkinDetail.h"

#include "platform/scene/Reflect.h"

WOBBLE_RECORD(SkinDetail) {
    t.Field("Price", &SkinDetail::Price);
    t.Field("ui", &SkinDetail::ui);
    t.Field("isbuy", &SkinDetail::isbuy);
    t.Field("mat", &SkinDetail::mat);
}
