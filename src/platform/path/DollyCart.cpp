/*
 * Advances a position along a path by speed times delta time and writes the resulting pose to the
 * object's transform. Update and FixedUpdate both lead to Advance, and m_UpdateMethod lets one of
 * them through. SetCartPosition does the placing, so a script call and normal travel obey the same
 * checks.
 */
#include "platform/path/DollyCart.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"

WOBBLE_ENUM(CartUpdateMethod,
            {{"Update", CartUpdateMethod::Update}, {"FixedUpdate", CartUpdateMethod::FixedUpdate}});

WOBBLE_COMPONENT(DollyCart) {
    WOBBLE_FIELD(m_Path);
    WOBBLE_FIELD(m_Speed);
    WOBBLE_FIELD(m_PositionUnits);
    WOBBLE_FIELD(m_Position);
    WOBBLE_FIELD(m_UpdateMethod);
    WOBBLE_METHOD(SetCartPosition);
}

void DollyCart::FixedUpdate() {
    if (m_UpdateMethod == CartUpdateMethod::FixedUpdate) Advance();
}

void DollyCart::Update() {
    if (m_UpdateMethod == CartUpdateMethod::Update) Advance();
}

void DollyCart::Advance() {
    SetCartPosition(m_Position + m_Speed * Time::DeltaTime());
}

bool DollyCart::CanRide() {
    if (m_Path && !m_Path->transform().IsChildOf(transform())) return true;
    // m_reported is not cleared here, so a second reason for standing still stays silent.
    if (!m_reported) {
        m_reported = true;
        Log::Warn(m_Path ? "DollyCart on '" + gameObject().Path() + "' carries its own path '" +
                               m_Path->gameObject().Path() +
                               "' (on the cart's object or below it); it stays where it is"
                         : "DollyCart on '" + gameObject().Path() +
                               "' has no path (m_Path); it stays where it is");
    }
    return false;
}

void DollyCart::SetCartPosition(float distanceAlongPath) {
    if (!CanRide()) return;
    // Storing the standardised value keeps m_Position bounded: on a looped path of length 10, 10.5
    // becomes 0.5; on an open one it becomes 10.
    m_Position = m_Path->StandardizeUnit(distanceAlongPath, m_PositionUnits);
    Vector3 position;
    Quaternion rotation;
    m_Path->Evaluate(m_Position, m_PositionUnits, position, rotation);
    transform().SetPositionAndRotation(position, rotation);
}
