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

bool NavBot::PassedCorner(const Vector3& position, std::span<const Vector3> corners) {
    // A link's start is where the crossing begins: the bot goes there.
    if (corners.size() < 3 || agent->isOnOffMeshLink() || agent->nextOffMeshLinkCorner() == 1) {
        m_passing = false;
        return false;
    }
    if (m_passing && corners[1] == m_passed) return true;
    const Vector3 back = corners[1] - position, on = corners[2] - corners[1];
    const float r = agent->radius;
    m_passing = back.x * back.x + back.z * back.z < r * r && back.x * on.x + back.z * on.z < 0.0f;
    m_passed = corners[1];
    return m_passing;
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
            // A body standing at a corner holds the bot off it, and a corridor dragged past the
            // corner runs back to it: the bot goes on to the corner after it instead.
            if (PassedCorner(position, corners)) MoveDirection = corners[2] - position;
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
