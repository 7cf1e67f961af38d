/*
 * Follows one waypoint graph, picked at random in Start, node by node. Update steers to a
 * scattered point near the current node and, on arrival, moves the index on and has GetTarget make
 * the next point. Reset puts the bot back on the same graph at a given node. A missing graph or an
 * index without a node marks the bot broken, and Update then does nothing.
 */
#include "bots/MountainAi.h"

#include <stdexcept>
#include <string>

#include "bots/BotSteering.h"
#include "bots/WaypointManager.h"
#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(MountainAi) {
    RegisterNavBotFields<MountainAi>(t);
    WOBBLE_FIELD(m_waypointManager);
    WOBBLE_FIELD(currentIndex);
    WOBBLE_FIELD(m_nodeProximityDistance);
    WOBBLE_FIELD(CanOffMeshJump);
    WOBBLE_METHOD(Reset);
    WOBBLE_METHOD(MakeJump);
    WOBBLE_METHOD(TakeJump);
}

WaypointManager* MountainAi::graph() const {
    if (index < 0 || index >= static_cast<int>(m_waypointManager.size())) return nullptr;
    return m_waypointManager[static_cast<size_t>(index)];
}

void MountainAi::Start() {
    if (!FindParts()) return;
    // An empty list leaves no valid index, so graph() returns null and the check below stops the
    // bot.
    index = Random::Range(0, static_cast<int>(m_waypointManager.size()));
    m_nodeProximityDistance += Random::Range(0.0f, 0.5f);
    MaxNodeDistance += Random::Range(0.0f, 2.0f);
    player->Speed += Random::Range(-1.0f, 1.0f);
    agent->radius += Random::Range(-0.1f, 0.2f);
    if (!graph()) {
        Broken("has no route (m_waypointManager)");
        return;
    }
    GetTarget();
}

void MountainAi::GetTarget() {
    const WaypointManager* g = graph();
    if (!g || m_broken) return;
    try {
        const Collider* collider = GetComponent<Collider>();
        const float d = m_nodeProximityDistance;
        // Both draws come before the node lookup, x first, so the random sequence advances equally
        // even when the lookup throws. With d = 1.5 and u = -0.5, x shifts by -1.5.
        const float u = Random::InsideUnitSphere().x;
        const float r = BotSteering::HalfDiagonal(collider);
        const float w = Random::InsideUnitSphere().z;
        const Vector3 p = g->GetNodePosition(currentIndex);
        currentNodeTarget = Vector3(p.x + 2.0f * d * u, p.y + 0.5f * r + 0.5f, p.z + 2.0f * d * w);
    } catch (const std::out_of_range& e) {
        Broken(e.what());
    }
}

float MountainAi::CompareDistance() const {
    return BotSteering::HorizontalDistance(transform().position(), currentNodeTarget);
}

void MountainAi::Update() {
    if (m_broken || !player || !player->CanInput || !player->AI || !agent->enabled()) return;
    if (CompareDistance() < MaxNodeDistance) {
        // graph() is not null here: Start marks a bot without one broken, and Reset returns before
        // clearing that mark.
        if (currentIndex >= static_cast<int>(graph()->waypointNodes.size()) - 1) {
            currentNodeTarget = Vector3(0.0f);
            return;
        }
        ++currentIndex;
        GetTarget();
        if (m_broken) return;
    }
    Steer(currentNodeTarget, true, CanOffMeshJump);
}

void MountainAi::Reset(int i) {
    if (!agent || !graph()) return;
    agent->SetEnabled(false);
    currentIndex = i;
    // GetTarget returns at once while this is set, so it has to be cleared first.
    m_broken = false;
    GetTarget();
    Reseat(true);
}

void MountainAi::MakeJump() {
    StartRoutine(TakeJump());
}
