/*
 * Steers a bot by proximity rather than by route order. Start varies the tuning values, then picks
 * an index and a target from it; Update picks both again whenever a way point is in reach and
 * passes the target to Steer. The index must be set before GetTarget, which turns it into a
 * scattered point.
 */
#include "bots/RollOutAI.h"

#include <string>

#include "bots/BotSteering.h"
#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(RollOutAI) {
    RegisterNavBotFields<RollOutAI>(t);
    WOBBLE_FIELD(WayPoint);
    WOBBLE_FIELD(index);
    WOBBLE_FIELD(m_nodeProximityDistance);
    WOBBLE_FIELD(CanOffMeshJump);
    WOBBLE_METHOD(Reset);
}

void RollOutAI::Start() {
    if (!FindParts()) return;
    m_nodeProximityDistance += Random::Range(0.0f, 0.5f);
    MaxNodeDistance += Random::Range(0.0f, 2.0f);
    player->Speed += Random::Range(-1.0f, 1.0f);
    agent->radius += Random::Range(-0.1f, 0.2f);
    if (WayPoint.empty()) {
        Broken("has no way points (WayPoint)");
        return;
    }
    HeadForNearest();
    GetTarget();
}

void RollOutAI::HeadForNearest() {
    // The scene names the way point nearest each bot's spot, but the level's start grid may
    // have put the bot on another spot: it keeps to the way point nearest where it stands.
    int nearest = -1;
    float best = 0.0f;
    for (size_t i = 0; i < WayPoint.size(); ++i) {
        if (!WayPoint[i]) continue;
        const float d = CompareDistance(WayPoint[i]);
        // best means nothing until nearest is set, so the first non-null way point is taken
        // whatever its distance.
        if (nearest < 0 || d < best) {
            nearest = static_cast<int>(i);
            best = d;
        }
    }
    // With only null entries the scene's index stays, and GetTarget then reports it.
    if (nearest >= 0) index = nearest;
}

void RollOutAI::GetTarget() {
    if (index < 0 || index >= static_cast<int>(WayPoint.size()) ||
        !WayPoint[static_cast<size_t>(index)]) {
        Broken(("has no way point " + std::to_string(index)).c_str());
        return;
    }
    currentNodeTarget =
        BotSteering::Scatter(WayPoint[static_cast<size_t>(index)]->position(),
                             m_nodeProximityDistance, GetComponent<Collider>(), 0.5f);
}

float RollOutAI::CompareDistance(const Transform* t) const {
    return Math::Distance(transform().position(), t->position());
}

void RollOutAI::Update() {
    if (m_broken || !player || !player->CanInput || !player->AI || !agent->enabled()) return;
    // There is no early exit and no comparison of distances: with way points 2 and 5 both in
    // reach, index becomes 2, then 5, and 5 stands even if 2 is closer.
    for (size_t i = 0; i < WayPoint.size(); ++i) {
        if (WayPoint[i] && CompareDistance(WayPoint[i]) < MaxNodeDistance) {
            index = static_cast<int>(i);
            GetTarget();
        }
    }
    Steer(currentNodeTarget, false, CanOffMeshJump);
}

void RollOutAI::Reset(int /*i*/) {
    if (!agent || m_broken) return;
    agent->SetEnabled(false);
    GetTarget();
    Reseat(true);
}
