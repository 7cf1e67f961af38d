/*
 * Advances one path position per frame of play and derives each child's place from it. OnEnable
 * arms m_jump, and the first placement that has a path and children uses it and clears it.
 */
#include "mechanics/PathFollower.h"

#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(PathFollower) {
    WOBBLE_FIELD(m_Path);
    WOBBLE_FIELD(m_PositionUnits);
    WOBBLE_FIELD(m_Speed);
    WOBBLE_FIELD(m_Position);
    WOBBLE_FIELD(offset);
    WOBBLE_METHOD(SetCartPosition);
}

void PathFollower::OnEnable() {
    m_jump = true;
}

void PathFollower::Update() {
    const GameManager* level = GameManager::manager;
    if (!level || !level->GameStart) return;
    SetCartPosition(m_Position + m_Speed * Time::DeltaTime());
}

void PathFollower::SetCartPosition(float distanceAlongPath) {
    if (!m_Path) return;
    Transform& self = transform();
    const size_t count = self.childCount();
    for (size_t i = 0; i < count; ++i) {
        // Computed from the parameter, so each pass stores the same value; being inside the loop,
        // it leaves m_Position alone when there are no children.
        m_Position = m_Path->StandardizeUnit(distanceAlongPath, m_PositionUnits);
        Vector3 position;
        Quaternion rotation;
        // With m_Position 10 and offset -2, the third child (i = 2) is evaluated at 6.
        m_Path->Evaluate(m_Position + offset * static_cast<float>(i), m_PositionUnits, position,
                         rotation);
        Place(self.GetChild(i), position, rotation);
    }
    // Cleared after the loop so that the whole train is put in place, and kept while there are no
    // children to place.
    if (count > 0) m_jump = false;
}

void PathFollower::Place(Transform& child, const Vector3& position,
                         const Quaternion& rotation) const {
    Rigidbody* body = child.gameObject().GetComponent<Rigidbody>();
    if (!m_jump && body && body->isKinematic && body->isActiveAndEnabled()) {
        body->MovePosition(position);
        body->MoveRotation(rotation);
    } else {
        child.SetPositionAndRotation(position, rotation);
    }
}
