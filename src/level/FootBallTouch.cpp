/*
 * Collisions record the last character to touch the ball, each physics step trims its speed, and
 * enabling and disabling keep it on the engine's live list, while destruction also makes the
 * chasers forget it.
 */
#include "level/FootBallTouch.h"

#include <vector>

#include "level/BallChaser.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(FootBallTouch) {
    WOBBLE_STATE(lastTouch);
    WOBBLE_STATE(kicks);
    WOBBLE_FIELD(maxSpeed);
}

void FootBallTouch::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    // Contacts with objects of other tags leave the last character recorded.
    if (other->CompareTag("Player") || other->CompareTag("Enemy")) lastTouch = other;
}

void FootBallTouch::Start() {
    m_body = GetComponent<Rigidbody>();
}

void FootBallTouch::FixedUpdate() {
    if (!m_body || maxSpeed <= 0.0f) return;
    const Vector3 v = m_body->velocity();
    const float speed = Math::Magnitude(v);
    // Scaling the whole vector keeps the direction: at speed 30 with a top speed of 24, v is
    // multiplied by 0.8.
    if (speed > maxSpeed) m_body->SetVelocity(v * (maxSpeed / speed));
}

void FootBallTouch::OnEnable() {
    gameObject().engine()->Live<FootBallTouch>().push_back(this);
}

void FootBallTouch::OnDisable() {
    std::erase(gameObject().engine()->Live<FootBallTouch>(), this);
}

void FootBallTouch::OnDestroy() {
    // Erasing a pointer that OnDisable already removed does nothing, so both may run.
    std::erase(gameObject().engine()->Live<FootBallTouch>(), this);
    std::vector<BallChaser*> brains;
    Engine::Current().FindObjectsOfType(brains, true);
    for (BallChaser* b : brains) b->ForgetBall(&transform());
}

FootBallTouch* FootBallTouch::Of(const GameObject& ball) {
    return ball.GetComponent<FootBallTouch>();
}
