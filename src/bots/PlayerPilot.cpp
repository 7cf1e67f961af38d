/*
 * Builds a pilot's path planner: an agent on a child object with position and rotation updates
 * both off, so it plans without moving its holder.
 */
#include "bots/PlayerPilot.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"

NavMeshAgent* PlayerPilot::AddPlanner(const char* name) {
    GameObject* holder = Engine::Current().CreateObject(name, &gameObject());
    holder->transform().SetPosition(transform().position());
    NavMeshAgent* agent = holder->AddComponent<NavMeshAgent>();
    agent->updatePosition = false;
    agent->updateRotation = false;
    agent->radius = 0.5f;
    return agent;
}
