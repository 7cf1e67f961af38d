/*
 * Cues jumps by message name, so it needs no bot types; JumpClubAi and MountainAi both register a
 * method under that name.
 */
#include "bots/JumpStart.h"

#include "bots/CueVolume.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(JumpStart) {
    WOBBLE_FIELD(OnStay);
}

void JumpStart::OnTriggerEnter(Collider& other) {
    if (CueVolume::IsCharacter(other)) other.gameObject().SendMessage("MakeJump");
}

void JumpStart::OnTriggerStay(Collider& other) {
    if (OnStay && CueVolume::IsCharacter(other)) other.gameObject().SendMessage("MakeJump");
}
