/*
 * Ends a race bot's jump on the far side: completing the link needs an agent, but the jump request
 * is cleared either way.
 */
#include "bots/JumpEnd.h"

#include "bots/CueVolume.h"
#include "bots/MountainAi.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(JumpEnd) {}

void JumpEnd::OnTriggerEnter(Collider& other) {
    if (!CueVolume::IsCharacter(other)) return;
    MountainAi* bot = other.gameObject().GetComponentInParent<MountainAi>();
    if (!bot) return;
    if (bot->agent) bot->agent->CompleteOffMeshLink();
    bot->jump = false;
}
