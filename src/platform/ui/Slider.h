#pragma once
// A slider: a value between minValue and maxValue set by pressing or dragging along the
// track (the fill's or the handle's parent element). The fill grows from the low end to the
// value; the handle sits at the value.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiCall.h"
#include "platform/ui/UiDirection.h"

class RectTransform;

// How the track's length maps to the value. Linear: evenly. Loudness: the value is a level in
// dB and the track follows how loud it sounds (gain = position squared, maxValue at the far
// end), so the lower half of a volume slider is quiet rather than silent; the very start is
// minValue (silence for a mixer level).
enum class SliderResponse { Linear, Loudness };

class Slider : public Component, public IPointerDownHandler, public IDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    // minValue..maxValue, clamped.
    float value = 0.0f;
    // Rounds the value to whole numbers (a count, a level number).
    bool wholeNumbers = false;
    UiDirection direction = UiDirection::LeftToRight;
    SliderResponse response = SliderResponse::Linear;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    bool interactable = true;
    // Called with the new value whenever it changes (a volume slider binds a method
    // taking a float).
    std::vector<UiValueCall> onValueChanged;

    void SetValue(float v);
    // Where the value sits along the track, 0..1 (the share of the range, for Linear).
    float normalizedValue() const;
    // The value at a place along the track, 0..1.
    float ValueAt(float position) const;
    void AddListener(std::function<void(float)> listener);
    void RemoveAllListeners();
    // Places the fill and the handle for the current value.
    void UpdateVisuals();

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;

private:
    float Clamped(float v) const;
    void SetFromPointer(const Vector2& screenPoint);

    std::vector<std::function<void(float)>> m_listeners;
};
