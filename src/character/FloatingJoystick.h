#pragma once
// The floating joystick (a setting), on the camera pad: a thumb that lands in the zone (the
// lower left of the screen by default) brings the on-screen joystick to it, centred under
// the thumb, so the player need not find the pad first. The drag then steers exactly as on
// the joystick itself, and when the thumb lifts the pad goes back to its usual place. The
// camera pad leaves such a thumb alone; while the setting is off the zone takes nothing and
// touches there turn the camera as before.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"

class Joystick;

class FloatingJoystick : public Component,
                         public IPointerDownHandler,
                         public IDragHandler,
                         public IPointerUpHandler {
public:
    // The joystick it moves and feeds. Required.
    Joystick* joystick = nullptr;
    // The zone, fractions of the screen: (left, bottom, right, top), each 0..1.
    Vector4 zone{0.0f, 0.0f, 0.5f, 0.7f};
    // The setting: the joystick floats.
    bool on = false;

    // Whether a pointer that went down at `screenPoint` belongs to the floating joystick.
    bool Claims(const Vector2& screenPoint) const;

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnDisable() override;

    // Whether a thumb holds the joystick through the zone.
    bool holding() const { return m_holding; }

private:
    void GoHome();

    bool m_holding = false;
    int m_pointer = 0;
    // The pad's own anchored position, reference pixels, while it is moved.
    Vector2 m_home{0.0f};
};
