#pragma once
// Drives the player's character for unattended runs (--autoplay), through the same fields
// the input routing sets: MoveDirection, JumpInput, DiveInput. It follows a waypoint graph of
// the level over the navigation mesh as the race bots do, but it takes no cues from the
// course: like a player it jumps where its path leaves the mesh and dives when a jump falls
// short over nothing.

#include <vector>

#include "bots/PlayerPilot.h"
#include "platform/core/Math.h"

class NavMeshAgent;
class PlayerController;
class WaypointManager;

class AutoPilot : public PlayerPilot {
public:
    // The route; null takes the first graph of the level (none: straight for the finish).
    WaypointManager* route = nullptr;
    // Reach distance of a node, world units, > 0.
    float reach = 3.0f;
    // Below this much ground under it while in the air, world units, it dives forward.
    float diveDrop = 2.5f;
    // How far ahead it looks for the edge of the ground, world units, > 0.
    float lookAhead = 0.8f;
    // Jump all the way while the path runs over an off-mesh link. A course whose links cross
    // ground that is there to walk on (the tumble drums) turns it off: the pilot then runs
    // across and jumps only where it sees the ground end ahead, as a player does.
    bool jumpOnLinks = true;

    void Start() override;
    void Update() override;
    // Put back at a checkpoint: heads for node i of its route from there, as a bot does.
    void Reset(int i);

    int nodeIndex() const { return m_index; }
    const WaypointManager* routeInUse() const { return route; }

private:
    PlayerController* m_player = nullptr;
    NavMeshAgent* m_agent = nullptr;
    int m_index = 0;
    Vector3 m_target{0.0f};
    bool m_dived = false;
    // No route: heading for the finish volume.
    bool m_toFinish = false;

    void AimAt(int index);
    bool GroundBelow(const Vector3& from, float depth) const;
};
