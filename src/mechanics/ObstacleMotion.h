#pragma once
// Moves and turns an obstacle from frame code. An obstacle with a kinematic body goes through
// the physics step (MovePosition, MoveRotation), so it sweeps into characters with its true
// speed: they are shoved aside, can ride on it, and the contact carries the obstacle's
// velocity that the ragdoll weighs. Any other obstacle is simply placed.
//
// Frames and physics steps do not line up (60 frames against 50 steps a second), so several
// frames may move the body before the next step: the move still waiting is where the obstacle
// is, and each frame adds to it.

#include "platform/core/Math.h"

class Rigidbody;
class Transform;

class ObstacleMotion {
public:
    // Looks up the body on the transform's object (none: the object is placed directly).
    void Bind(Transform& transform);

    // Where the obstacle is, counting a move that the physics step has not made yet.
    Vector3 Position() const;
    void Translate(const Vector3& worldDelta);
    // Gives the obstacle this world rotation (a kinematic body turns there over the next
    // step; the latest request of the frames before a step wins).
    void TurnTo(const Quaternion& worldRotation);

private:
    bool ThroughPhysics() const;

    Transform* m_transform = nullptr;
    Rigidbody* m_body = nullptr;
    // The last requested body position, and the physics step count when it was requested.
    Vector3 m_target{0.0f};
    long long m_requestedAtStep = -1;
};
