#pragma once
// The autoplayed player's brain in the door dash. It follows a route of the level over the
// navigation mesh as the race pilot does, but while a row of doors lies ahead it runs for one
// door of that row of its own choosing, lines up before it and goes straight through. Like a person
// it picks from what it can see: a door someone burst through is open, a door that threw someone
// back (itself included) is solid, and the rest are a guess: the open door nearest its line if it
// saw one, else the nearest door not seen solid. What happened farther away than `sightRange` it
// has not seen.

#include <cstdint>
#include <vector>

#include "bots/PlayerPilot.h"
#include "platform/core/Math.h"

class DoorSight;
class NavMeshAgent;
class PlayerController;
class Transform;
class WaypointManager;

class DoorPilot : public PlayerPilot {
public:
    // The route; null takes the first graph of the level.
    WaypointManager* route = nullptr;
    // The rows of doors in running order; each row's local +z runs through its doors, and its
    // doors are the DoorSights on its descendants.
    std::vector<Transform*> rows;
    // Reach distance of a route node, world units, > 0.
    float reach = 3.0f;
    // How far it sees what happens at a door, world units, >= 0.
    float sightRange = 30.0f;
    // Extra distance an unknown door counts against an open one, world units, >= 0.
    float guessCost = 3.0f;

    void Start() override;
    void Update() override;
    // Put back at a checkpoint: heads for node i of its route from there.
    void Reset(int i);

    // The door it runs for, or null between rows.
    const Transform* door() const { return m_door; }

private:
    PlayerController* m_player = nullptr;
    NavMeshAgent* m_agent = nullptr;
    int m_index = 0;
    Vector3 m_target{0.0f};
    const Transform* m_door = nullptr;
    // The doors of the row ahead and their transforms, in reserved room. Searched again when
    // the row changes or the object trees were edited (a door burst, ended or deactivated).
    std::vector<DoorSight*> m_sights;
    std::vector<const Transform*> m_sightTransforms;
    const Transform* m_sightsRow = nullptr;
    uint64_t m_sightsEdits = 0;

    void AimAt(int index);
    // The first row not yet passed, or null past the last.
    Transform* RowAhead(const Vector3& position) const;
    // The row before `ahead` (the last row when `ahead` is null), or null.
    const Transform* RowPassed(const Transform* ahead) const;
    const Transform* Choose(Transform& row, const Vector3& position);
    void FindSights(Transform& row);
};
