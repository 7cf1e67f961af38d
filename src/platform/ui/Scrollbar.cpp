/*
 * Maps a 0..1 value onto the anchors of a handle, and pointer positions back onto the value. A
 * press records where the handle was grabbed, and the drags that follow reuse that offset. Both go
 * through ValueAt and then SetValue, which clamps, moves the handle and notifies.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/RectTransform.h"

WOBBLE_ENUM(UiDirection, {{"LeftToRight", UiDirection::LeftToRight},
                          {"RightToLeft", UiDirection::RightToLeft},
                          {"BottomToTop", UiDirection::BottomToTop},
                          {"TopToBottom", UiDirection::TopToBottom}});

WOBBLE_COMPONENT(Scrollbar) {
    WOBBLE_FIELD(value);
    WOBBLE_FIELD(size);
    WOBBLE_FIELD(direction);
    WOBBLE_FIELD(handleRect);
    WOBBLE_FIELD(interactable);
    WOBBLE_FIELD(onValueChanged);
    WOBBLE_METHOD(SetValue);
}

void Scrollbar::SetValue(float v) {
    const float before = value;
    value = std::clamp(v, 0.0f, 1.0f);
    UpdateVisuals();
    // Compared after clamping, so dragging on past the end of the track does not notify again. The
    // handle has already moved when the listeners run.
    if (value == before) return;
    NotifyValueChanged(onValueChanged, m_listeners, value);
}

void Scrollbar::AddListener(std::function<void(float)> listener) {
    if (listener) m_listeners.push_back(std::move(listener));
}

void Scrollbar::RemoveAllListeners() {
    m_listeners.clear();
}

void Scrollbar::UpdateVisuals() {
    value = std::clamp(value, 0.0f, 1.0f);
    size = std::clamp(size, 0.0f, 1.0f);
    if (!handleRect) return;
    const int axis = ui_detail::AxisOf(direction);
    const float n = ui_detail::Reversed(direction) ? 1.0f - value : value;
    // The handle's low edge covers only the track it leaves free: value 0.5 and size 0.2 give
    // anchors 0.4..0.6, value 1 gives 0.8..1.
    const float start = n * (1.0f - size);
    handleRect->anchorMin[axis] = start;
    handleRect->anchorMax[axis] = start + size;
    handleRect->anchorMin[1 - axis] = 0.0f;
    handleRect->anchorMax[1 - axis] = 1.0f;
}

float Scrollbar::ValueAt(const Vector2& p) const {
    if (!handleRect) return value;
    const int axis = ui_detail::AxisOf(direction);
    const UiRect track = handleRect->parentRect();
    const float length = track.size()[axis];
    const float handle = length * size;
    const float travel = length - handle;
    // A handle as long as the track has nowhere to go, so the value stays and the division below
    // never sees zero.
    if (travel <= 0.0f) return value;
    const float centre = p[axis] - m_grabOffset;
    // Inverse of UpdateVisuals: track from 100, length 400, size 0.2 make the handle 80 and the
    // travel 320, so a centre at 300 gives (300 - 100 - 40) / 320 = 0.5.
    const float n = std::clamp((centre - track.min[axis] - handle * 0.5f) / travel, 0.0f, 1.0f);
    return ui_detail::Reversed(direction) ? 1.0f - n : n;
}

void Scrollbar::OnPointerDown(const PointerEventData& event) {
    if (!interactable || !handleRect) return;
    const int axis = ui_detail::AxisOf(direction);
    // `value` and `size` are public and may have been set directly; the handle must be in its
    // current place before the hit test.
    UpdateVisuals();
    const UiRect h = handleRect->rect();
    // Held by the handle: it keeps its place under the finger. Pressed on the track: the
    // handle's centre comes to the finger.
    m_grabOffset = h.Contains(event.position) ? event.position[axis] - h.center()[axis] : 0.0f;
    SetValue(ValueAt(event.position));
}

void Scrollbar::OnDrag(const PointerEventData& event) {
    if (!interactable) return;
    SetValue(ValueAt(event.position));
}
