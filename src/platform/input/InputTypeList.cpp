// Every type described in platform/input/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterInputTypes() {
    WOBBLE_REGISTER(KeyCode);
}
