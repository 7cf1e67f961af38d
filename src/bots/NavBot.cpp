#include "bots/NavBot.h"

#include <string>

#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"

bool NavBot::FindParts() {
    agent = GetComponentInChildren<NavMeshAgent>(true);
    player = GetComponent<PlayerController>();
    if (!agent) {
        Broken("has no NavMeshAgent on its object or children");
        return false;
    }
    if (!player) {
        Broken("has no PlayerController beside it");
        return false;
    }
    agent->updateRotation = false;
    agent->updatePosition = true;
    return true;
}

void NavBot::Broken(const char* what) {
    if (!m_broken) Log::Warn(gameObject().Path() + ": " + std::string(type()->name) + " " + what);
    m_broken = true;
}

void NavBot::Steer(const Vector3& destination, bool meshTest, bool offMeshJump) {
    const Vector3 position = transform().position();
    if (!meshTest || agent->isOnNavMesh()) {
        if (agent->remainingDistance() > agent->stoppingDistance) {
            const std::span<const Vector3> corners = agent->corners();
            if (corners.empty()) {
                agent->ResetPath();
                return;
            }
            // The first corner is where the path starts, at the agent. A path of one corner
            // ends there: the target itself is the only thing left to steer at.
            MoveDirection = (corners.size() > 1 ? corners[1] : destination) - position;
        } else {
            MoveDirection = Vector3(0.0f);
        }
    }
    if (offMeshJump && agent->isOnOffMeshLink()) StartRoutine(TakeJump());
    agent->SetDestination(destination);
    // The slope stays in: grounded walking follows the path up and down.
    MoveDirection = Math::Normalize(MoveDirection);
    // On the bot's own object the agent already is where the character is.
    if (&agent->transform() != &transform())
        agent->transform().SetPositionAndRotation(position, transform().rotation());
    player->AIControl(MoveDirection, jump, dive);
}

void NavBot::Reseat(bool resetPath) {
    agent->SetEnabled(false);
    if (&agent->transform() != &transform())
        agent->transform().SetPositionAndRotation(transform().position(), transform().rotation());
    agent->SetEnabled(true);
    if (resetPath) agent->ResetPath();
}

Routine NavBot::TakeJump() {
    jump = true;
    co_await WaitForSeconds(0.2f);
    jump = false;
}
