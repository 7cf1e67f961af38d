/*
 * Walks a graph node by node: GetTarget turns currentIndex into a scattered point and the node's
 * mark, and Update moves the index on when that point is reached, then sends direction and request
 * flags to AIControl. The jump flag is raised and lowered by a routine that waits between the two,
 * so Update only reads it. A failed lookup sets m_broken, which halts Update until Reset.
 */
#include "bots/WaypointAgent.h"

#include <stdexcept>

#include "bots/BotSteering.h"
#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(WaypointAgent) {
    WOBBLE_FIELD(m_waypointManager);
    WOBBLE_STATE(index);
    WOBBLE_FIELD(currentIndex);
    WOBBLE_STATE(currentNodeTarget);
    WOBBLE_FIELD(m_nodeProximityDistance);
    WOBBLE_FIELD(MaxNodeDistance);
    WOBBLE_FIELD(DiveDistance);
    WOBBLE_METHOD(Reset);
    WOBBLE_METHOD(MakeJump);
    WOBBLE_METHOD(GetTarget);
}

// False means either that the agent was already broken and f never ran, or that f threw
// std::out_of_range; other exceptions pass through.
template <class F>
bool WaypointAgent::Guard(F&& f) {
    if (m_broken) return false;
    try {
        f();
        return true;
    } catch (const std::out_of_range& e) {
        Log::Warn(gameObject().Path() + ": " + e.what());
        m_broken = true;
        return false;
    }
}

WaypointManager* WaypointAgent::graph() const {
    if (index < 0 || index >= static_cast<int>(m_waypointManager.size())) return nullptr;
    return m_waypointManager[static_cast<size_t>(index)];
}

void WaypointAgent::Start() {
    player = GetComponent<PlayerController>();
    index = Random::Range(0, static_cast<int>(m_waypointManager.size()));
    if (player) player->Speed += Random::Range(-1.0f, 1.0f);
    if (!graph()) {
        Log::Warn(gameObject().Path() + ": WaypointAgent has no route (m_waypointManager)");
        m_broken = true;
        return;
    }
    GetTarget();
}

void WaypointAgent::GetTarget() {
    WaypointManager* g = graph();
    if (!g) return;
    const Collider* collider = GetComponent<Collider>();
    Guard([&] {
        // The scatter is drawn before the lookup, as the shared target rule has it.
        const float d = m_nodeProximityDistance;
        const float u = Random::InsideUnitSphere().x;
        const float r = BotSteering::HalfDiagonal(collider);
        const float w = Random::InsideUnitSphere().z;
        const Vector3 p = g->GetNodePosition(currentIndex);
        // u and w lie within -1..1, so a d of 0.1 shifts the point by up to 0.2 on each ground
        // axis.
        currentNodeTarget = Vector3(p.x + 2.0f * d * u, p.y + 0.5f * r + 0.5f, p.z + 2.0f * d * w);
        currentNodeState = g->GetNodeState(currentIndex);
    });
}

float WaypointAgent::CompareDistance() const {
    return BotSteering::HorizontalDistance(transform().position(), currentNodeTarget);
}

void WaypointAgent::Update() {
    if (!player || !player->CanInput || !player->AI || m_broken) return;
    WaypointManager* g = graph();
    if (!g) return;
    if (CompareDistance() < MaxNodeDistance) {
        // The mark belongs to the node just reached, so it is handled before GetTarget overwrites
        // it with the next node's.
        if (currentNodeState == NodeState::Dive) {
            currentNodeState = NodeState::None;
        } else if (currentNodeState == NodeState::Jump) {
            StartRoutine(JumpInput());
            currentNodeState = NodeState::None;
        }
        // Of five nodes, index 4 is the last: reaching it ends the route here, as one more step
        // would make the lookup throw.
        if (currentIndex >= static_cast<int>(g->waypointNodes.size()) - 1) {
            currentNodeTarget = Vector3(0.0f);
            return;
        }
        ++currentIndex;
        GetTarget();
        if (m_broken) return;
    }
    // Stays zero when there is no target. With a target 3 units across and 4 up, 0.6 of the unit
    // direction is left for the ground.
    Vector3 direction(0.0f);
    if (Math::Magnitude(currentNodeTarget) > Math::kNormalizeEpsilon)
        direction = Math::Normalize(currentNodeTarget - transform().position());
    // The height goes after normalising, so a target above or below walks slower.
    _direction = Vector3(direction.x, 0.0f, direction.z);
    player->AIControl(_direction, Jump, dive);
}

void WaypointAgent::Reset(int i) {
    currentIndex = i;
    // Cleared first because Guard refuses to run while it is set; an index outside the route sets
    // it again.
    m_broken = false;
    GetTarget();
}

void WaypointAgent::MakeJump() {
    StartRoutine(JumpInput());
}

Routine WaypointAgent::JumpInput() {
    Jump = true;
    co_await WaitForSeconds(0.2f);
    Jump = false;
}

Routine WaypointAgent::DiveInput() {
    dive = true;
    co_await WaitForSeconds(0.1f);
    dive = false;
}
