#include "character/Joystick.h"

#include <glm/geometric.hpp>

#include "platform/scene/Reflect.h"
#include "platform/ui/RectTransform.h"

WOBBLE_ENUM(JoyStickDirection, {{"Horizontal", JoyStickDirection::Horizontal},
                                {"Vertical", JoyStickDirection::Vertical},
                                {"Both", JoyStickDirection::Both}});

WOBBLE_COMPONENT(Joystick) {
    WOBBLE_FIELD(JoystickDirection);
    WOBBLE_FIELD(Background);
    WOBBLE_FIELD(Handle);
    WOBBLE_FIELD(HandleLimit);
}

void Joystick::OnPointerDown(const PointerEventData& event) {
    OnDrag(event);
}

void Joystick::OnDrag(const PointerEventData& event) {
    if (!Background || !Handle) return;
    // The pad sits on a screen-overlay canvas, so its pivot is already a screen point. The
    // radius is measured on the screen too, so a scaled canvas keeps the finger's reach; the
    // knob is placed in the pad's own reference pixels.
    const Vector2 centre = Background->position();
    const Vector2 d = event.position - centre;
    const float r = Background->rect().width() * 0.5f;
    if (r <= 0.0f) return;
    if (glm::length(d) <= r)
        input = d / r;
    else
        input = Math::Normalize(d);
    if (JoystickDirection == JoyStickDirection::Horizontal) input.y = 0.0f;
    if (JoystickDirection == JoyStickDirection::Vertical) input.x = 0.0f;
    const float width = Background->localSize().x;
    Handle->anchoredPosition =
        Vector2(width * input.x * 0.5f * HandleLimit, width * input.y * 0.5f * HandleLimit);
}

void Joystick::OnPointerUp(const PointerEventData& /*event*/) {
    input = Vector2(0.0f);
    if (Handle) Handle->anchoredPosition = Vector2(0.0f);
}
