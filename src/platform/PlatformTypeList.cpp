// The platform's types, folder by folder; each folder's list names its own types.

#include "platform/Platform.h"

void RegisterAnimTypes();
void RegisterAudioTypes();
void RegisterInputTypes();
void RegisterNavTypes();
void RegisterPathTypes();
void RegisterPhysicsTypes();
void RegisterRenderTypes();
void RegisterUiTypes();
void RegisterPlatformServiceTypes();

void RegisterPlatformTypes() {
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterInputTypes();
    RegisterNavTypes();
    RegisterPathTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterPlatformServiceTypes();
}
