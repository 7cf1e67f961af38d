#pragma once
// A scrollbar: a handle sliding along a track, its position the value 0..1 and its length
// the share `size` of the track. Dragging the handle moves the value; pressing the track
// away from the handle jumps the handle there. The track is the handle's parent element.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiCall.h"
#include "platform/ui/UiDirection.h"

class RectTransform;

class Scrollbar : public Component, public IPointerDownHandler, public IDragHandler {
public:
    // 0..1, clamped.
    float value = 0.0f;
    // The handle's share of the track, 0..1.
    float size = 0.2f;
    UiDirection direction = UiDirection::LeftToRight;
    RectTransform* handleRect = nullptr;
    bool interactable = true;
    // Called with the new value whenever it changes.
    std::vector<UiValueCall> onValueChanged;

    // Sets the value (clamped to 0..1) and tells the listeners if it changed.
    void SetValue(float v);
    void AddListener(std::function<void(float)> listener);
    void RemoveAllListeners();
    // Places the handle for the current value and size (the UI module calls it before it
    // lays out the handle).
    void UpdateVisuals();

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;

private:
    float ValueAt(const Vector2& screenPoint) const;

    std::vector<std::function<void(float)>> m_listeners;
    // Pointer offset from the handle's centre along the axis at the press, pixels.
    float m_grabOffset = 0.0f;
};
