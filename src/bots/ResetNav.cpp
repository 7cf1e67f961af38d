#include "bots/ResetNav.h"

#include "bots/MountainAi.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(ResetNav) {
    WOBBLE_FIELD(checkPoint);
}

void ResetNav::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Enemy")) return;
    // Only the collider's own object: a bot's limb colliders do not re-route it.
    if (MountainAi* bot = other.gameObject().GetComponent<MountainAi>()) bot->Reset(checkPoint);
}
