// Every type described in services/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterServicesTypes() {
    WOBBLE_REGISTER(AdsManager);
    WOBBLE_REGISTER(SocialSdkStarter);
}
