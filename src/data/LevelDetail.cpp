/*
 * Exposes a level entry to reflection; ValidateGameData leaves only Description unchecked.
 */
#include "data/LevelDetail.h"

#include "platform/scene/Reflect.h"

WOBBLE_RECORD(LevelDetail) {
    WOBBLE_FIELD(name);
    WOBBLE_FIELD(index);
    WOBBLE_FIELD(sprite);
    WOBBLE_FIELD(Description);
}
