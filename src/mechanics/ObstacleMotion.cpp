/*
 * Remembers the last requested body position together with the physics step count, so moves
 * requested between two steps add up. Bind must run first, as the other methods use the transform
 * it stores.
 */
#include "mechanics/ObstacleMotion.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace {

long long PhysicsSteps() {
    return Engine::Current().clock().fixedSteps;
}

}  // namespace

void ObstacleMotion::Bind(Transform& transform) {
    m_transform = &transform;
    m_body = transform.gameObject().GetComponent<Rigidbody>();
    m_requestedAtStep = -1;
}

// Evaluated on each call, so a body that stops being kinematic or active falls back to direct
// placement.
bool ObstacleMotion::ThroughPhysics() const {
    return m_body && !m_body->destroyed() && m_body->isKinematic && m_body->isActiveAndEnabled();
}

Vector3 ObstacleMotion::Position() const {
    // The transform lags until the step runs. From x = 1, two moves of 0.05 within one step
    // request 1.05 and then 1.10; read from the transform, the second would request 1.05 again.
    if (m_requestedAtStep >= 0 && m_requestedAtStep == PhysicsSteps() && ThroughPhysics())
        return m_target;
    return m_transform->position();
}

void ObstacleMotion::Translate(const Vector3& worldDelta) {
    const Vector3 p = Position() + worldDelta;
    if (ThroughPhysics()) {
        m_body->MovePosition(p);
        m_target = p;
        m_requestedAtStep = PhysicsSteps();
    } else {
        m_transform->SetPosition(p);
        m_requestedAtStep = -1;
    }
}

void ObstacleMotion::TurnTo(const Quaternion& worldRotation) {
    if (ThroughPhysics())
        m_body->MoveRotation(worldRotation);
    else
        m_transform->SetRotation(worldRotation);
}
