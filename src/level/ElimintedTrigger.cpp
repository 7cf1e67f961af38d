/*
 * Sorts what enters by tag: a bot is switched off and then reported to the observer, while the
 * player's entry goes to GameLose, which ignores it once the level is decided.
 */
#include "level/ElimintedTrigger.h"

#include "level/GameManager.h"
#include "level/LevelObserver.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(ElimintedTrigger) {}

void ElimintedTrigger::OnTriggerEnter(Collider& other) {
    GameObject& who = other.gameObject();
    if (who.CompareTag("Enemy")) {
        who.SetActive(false);
        if (LevelObserver* o = LevelEvents::Observer()) o->Eliminated(who);
    }
    if (who.CompareTag("Player") && GameManager::manager) GameManager::manager->GameLose();
}
