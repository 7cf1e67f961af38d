/*
 * Turns a tagged character's entry into effects plus a report to the level manager, with 0 for an
 * enemy and 1 for the player; an object with neither tag causes nothing.
 */
#include "level/WinTrigger.h"

#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(WinTrigger) {
    WOBBLE_FIELD(particle);
}

void WinTrigger::PlayEffects() {
    for (ParticleSystem* p : particle)
        if (p) p->Play();
}

void WinTrigger::OnTriggerEnter(Collider& other) {
    GameObject& who = other.gameObject();
    // The effects play even once the level is decided; the manager ignores late arrivals.
    if (who.CompareTag("Enemy")) {
        PlayEffects();
        // Without a level manager the effects still play and nothing is counted.
        if (GameManager::manager) GameManager::manager->TargetReach(&who, 0);
    }
    if (who.CompareTag("Player")) {
        PlayEffects();
        if (GameManager::manager) GameManager::manager->TargetReach(&who, 1);
    }
}
