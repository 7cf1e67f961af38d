#pragma once
// The simplest bot: walks its character along one waypoint graph without a navigation mesh,
// steering straight at a point scattered around the next node, and jumps at nodes marked
// Jump. It drives the character only through the controller's AIControl, once a frame.
//
// Route rules the navigation bots share: the graph is drawn at start, each target is a fresh
// scatter around its node lifted by half the collider's bounds diagonal plus 0.5, a target is
// reached when closer than MaxNodeDistance across the ground, and Reset(i) heads back to
// node i.

#include <vector>

#include "bots/WaypointManager.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Collider;
class PlayerController;

class WaypointAgent : public Component {
public:
    // The alternative routes; one is drawn at start.
    std::vector<WaypointManager*> m_waypointManager;
    // Which of them was drawn, 0..count-1.
    int index = 0;
    // The node headed for; a scene value starts the agent further along.
    int currentIndex = 0;
    // The point steered at; the zero vector stands for none.
    Vector3 currentNodeTarget{0.0f};
    // Scatter around each node, world units, >= 0.
    float m_nodeProximityDistance = 0.1f;
    // A target closer than this across the ground counts as reached, world units, > 0.
    float MaxNodeDistance = 2.0f;
    // A designer setting no step reads.
    float DiveDistance = 0.0f;

    void Start() override;
    void Update() override;

    void GetTarget();
    float CompareDistance() const;
    void Reset(int i);
    void MakeJump();
    Routine JumpInput();
    Routine DiveInput();

    NodeState currentState() const { return currentNodeState; }
    bool jumpRequest() const { return Jump; }
    bool diveRequest() const { return dive; }
    const Vector3& lastDirection() const { return _direction; }
    // The graph drawn at start (null before start or without any).
    WaypointManager* graph() const;

private:
    NodeState currentNodeState = NodeState::None;
    PlayerController* player = nullptr;
    bool Jump = false;
    bool dive = false;
    Vector3 _direction{0.0f};
    // Set once a broken route was reported: the agent stops rather than repeat it.
    bool m_broken = false;

    // Runs a graph lookup; a fault is logged once and stops the agent.
    template <class F>
    bool Guard(F&& f);
};
