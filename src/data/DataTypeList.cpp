// Every type described in data/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterDataTypes() {
    WOBBLE_REGISTER(GameData);
    WOBBLE_REGISTER(HitType);
    WOBBLE_REGISTER(LevelDetail);
    WOBBLE_REGISTER(SkinDetail);
}
