/*
 * Keeps a route of nodes and answers position and mark lookups on it, both going through Resolve,
 * which steps over one node whose object is gone. Awake enters the graph in the engine's live list
 * and puts a WaypointNode on its nodes' objects; that component later finds the graph through All
 * and reports to NodeObjectGone, so the stored transform is nulled before it can dangle. AddEntity
 * keeps a separate list of agents and has SpawnEntity hand each one a target.
 */
#include "bots/WaypointManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "bots/BotSteering.h"
#include "bots/WaypointAgent.h"
#include "bots/WaypointNode.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_ENUM(NodeState,
            {{"None", NodeState::None}, {"Jump", NodeState::Jump}, {"Dive", NodeState::Dive}});

WOBBLE_RECORD(Node) {
    WOBBLE_FIELD(state);
    WOBBLE_FIELD(transform);
}

WOBBLE_COMPONENT(WaypointManager) {
    WOBBLE_FIELD(updateIntervalPerSecond);
    WOBBLE_FIELD(waypointNodes);
    WOBBLE_FIELD(nodecout);
    WOBBLE_FIELD(nodeProximityDistance);
    WOBBLE_METHOD(UpdateSystem);
    WOBBLE_METHOD(ClearNodes);
}

namespace {
[[noreturn]] void OutOfRange(const WaypointManager& g, int nodeIndex, int count) {
    throw std::out_of_range(g.gameObject().Path() + ": waypoint node " + std::to_string(nodeIndex) +
                            " is outside the route (" + std::to_string(count) + " nodes)");
}
}  // namespace

const std::vector<WaypointManager*>& WaypointManager::All() {
    return Engine::LiveOnCurrent<WaypointManager>();
}

namespace {
// A node object that lacks its WaypointNode would leave a dangling transform behind when it
// goes; every node gets one so its graphs always hear of it.
void Watch(Transform* node) {
    // An object shared by two graphs needs only one WaypointNode, since that one reports to all
    // live graphs. A null node is passed over.
    if (node && !node->gameObject().GetComponent<WaypointNode>())
        node->gameObject().AddComponent<WaypointNode>();
}
}  // namespace

void WaypointManager::Awake() {
    gameObject().engine()->Live<WaypointManager>().push_back(this);
    for (const Node& n : waypointNodes) Watch(n.transform);
}

void WaypointManager::OnDestroy() {
    // Leaving the live list here keeps a WaypointNode destroyed later from calling into a graph
    // that no longer exists.
    std::erase(gameObject().engine()->Live<WaypointManager>(), this);
}

void WaypointManager::Start() {
    // A rate of 20 gives 0.05 s between calls; zero or less gives 0, which Update takes as
    // switched off.
    intervalRate =
        updateIntervalPerSecond > 0 ? 1.0f / static_cast<float>(updateIntervalPerSecond) : 0.0f;
}

void WaypointManager::Update() {
    timeSinceLastUpdate += Time::DeltaTime();
    if (intervalRate > 0.0f && timeSinceLastUpdate >= intervalRate) {
        // Restarting from zero drops the overshoot: with 0.03 s frames and a 0.05 s interval the
        // hook runs every 0.06 s.
        timeSinceLastUpdate = 0.0f;
        UpdateSystem();
    }
    objectToMove.shrink_to_fit();
}

int WaypointManager::Resolve(int nodeIndex, bool needObject) const {
    const int count = static_cast<int>(waypointNodes.size());
    if (nodeIndex < 0 || nodeIndex >= count) OutOfRange(*this, nodeIndex, count);
    if (waypointNodes[static_cast<size_t>(nodeIndex)].transform) return nodeIndex;
    const int next = nodeIndex + 1;
    // The error names the slot after the one asked for: with 5 nodes and node 4 gone, it reports
    // node 5 of 5.
    if (next >= count) OutOfRange(*this, next, count);
    // A mark outlives its object, a position does not. With nodes 2 and 3 both gone,
    // GetNodeState(2) still returns node 3's mark while GetNodePosition(2) throws.
    if (needObject && !waypointNodes[static_cast<size_t>(next)].transform)
        throw std::out_of_range(gameObject().Path() + ": waypoint nodes " +
                                std::to_string(nodeIndex) + " and " + std::to_string(next) +
                                " are both gone");
    return next;
}

Vector3 WaypointManager::GetNodePosition(int nodeIndex) const {
    return waypointNodes[static_cast<size_t>(Resolve(nodeIndex, true))].transform->position();
}

NodeState WaypointManager::GetNodeState(int nodeIndex) const {
    return waypointNodes[static_cast<size_t>(Resolve(nodeIndex, false))].state;
}

GameObject* WaypointManager::SpawnEntity(GameObject* objectToSpawn) {
    WaypointAgent* agent = objectToSpawn->GetComponent<WaypointAgent>();
    const Collider* collider = objectToSpawn->GetComponent<Collider>();
    const float d = nodeProximityDistance;
    // The x and z offsets come from separate draws, so they vary independently and targets fill a
    // square, not a disc; with d = 0.1 each offset reaches at most 0.2.
    const float u = Random::InsideUnitSphere().x;
    const float r = BotSteering::HalfDiagonal(collider);
    const float w = Random::InsideUnitSphere().z;
    const int count = static_cast<int>(waypointNodes.size());
    if (agent->currentIndex < 0 || agent->currentIndex >= count)
        OutOfRange(*this, agent->currentIndex, count);
    const Node& node = waypointNodes[static_cast<size_t>(agent->currentIndex)];
    // There is no skip to the next node here, unlike in the lookups: the agent's own node must
    // still have its object.
    if (!node.transform)
        throw std::out_of_range(gameObject().Path() + ": waypoint node " +
                                std::to_string(agent->currentIndex) + " is gone");
    const Vector3 p = node.transform->position();
    agent->currentNodeTarget = Vector3(p.x + 2.0f * d * u, p.y + 0.5f * r, p.z + 2.0f * d * w);
    agent->m_nodeProximityDistance = d;
    return objectToSpawn;
}

void WaypointManager::AddEntity(GameObject* entity) {
    // Placing comes first, so a throw from SpawnEntity leaves the agent list unchanged.
    SpawnEntity(entity);
    objectToMove.push_back(entity->GetComponent<WaypointAgent>());
}

void WaypointManager::AddEntity(GameObject* entity, int index) {
    // An index equal to the agent count is allowed and appends. The check runs before SpawnEntity,
    // so a bad slot leaves the agent's target alone.
    if (index < 0 || index > AgentQuantity())
        throw std::out_of_range(gameObject().Path() + ": agent slot " + std::to_string(index) +
                                " is outside the registry (" + std::to_string(AgentQuantity()) +
                                " agents)");
    SpawnEntity(entity);
    objectToMove.insert(objectToMove.begin() + index, entity->GetComponent<WaypointAgent>());
}

void WaypointManager::RemoveEntity(WaypointAgent* entity) {
    const auto it = std::find(objectToMove.begin(), objectToMove.end(), entity);
    // Only the first match goes; an agent added twice needs two calls. An unknown agent is
    // ignored.
    if (it != objectToMove.end()) objectToMove.erase(it);
    objectToMove.shrink_to_fit();
}

void WaypointManager::AddNode(Transform* newNode) {
    Watch(newNode);
    waypointNodes.emplace_back(newNode);
}

void WaypointManager::AddNode(Transform* newNode, int index) {
    if (index < 0 || index > static_cast<int>(waypointNodes.size()))
        OutOfRange(*this, index, static_cast<int>(waypointNodes.size()));
    Watch(newNode);
    // Nodes from this slot on move up by one, while the agents' currentIndex values stay as they
    // were.
    waypointNodes.insert(waypointNodes.begin() + index, Node(newNode));
}

void WaypointManager::ClearNodes() {
    // The objects go only at the end of the frame, so no WaypointNode edits this list during the
    // loop.
    for (const Node& n : waypointNodes)
        if (n.transform) Destroy(&n.transform->gameObject());
    waypointNodes.clear();
}

void WaypointManager::NodeObjectGone(const Transform* node) {
    // The loop runs to the end because a route may pass through the same object more than once.
    for (Node& n : waypointNodes)
        if (n.transform == node) n.transform = nullptr;
}

void WaypointManager::DebugLines(std::vector<Vector3>& lines,
                                 std::vector<Vector3>& sphereCentres) const {
    lines.clear();
    sphereCentres.clear();
    if (waypointNodes.empty() || !waypointNodes.front().transform) return;
    Vector3 previous = waypointNodes.front().transform->position();
    for (const Node& n : waypointNodes) {
        // The line bridges the gap: with the middle one of three nodes gone, a single segment
        // joins the first to the third.
        if (!n.transform) continue;
        const Vector3 p = n.transform->position();
        sphereCentres.push_back(p);
        // The first node's own line would have no length.
        if (&n != &waypointNodes.front()) {
            lines.push_back(previous);
            lines.push_back(p);
        }
        previous = p;
    }
}
