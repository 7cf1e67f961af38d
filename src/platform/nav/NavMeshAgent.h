#pragma once
// A path planner on the navigation mesh. In this game the agent does not walk the character:
// bots move their characters by physics and put the agent back on the character every
// frame. At the start of each frame the agent follows its transform: it snaps to the mesh
// near it (within 2 * radius across and height up or down), slides its path along, and plans
// again only when it must (the path became invalid, an obstacle or link changed, or the
// transform jumped somewhere the path cannot follow).
//
// Setting a destination that is within replanDistance of the one last searched for only
// moves the end of the current path; a farther one runs a new search. Setting the one
// already set (bots do, every frame) does nothing at all. The path's corners are remade
// when the path changes; a step along it pulls them afresh only up to the first corner.
//
// With updatePosition the agent also steps itself along its path after Update (speed,
// acceleration, stoppingDistance) and writes its transform, turning it too with
// updateRotation. An agent whose object carries a Rigidbody, dynamic or kinematic, never
// moves it: the body (or whoever drives a kinematic one) owns the pose, and the agent only
// follows the object.
//
// Off the mesh (no mesh within reach, or no mesh baked): isOnNavMesh() is false, the agent
// has no path, no corners, remainingDistance() is 0 and SetDestination returns false.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class OffMeshLink;
struct NavAgentState;

enum class NavMeshPathStatus {
    // The path reaches the destination.
    Complete = 0,
    // The destination cannot be reached; the path ends at the reachable point nearest it.
    Partial = 1,
    // No path.
    Invalid = 2,
};

class NavMeshAgent : public Component {
public:
    // Most corners a path reports (the agent's own position included).
    static constexpr int kMaxCorners = 64;

    NavMeshAgent();
    ~NavMeshAgent() override;

    // Step the agent's object along the path after Update (objects without a Rigidbody only).
    bool updatePosition = true;
    // Turn the object to face its step (with updatePosition).
    bool updateRotation = true;
    // World units, > 0: how close to the mesh the agent must be, and how near a link's start
    // counts as reaching it.
    float radius = 0.5f;
    // World units, > 0: how far above or below the mesh the agent still counts as on it.
    float height = 2.0f;
    // Top speed of the agent's own step, world units per second (updatePosition only).
    float speed = 3.5f;
    // World units per second squared, > 0 (updatePosition only).
    float acceleration = 8.0f;
    // World units, >= 0: the own step stops this far from the destination. Bots compare it
    // with remainingDistance() themselves.
    float stoppingDistance = 0.0f;
    // World units, >= 0: a destination this close to the last searched one adjusts the path
    // instead of searching again.
    float replanDistance = 0.5f;

    bool isOnNavMesh() const;
    // Between reaching a link's start and completing it.
    bool isOnOffMeshLink() const;
    // Ends the crossing: the agent goes on from where its transform is now.
    void CompleteOffMeshLink();
    // The link being crossed, or null.
    OffMeshLink* currentOffMeshLink() const;
    // The next link the path goes through (the one being crossed while on a link), or null.
    OffMeshLink* nextOffMeshLink() const;
    // The corner where the next link starts, -1 when no corner is one.
    int nextOffMeshLinkCorner() const;

    // Plans to the mesh point nearest `target`. False when the agent is off the mesh or no
    // mesh is near the target; true otherwise, also when the path is only partial.
    bool SetDestination(const Vector3& target);
    void ResetPath();
    bool hasPath() const;
    NavMeshPathStatus pathStatus() const;
    // Where the path ends (the mesh point nearest the requested destination).
    Vector3 destination() const;
    // Along the path's corners, from the agent to the path's end; 0 without a path. A path of
    // more than kMaxCorners corners adds the straight distance from the last one to the end.
    float remainingDistance() const;
    // The path's corners, the first being where the agent is (on the mesh, or its transform
    // while it crosses a link); the last is the path's end. Clears `out`; returns the count.
    int GetCorners(std::vector<Vector3>& out) const;
    std::span<const Vector3> corners() const;
    // The agent's position on the mesh.
    Vector3 nextPosition() const;
    // Moves the agent and its transform to the mesh point nearest `position` and drops its
    // path. False (nothing moves) when no mesh is near.
    bool Warp(const Vector3& position);

    // Full path searches this agent has run.
    long long fullSearches() const;
    // Corner passes over the whole path this agent has run. Asking again for the destination
    // the path leads to runs none; a step along the path runs one only when the path's first
    // corner changes (or the path itself does).
    long long cornerPasses() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavModuleImpl;
    std::unique_ptr<NavAgentState> m_state;
};
