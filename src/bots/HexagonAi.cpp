/*
 * Sends a bot from one random point of its floor layer to another. Start and each arrival draw the
 * point through GetTarget, Update steers to it while the character is grounded, and Reset switches
 * to another layer. A layer that cannot supply a point marks the bot broken, which stops Update
 * until a Reset.
 */
#include "bots/HexagonAi.h"

#include <string>

#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(HexagonAi) {
    RegisterNavBotFields<HexagonAi>(t);
    WOBBLE_FIELD(WaysParent);
    WOBBLE_FIELD(index);
    WOBBLE_FIELD(CanOffMeshJump);
    WOBBLE_METHOD(Reset);
}

void HexagonAi::Start() {
    if (!FindParts()) return;
    MaxNodeDistance += Random::Range(0.0f, 2.0f);
    player->Speed += Random::Range(-1.0f, 1.0f);
    agent->radius += Random::Range(-0.1f, 0.2f);
    GetTarget();
}

void HexagonAi::GetTarget() {
    if (index < 0 || index >= static_cast<int>(WaysParent.size()) ||
        !WaysParent[static_cast<size_t>(index)]) {
        Broken(("has no floor layer " + std::to_string(index)).c_str());
        return;
    }
    const Transform& layer = *WaysParent[static_cast<size_t>(index)];
    if (layer.childCount() == 0) {
        Broken(("has an empty floor layer " + std::to_string(index)).c_str());
        return;
    }
    // The upper bound is excluded: a layer with 5 children gives picks 0 to 4.
    const int pick = Random::Range(0, static_cast<int>(layer.childCount()));
    m_target = layer.GetChild(static_cast<size_t>(pick)).position();
}

float HexagonAi::CompareDistance() const {
    return Math::Distance(transform().position(), m_target);
}

void HexagonAi::Update() {
    if (m_broken || !player) return;
    const bool grounded = player->m_state == PlayerState::Grounded;
    // Switched only on a change of state, so a landing turns the agent back on once.
    if (agent->enabled() != grounded) agent->SetEnabled(grounded);
    if (!player->CanInput || !player->AI || !agent->enabled() || !agent->isOnNavMesh()) return;
    if (CompareDistance() < MaxNodeDistance) {
        GetTarget();
        if (m_broken) return;
    }
    Steer(m_target, true, false);
}

void HexagonAi::Reset(int i) {
    if (!agent) return;
    index = i;
    // Cleared before GetTarget, which marks the bot broken again if layer i has no usable point.
    m_broken = false;
    GetTarget();
    Reseat(false);
    if (agent->isOnNavMesh()) agent->ResetPath();
}
