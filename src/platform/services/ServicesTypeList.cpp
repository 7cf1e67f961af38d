// Every type described in platform/services that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterPlatformServiceTypes() {
    WOBBLE_REGISTER(InterstitialCard);
}
