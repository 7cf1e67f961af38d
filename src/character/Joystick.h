#pragma once
// The on-screen joystick: a finger dragged over a round pad gives a two-axis value inside the
// unit circle, growing with the finger's distance from the pad's centre up to the rim, and
// the knob follows the finger. The value stays until the finger lifts.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"

class RectTransform;

// Stored as int in scene data.
enum class JoyStickDirection : int32_t { Horizontal = 0, Vertical = 1, Both = 2 };

class Joystick : public Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler {
public:
    // Which axes the joystick reports; the other one reads 0.
    JoyStickDirection JoystickDirection = JoyStickDirection::Both;
    // The pad; half its width is the joystick's radius. Required.
    RectTransform* Background = nullptr;
    // The knob, a child of the pad, placed by its anchored position. Required.
    RectTransform* Handle = nullptr;
    // How far the knob travels, as a share of the pad's radius, >= 0.
    float HandleLimit = 1.0f;

    // The current value: x right, y up, each -1..1, length at most 1.
    float Horizontal() const { return input.x; }
    float Vertical() const { return input.y; }
    Vector2 Value() const { return input; }

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

private:
    Vector2 input{0.0f};
};
