// Every type described in ragdoll/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterRagdollTypes() {
    WOBBLE_REGISTER(Bounce);
    WOBBLE_REGISTER(CharacterJuice);
    WOBBLE_REGISTER(PlayerStates);
    WOBBLE_REGISTER(RagdollDemo);
    WOBBLE_REGISTER(RagdollSystem);
}
