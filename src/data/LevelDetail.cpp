#include "data/LevelDetail.h"

#include "platform/scene/Reflect.h"

WOBBLE_RECORD(LevelDetail) {
    t.Field("name", &LevelDetail::name);
    t.Field("index", &LevelDetail::index);
    t.Field("sprite", &LevelDetail::sprite);
    t.Field("Description", &LevelDetail::Description);
}
