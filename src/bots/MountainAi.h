#pragma once
// The race bot: follows one of several waypoint graphs from start to finish over the
// navigation mesh. At start it draws its graph and spreads itself from the other bots on it
// (scatter, reach, speed and agent radius). It jumps where the course cues it and, with
// CanOffMeshJump, while crossing off-mesh links. The door dash's solid doors close the links
// it runs into (DoorRunner).

#include <vector>

#include "bots/NavBot.h"
#include "character/DoorRunner.h"

class WaypointManager;

class MountainAi : public NavBot, public DoorRunner {
public:
    // The alternative routes; one is drawn at start.
    std::vector<WaypointManager*> m_waypointManager;
    // The node headed for; a scene value starts the bot further along.
    int currentIndex = 0;
    // Scatter around each node, world units, >= 0 (start adds 0..0.5).
    float m_nodeProximityDistance = 0.1f;
    // Jump on every frame spent crossing an off-mesh link.
    bool CanOffMeshJump = false;

    void Start() override;
    void Update() override;

    void GetTarget();
    float CompareDistance() const;
    void Reset(int i);
    void MakeJump();

    NavMeshAgent* DoorAgent() const override { return agent; }

    int graphIndex() const { return index; }
    WaypointManager* graph() const;
    const Vector3& target() const { return currentNodeTarget; }

private:
    int index = 0;
    Vector3 currentNodeTarget{0.0f};
};
