#pragma once
// One route through a level: an ordered chain of nodes laid out by the designer, start end
// first. A level may hold several side by side; each bot picks one when it starts. The graph
// moves nothing: bots ask it for the position and the mark of the node they head for.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class GameObject;
class Transform;
class WaypointAgent;

// What a bot does on reaching a node.
enum class NodeState : int32_t {
    None = 0,
    Jump = 1,
    Dive = 2,
};

// One node of a graph: the scene object that places it and its action mark. The transform is
// not owned; it reads null once the node's object is gone.
struct Node {
    NodeState state = NodeState::None;
    Transform* transform = nullptr;

    Node() = default;
    explicit Node(Transform* transform_) : transform(transform_) {}
};

class WaypointManager : public Component {
public:
    // Rate of the periodic update hook, per second, > 0. Nothing the hook does reaches play.
    int updateIntervalPerSecond = 20;
    // The route, start end first.
    std::vector<Node> waypointNodes;
    // A mark designers may set while laying out nodes; no step of the game reads it.
    NodeState nodecout = NodeState::None;
    // Scatter around a node for agents placed by SpawnEntity, and the radius of the debug
    // spheres; world units, >= 0.
    float nodeProximityDistance = 0.1f;

    // World position of node `nodeIndex`. A node whose object is gone stands aside for the
    // next one (only one); an index outside the route, or a skip past its end, throws
    // std::out_of_range and changes nothing.
    Vector3 GetNodePosition(int nodeIndex) const;
    // Mark of node `nodeIndex`, with the same skip rule and error.
    NodeState GetNodeState(int nodeIndex) const;

    // The agents attached through AddEntity (one may be there twice).
    int AgentQuantity() const { return static_cast<int>(objectToMove.size()); }
    void AddEntity(GameObject* entity);
    void AddEntity(GameObject* entity, int index);
    // Gives the object's WaypointAgent a scattered target at its current node; creates
    // nothing and returns the object.
    GameObject* SpawnEntity(GameObject* objectToSpawn);
    void RemoveEntity(WaypointAgent* entity);
    const std::vector<WaypointAgent*>& agents() const { return objectToMove; }

    // Node editing for tools that build graphs.
    void AddNode(Transform* newNode);
    void AddNode(Transform* newNode, int index);
    // Destroys every node's object (at the end of the frame) and empties the list.
    void ClearNodes();
    void UpdateSystem() {}

    // The graph as the editor view draws it: a line from node to node over the nodes whose
    // objects still exist, and the centres of their spheres (radius nodeProximityDistance).
    // Segment i runs from lines[2i] to lines[2i+1]. Both lists are cleared first.
    void DebugLines(std::vector<Vector3>& lines, std::vector<Vector3>& sphereCentres) const;

    // Called by a node's WaypointNode as its object goes: the node stays in the list with no
    // transform, so the skip rule passes over it.
    void NodeObjectGone(const Transform* node);

    // Every graph alive in the running scene, in creation order.
    static const std::vector<WaypointManager*>& All();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<WaypointAgent*> objectToMove;
    float intervalRate = 0.0f;
    float timeSinceLastUpdate = 0.0f;

    // Index of the node the lookup uses for `nodeIndex`, after the skip rule.
    int Resolve(int nodeIndex, bool needObject) const;
};
