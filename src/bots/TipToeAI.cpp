/*
 * Walks a bot through a fixed list of way points, one after the other. GetTarget turns the current
 * index into a scattered point, Update moves the index on once that point is within reach, and
 * Steer does the path reading and controller input. Reset can send the bot to another index and
 * also revives one that was stopped by a bad entry.
 */
#include "bots/TipToeAI.h"

#include <string>

#include "bots/BotSteering.h"
#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(TipToeAI) {
    RegisterNavBotFields<TipToeAI>(t);
    WOBBLE_FIELD(way);
    WOBBLE_FIELD(currentIndex);
    WOBBLE_FIELD(m_nodeProximityDistance);
    WOBBLE_FIELD(CanOffMeshJump);
    WOBBLE_METHOD(Reset);
    WOBBLE_METHOD(MakeJump);
}

void TipToeAI::Start() {
    if (!FindParts()) return;
    if (way.empty()) {
        Broken("has no way points (way)");
        return;
    }
    GetTarget();
}

void TipToeAI::GetTarget() {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(way.size()) ||
        !way[static_cast<size_t>(currentIndex)]) {
        Broken(("has no way point " + std::to_string(currentIndex)).c_str());
        return;
    }
    currentNodeTarget =
        BotSteering::Scatter(way[static_cast<size_t>(currentIndex)]->position(),
                             m_nodeProximityDistance, GetComponent<Collider>(), 0.5f);
}

// Measured to the scattered target, so arrival depends on the drawn point and not on the way point
// itself.
float TipToeAI::CompareDistance() const {
    return BotSteering::HorizontalDistance(transform().position(), currentNodeTarget);
}

void TipToeAI::Update() {
    if (m_broken || !player || !player->CanInput || !player->AI || !agent->enabled()) return;
    // The level takes the bot out at the finish; should it get past the last way point
    // anyway, it keeps to that one instead of running off the list.
    if (CompareDistance() < MaxNodeDistance && currentIndex < static_cast<int>(way.size()) - 1) {
        // At most one step per frame; with three way points the index runs 0, 1, 2 and stays at 2.
        ++currentIndex;
        GetTarget();
        // The next entry may be empty; the old target must not be steered at then.
        if (m_broken) return;
    }
    Steer(currentNodeTarget, false, CanOffMeshJump);
}

void TipToeAI::Reset(int i) {
    if (!agent) return;
    agent->SetEnabled(false);
    currentIndex = i;
    // Cleared before GetTarget, which sets it again when i is out of range or its entry is empty.
    m_broken = false;
    GetTarget();
    // Enables the agent again even when GetTarget failed, and drops the path to the old target.
    Reseat(true);
}

void TipToeAI::MakeJump() {
    StartRoutine(TakeJump());
}
