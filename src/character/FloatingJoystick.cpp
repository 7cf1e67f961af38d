/*
 * Lends the on-screen joystick to a thumb that lands in the zone. A press stores the pad's place,
 * centres the pad under the thumb and passes the event on; drags and the release follow only for
 * that same pointer, and release or disabling puts the pad back.
 */
#include "character/FloatingJoystick.h"

#include "character/Joystick.h"
#include "platform/core/Screen.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/RectTransform.h"

WOBBLE_COMPONENT(FloatingJoystick) {
    WOBBLE_FIELD(joystick);
    WOBBLE_FIELD(zone);
    WOBBLE_STATE(on);
}

bool FloatingJoystick::Claims(const Vector2& p) const {
    if (!on || !joystick) return false;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    return p.x >= zone.x * w && p.x <= zone.z * w && p.y >= zone.y * h && p.y <= zone.w * h;
}

void FloatingJoystick::OnPointerDown(const PointerEventData& event) {
    // A second thumb is refused while one holds, which also keeps m_home from being overwritten
    // with the moved position.
    if (m_holding || !Claims(event.position) || !joystick->Background) return;
    RectTransform& pad = *joystick->Background;
    m_home = pad.anchoredPosition;
    m_holding = true;
    m_pointer = event.pointerId;
    // The pad's centre moves under the thumb: screen pixels back to the canvas's reference
    // pixels.
    const float scale = pad.scaleFactor() > 0.0f ? pad.scaleFactor() : 1.0f;
    // At a scale of 2, a thumb 100 pixels right of the centre moves the pad by 50.
    pad.anchoredPosition += (event.position - pad.rect().center()) / scale;
    joystick->OnPointerDown(event);
}

void FloatingJoystick::OnDrag(const PointerEventData& event) {
    if (m_holding && event.pointerId == m_pointer) joystick->OnDrag(event);
}

void FloatingJoystick::OnPointerUp(const PointerEventData& event) {
    if (!m_holding || event.pointerId != m_pointer) return;
    joystick->OnPointerUp(event);
    GoHome();
}

void FloatingJoystick::OnDisable() {
    // The thumb's release will not reach a switched-off pad (the controls hide at game over).
    if (m_holding && joystick) joystick->OnPointerUp(PointerEventData{});
    GoHome();
}

void FloatingJoystick::GoHome() {
    // Without a hold m_home may be stale, so the pad is left alone.
    if (m_holding && joystick && joystick->Background)
        joystick->Background->anchoredPosition = m_home;
    m_holding = false;
}
