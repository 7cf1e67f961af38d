#pragma once
// One thing a device did, in the engine's own terms. The SDL listener and InputInjector both
// turn what happened into these, so a test or the autoplay bot drives exactly the path a
// real keyboard, mouse, touch screen or gamepad drives. Platform-internal.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

struct InputEvent {
    enum class Kind : uint8_t {
        // A key, a mouse button (Mouse0..2) or a gamepad button (JoystickButton0..).
        KeyDown,
        KeyUp,
        // `position`: the mouse pointer, screen pixels, bottom-left origin.
        MouseMove,
        // `finger` >= 0; `position`: screen pixels, bottom-left origin.
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        // `position`: the gamepad's left stick, each axis -1..1, y up, before the dead zone.
        Stick,
        // The same for the right stick.
        RightStick,
        // The window lost focus: whatever is held will never see its release.
        FocusLost,
    };
    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;
    int finger = 0;
    Vector2 position{0.0f};
};
