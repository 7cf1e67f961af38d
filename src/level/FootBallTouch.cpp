#include "level/FootBallTouch.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(FootBallTouch) {
    WOBBLE_STATE(lastTouch);
    WOBBLE_STATE(kicks);
}

void FootBallTouch::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    if (other->CompareTag("Player") || other->CompareTag("Enemy")) lastTouch = other;
}

FootBallTouch* FootBallTouch::Of(const GameObject& ball) {
    return ball.GetComponent<FootBallTouch>();
}
