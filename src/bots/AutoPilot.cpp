#include "bots/AutoPilot.h"

#include <span>
#include <stdexcept>

#include "bots/BotSteering.h"
#include "bots/WaypointManager.h"
#include "character/PlayerController.h"
#include "level/WinTrigger.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(AutoPilot) {
    WOBBLE_FIELD(route);
    WOBBLE_FIELD(reach);
    WOBBLE_FIELD(diveDrop);
    WOBBLE_FIELD(lookAhead);
    WOBBLE_FIELD(jumpOnLinks);
    WOBBLE_METHOD(Reset);
}

void AutoPilot::Reset(int i) {
    if (route) AimAt(i);
}

void AutoPilot::Start() {
    m_player = GetComponent<PlayerController>();
    if (!route && !WaypointManager::All().empty()) route = WaypointManager::All().front();
    m_agent = AddPlanner("AutoPilotAgent");
    if (route) {
        AimAt(0);
    } else if (const WinTrigger* finish = Engine::Current().FindObjectOfType<WinTrigger>()) {
        // A level without routes: straight for its finish.
        if (const Collider* c = finish->GetComponent<Collider>()) m_target = c->bounds().center;
        m_toFinish = true;
    }
}

void AutoPilot::AimAt(int index) {
    m_index = index;
    try {
        m_target = route->GetNodePosition(index);
    } catch (const std::out_of_range& e) {
        Log::Warn(gameObject().Path() + ": AutoPilot: " + e.what());
        route = nullptr;
    }
}

bool AutoPilot::GroundBelow(const Vector3& from, float depth) const {
    return Physics::Raycast(from + Vector3(0.0f, 0.5f, 0.0f), Math::kDown, depth + 0.5f,
                            m_player->mask, QueryTriggerInteraction::Ignore);
}

void AutoPilot::Update() {
    if (!m_player || (!route && !m_toFinish) || !m_player->CanInput) return;
    const Vector3 position = transform().position();
    if (route) {
        const int last = static_cast<int>(route->waypointNodes.size()) - 1;
        while (m_index < last && BotSteering::HorizontalDistance(position, m_target) < reach)
            AimAt(m_index + 1);
        if (!route) return;
    }

    Vector3 move = m_target - position;
    if (m_agent->isOnNavMesh()) {
        m_agent->SetDestination(m_target);
        const std::span<const Vector3> corners = m_agent->corners();
        if (corners.size() > 1) move = corners[1] - position;
    }
    move.y = 0.0f;
    m_player->MoveDirection = Math::Normalize(move);
    m_agent->transform().SetPosition(position);

    // A player sees the gap ahead: jump at the edge, and while the path runs over a link
    // (unless the link runs over ground to walk on).
    const Vector3 ahead = position + m_player->MoveDirection * lookAhead;
    const bool edge = m_player->m_state == PlayerState::Grounded && !GroundBelow(ahead, 1.0f);
    m_player->JumpInput = edge || (jumpOnLinks && m_agent->isOnOffMeshLink());
    const bool airborne =
        m_player->m_state == PlayerState::Jumping || m_player->m_state == PlayerState::Falling;
    if (!airborne) m_dived = false;
    // The request stays up until the controller has taken it: a frame may pass without a
    // physics step.
    if (m_player->InDive) m_dived = true;
    // Falling short over a drop: one forward dive to reach the far side.
    m_player->DiveInput = airborne && !m_dived && !GroundBelow(position, diveDrop);
}
