/*
 * Steers an autoplayed character along a route and through rows of doors. Each frame Update moves
 * the route node on, finds the row ahead, lets Choose pick a door there and turns the result into
 * one flat direction for the PlayerController. A separate planning agent only supplies path
 * corners; the controller does the moving. The door is chosen afresh every frame, so the pilot
 * changes its mind as soon as a door is seen to open or hold.
 */
#include "bots/DoorPilot.h"

#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

#include "bots/BotSteering.h"
#include "bots/WaypointManager.h"
#include "character/DoorSight.h"
#include "character/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TreeEdits.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(DoorPilot) {
    WOBBLE_FIELD(route);
    WOBBLE_FIELD(rows);
    WOBBLE_FIELD(reach);
    WOBBLE_FIELD(sightRange);
    WOBBLE_FIELD(guessCost);
    WOBBLE_METHOD(Reset);
}

namespace {

// A door's frame is 2.4 wide: lined up within this much of its middle, a run goes through.
constexpr float kLinedUp = 0.45f;
// Where the run at a door starts, before its plane, world units.
constexpr float kApproach = 2.2f;

}  // namespace

void DoorPilot::Start() {
    m_player = GetComponent<PlayerController>();
    if (!route && !WaypointManager::All().empty()) route = WaypointManager::All().front();
    m_agent = AddPlanner("DoorPilotAgent");
    m_sights.reserve(16);
    m_sightTransforms.reserve(16);
    if (route) AimAt(0);
}

void DoorPilot::Reset(int i) {
    if (route) AimAt(i);
}

void DoorPilot::AimAt(int index) {
    m_index = index;
    try {
        m_target = route->GetNodePosition(index);
    } catch (const std::out_of_range& e) {
        Log::Warn(gameObject().Path() + ": DoorPilot: " + e.what());
        route = nullptr;
    }
}

// The first match wins, so the order of the rows matters. At local z 0.4 a row still counts as
// ahead, at 0.6 the next one is taken.
Transform* DoorPilot::RowAhead(const Vector3& position) const {
    for (Transform* row : rows) {
        if (!row) continue;
        const float along = row->InverseTransformPoint(position).z;
        // Half a unit past the plane the run is through.
        if (along <= 0.5f) return row;
    }
    return nullptr;
}

const Transform* DoorPilot::RowPassed(const Transform* ahead) const {
    const Transform* passed = nullptr;
    for (const Transform* row : rows) {
        if (row == ahead) break;
        if (row) passed = row;
    }
    return passed;
}

// Choose calls this every frame, so the tree is searched only for a new row or a new edit count.
// The count keeps the stored pointers from outliving an edit to the tree.
void DoorPilot::FindSights(Transform& row) {
    const uint64_t edits = TreeEdits::Count();
    if (&row == m_sightsRow && edits == m_sightsEdits) return;
    m_sightsRow = &row;
    m_sightsEdits = edits;
    m_sights.clear();
    row.gameObject().GetComponentsInChildren(m_sights);
    m_sightTransforms.clear();
    // Filled in the same order as m_sights, because Choose pairs the two lists by index.
    for (const DoorSight* sight : m_sights)
        m_sightTransforms.push_back(&dynamic_cast<const Component&>(*sight).transform());
}

// Cost is the sideways distance along the row, plus guessCost unless the door is seen open. With
// guessCost 3, an open door 4 away (4) beats an unknown one 2 away (5) but loses to one 0.5 away
// (3.5). Returns null when every door is seen solid, and Update then follows the route.
const Transform* DoorPilot::Choose(Transform& row, const Vector3& position) {
    FindSights(row);
    const float side = row.InverseTransformPoint(position).x;
    const Transform* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (size_t i = 0; i < m_sights.size(); ++i) {
        const DoorSight* sight = m_sights[i];
        const Transform& t = *m_sightTransforms[i];
        const bool seen = glm::length(t.position() - position) <= sightRange;
        if (seen && sight->SeenSolid()) continue;
        const float cost = std::fabs(row.InverseTransformPoint(t.position()).x - side) +
                           (seen && sight->SeenOpen() ? 0.0f : guessCost);
        if (cost < bestCost) {
            bestCost = cost;
            best = &t;
        }
    }
    return best;
}

void DoorPilot::Update() {
    if (!m_player || !m_player->CanInput) return;
    const Vector3 position = transform().position();
    if (route) {
        const int last = static_cast<int>(route->waypointNodes.size()) - 1;
        while (m_index < last && BotSteering::HorizontalDistance(position, m_target) < reach)
            AimAt(m_index + 1);
        if (!route) return;
    }

    Transform* row = RowAhead(position);
    // Nodes before the last row passed are behind it, whichever door it took.
    if (const Transform* passed = RowPassed(row); passed && route) {
        const int last = static_cast<int>(route->waypointNodes.size()) - 1;
        // Without this the pilot would turn back for a node it bypassed by taking another door.
        while (m_index < last && passed->InverseTransformPoint(m_target).z < 0.5f)
            AimAt(m_index + 1);
        if (!route) return;
    }
    Vector3 move = m_target - position;
    Vector3 goal = m_target;
    m_door = row ? Choose(*row, position) : nullptr;
    bool straight = false;
    if (m_door) {
        // For a door on the row's plane the approach point lies at z -2.2, and the straight run
        // may begin from -2.6, so the point need not be hit exactly. At 0.3 to the side it runs;
        // at 0.6 it lines up first.
        const Vector3 local = row->InverseTransformPoint(position);
        const Vector3 at = row->InverseTransformPoint(m_door->position());
        // Lined up in front of the door: run straight through its frame.
        straight = std::fabs(local.x - at.x) < kLinedUp && local.z > -kApproach - 0.4f;
        if (straight)
            move = row->forward();
        else
            goal = m_door->position() - row->forward() * kApproach;
    }
    // Corner 0 is the path's start, so corner 1 is the next turn. Off the mesh, move stays the
    // direct line to the route node.
    if (!straight && m_agent->isOnNavMesh()) {
        m_agent->SetDestination(goal);
        const std::span<const Vector3> corners = m_agent->corners();
        move = (corners.size() > 1 ? corners[1] : goal) - position;
    }
    move.y = 0.0f;
    m_player->MoveDirection = Math::Normalize(move);
    m_player->JumpInput = false;
    m_player->DiveInput = false;
    // Drags the planner along with the character, so that the next path starts where the character
    // really is.
    m_agent->transform().SetPosition(position);
}
