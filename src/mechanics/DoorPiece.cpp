/*
 * Turns the first touch by a character into one burst of the whole door: the contact gives a
 * horizontal direction, which goes to the Burst of each piece under the same parent. A piece flies
 * once, guarded by m_burst, and tells the parent's DoorSwitch that the door has been seen open.
 */
#include "mechanics/DoorPiece.h"

#include "mechanics/DoorSwitch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(DoorPiece) {
    WOBBLE_FIELD(kick);
    WOBBLE_FIELD(lift);
    WOBBLE_FIELD(spin);
}

void DoorPiece::OnCollisionEnter(const Collision& collision) {
    if (m_burst || !collision.gameObject || collision.contactCount == 0) return;
    const GameObject& who = *collision.gameObject;
    if (!who.CompareTag("Player") && !who.CompareTag("Enemy")) return;
    const Rigidbody* body = GetComponent<Rigidbody>();
    // A solid door's pieces stand still whatever runs into them.
    if (!body || body->isKinematic) return;
    // The normal points from the character into the piece: the way the door is knocked.
    Vector3 away = collision.contacts[0].normal;
    // The height is dropped before normalizing so that kick sets the whole sideways speed and lift
    // alone the upward one.
    away.y = 0.0f;
    away = Math::Normalize(away);
    GameObject* door = gameObject().parent();
    if (!door) {
        Burst(away);
        return;
    }
    // This piece is among its parent's children, so it bursts here too.
    for (const auto& child : door->children())
        if (DoorPiece* piece = child->GetComponent<DoorPiece>()) piece->Burst(away);
}

void DoorPiece::Burst(const Vector3& away) {
    Rigidbody* body = GetComponent<Rigidbody>();
    if (m_burst || !body || body->isKinematic) return;
    m_burst = true;
    if (GameObject* door = gameObject().parent())
        if (DoorSwitch* sw = door->GetComponent<DoorSwitch>()) sw->Burst();
    body->SetUseGravity(true);
    // VelocityChange ignores mass, so with the defaults light and heavy pieces alike gain 5
    // units/s sideways and 2.5 upward.
    body->AddForce(away * kick + Vector3(0.0f, lift, 0.0f), ForceMode::VelocityChange);
    body->AddTorque(Math::Normalize(Random::InsideUnitSphere()) * spin, ForceMode::VelocityChange);
}
