/*
 * Turns a press or drag into a value, and the value back into anchors for the fill and handle.
 * Pointer input goes through SetFromPointer and ValueAt to SetValue, which clamps, moves the parts
 * and then notifies. UpdateVisuals goes the other way through normalizedValue, so the curves there
 * and in ValueAt must stay inverses of each other.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/RectTransform.h"

WOBBLE_ENUM(SliderResponse,
            {{"Linear", SliderResponse::Linear}, {"Loudness", SliderResponse::Loudness}});

namespace {
// Loudness: gain = position^2, so dB = 40 log10(position) below the top of the range.
constexpr float kLoudnessDbPerDecade = 40.0f;
}  // namespace

WOBBLE_COMPONENT(Slider) {
    WOBBLE_FIELD(minValue);
    WOBBLE_FIELD(maxValue);
    WOBBLE_FIELD(value);
    WOBBLE_FIELD(wholeNumbers);
    WOBBLE_FIELD(direction);
    WOBBLE_FIELD(response);
    WOBBLE_FIELD(fillRect);
    WOBBLE_FIELD(handleRect);
    WOBBLE_FIELD(interactable);
    WOBBLE_FIELD(onValueChanged);
    WOBBLE_METHOD(SetValue);
}

float Slider::Clamped(float v) const {
    // std::clamp needs lo <= hi, and minValue may be the larger of the two.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    if (span == 0.0f) return 0.0f;
    // With a range of -80..0, the value -40 sits at 10^(-40/40) = 0.1. The power never reaches 0,
    // so minValue is pinned there by hand.
    if (response == SliderResponse::Loudness && span > 0.0f) {
        if (value <= minValue) return 0.0f;
        return std::clamp(std::pow(10.0f, (value - maxValue) / kLoudnessDbPerDecade), 0.0f, 1.0f);
    }
    // A descending range works too, as the signs cancel: 7 in 10..0 gives -3 / -10 = 0.3.
    return std::clamp((value - minValue) / span, 0.0f, 1.0f);
}

float Slider::ValueAt(float position) const {
    const float n = std::clamp(position, 0.0f, 1.0f);
    if (response == SliderResponse::Loudness && maxValue > minValue) {
        // log10(0) is minus infinity, so the start is answered directly. Halfway along a range
        // ending at 0 gives about -12.
        if (n <= 0.0f) return minValue;
        return Clamped(maxValue + kLoudnessDbPerDecade * std::log10(n));
    }
    return minValue + (maxValue - minValue) * n;
}

void Slider::SetValue(float v) {
    const float before = value;
    value = Clamped(v);
    UpdateVisuals();
    if (value == before) return;
    NotifyValueChanged(onValueChanged, m_listeners, value);
}

void Slider::AddListener(std::function<void(float)> listener) {
    if (listener) m_listeners.push_back(std::move(listener));
}

void Slider::RemoveAllListeners() {
    m_listeners.clear();
}

void Slider::UpdateVisuals() {
    // The public field can be written directly, so it is brought into range here, without
    // notifying anyone.
    value = Clamped(value);
    const int axis = ui_detail::AxisOf(direction);
    const bool reversed = ui_detail::Reversed(direction);
    const float n = normalizedValue();
    if (fillRect) {
        // Reversed, the fill hangs from the far end: n = 0.3 covers 0.7..1.
        fillRect->anchorMin[axis] = reversed ? 1.0f - n : 0.0f;
        fillRect->anchorMax[axis] = reversed ? 1.0f : n;
        fillRect->anchorMin[1 - axis] = 0.0f;
        fillRect->anchorMax[1 - axis] = 1.0f;
    }
    if (handleRect) {
        const float at = reversed ? 1.0f - n : n;
        handleRect->anchorMin[axis] = at;
        handleRect->anchorMax[axis] = at;
        handleRect->anchorMin[1 - axis] = 0.0f;
        handleRect->anchorMax[1 - axis] = 1.0f;
    }
}

void Slider::SetFromPointer(const Vector2& p) {
    // The parent is measured because the part itself moves with the value.
    const RectTransform* part = handleRect ? handleRect : fillRect;
    UiRect track;
    if (part) {
        track = part->parentRect();
    } else if (const auto* own = GetComponent<RectTransform>()) {
        track = own->rect();
    } else {
        return;
    }
    const int axis = ui_detail::AxisOf(direction);
    const float length = track.size()[axis];
    if (length <= 0.0f) return;
    float n = std::clamp((p[axis] - track.min[axis]) / length, 0.0f, 1.0f);
    if (ui_detail::Reversed(direction)) n = 1.0f - n;
    SetValue(ValueAt(n));
}

void Slider::OnPointerDown(const PointerEventData& event) {
    if (interactable) SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEventData& event) {
    if (interactable) SetFromPointer(event.position);
}
