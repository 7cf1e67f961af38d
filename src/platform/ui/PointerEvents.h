#pragma once
// Pointer events of the user interface. Each frame the UI module reads the touches (and the
// mouse as a touch) and sends, for every pointer:
//   down  to the topmost raycast target under it, or the nearest ancestor of it that has
//         a down handler;
//   drag  (when it moved) to the nearest drag handler from what it first hit, upward;
//   up    to the object that got the down, wherever the pointer is by then.
// Every component of the receiving object that implements the interface gets the call.
// Several pointers are tracked at once (a joystick under one thumb, the camera pad under
// the other).

#include "platform/core/Math.h"

class GameObject;

struct PointerEventData {
    // The touch's finger id; -1 for the mouse.
    int pointerId = -1;
    // Screen pixels, bottom-left origin.
    Vector2 position{0.0f};
    // Movement since the last event of this pointer, pixels.
    Vector2 delta{0.0f};
    // Where the pointer went down, pixels.
    Vector2 pressPosition{0.0f};
    // The object that received the down (null before it).
    GameObject* pointerPress = nullptr;
    // The raycast target under the pointer now (null over no UI).
    GameObject* hovered = nullptr;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& event) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

namespace EventSystem {
// Whether the pointer (-1 the mouse, else a finger id) is over a raycast target of an
// enabled canvas this frame; false without a UI module.
bool IsPointerOverUi(int pointerId = -1);
}  // namespace EventSystem
