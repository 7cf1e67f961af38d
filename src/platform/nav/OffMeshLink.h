#pragma once
// A jump or drop that the walkable mesh does not cover: a connection from a start point to
// an end point (and back when biDirectional), baked into the mesh with the scene. Agents
// plan through it; an agent that reaches its start is "on the link" until it reaches the
// far end or is told the crossing is done (NavMeshAgent::CompleteOffMeshLink).
//
// Deactivating a link takes it out of every agent's planning at once (agents that were
// going to use it plan again); one already crossing finishes its crossing. Links added or
// moved after the bake are not in the mesh.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Transform;

class OffMeshLink : public Component {
public:
    // Where the link starts and ends. A null transform means the point below, in this
    // object's local space.
    Transform* startTransform = nullptr;
    Transform* endTransform = nullptr;
    Vector3 startPoint{0.0f, 0.0f, 0.0f};
    Vector3 endPoint{0.0f, 0.0f, 1.0f};
    bool biDirectional = true;
    // Whether agents may use the link. Change it through SetActivated (a direct write is
    // noticed at the next frame).
    bool activated = true;
    // How far from each end point the mesh may be for the link to attach, world units, > 0.
    float radius = 0.5f;

    void SetActivated(bool on);
    // World positions of the two ends as the scene places them now.
    Vector3 startPosition() const;
    Vector3 endPosition() const;
    // Whether the bake attached the link to the mesh at both ends.
    bool connected() const;

    // A disabled link (or one on an inactive object) is closed like a deactivated one.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavModuleImpl;
    // 1-based index into the baked link list, 0 when not baked.
    int m_id = 0;
    // Whether the mesh lets agents use the link now.
    bool m_applied = true;
};
