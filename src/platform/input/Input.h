#pragma once
// What the player does with keyboard, mouse, touch screen and gamepad, as one input state
// per frame. Devices feed it through SDL in a window; tests and autoplay feed the same state
// through InputInjector, so game code cannot tell them apart.
//
// Screen positions have their origin at the bottom-left corner (see Screen).

#include <string_view>

#include "platform/core/Math.h"

enum class KeyCode {
    None,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Mouse0,
    Mouse1,
    Mouse2,
    // Gamepad buttons (SDL game controller layout: A bottom, B right, X left, Y top).
    JoystickButton0,
    JoystickButton1,
    JoystickButton2,
    JoystickButton3,
    JoystickStart,
    JoystickBack,
    JoystickLeftShoulder,
    JoystickRightShoulder,
    // The triggers count as held past half their travel.
    JoystickLeftTrigger,
    JoystickRightTrigger,
    JoystickDpadUp,
    JoystickDpadDown,
    JoystickDpadLeft,
    JoystickDpadRight,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    // Movement since the last frame, pixels.
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

namespace Input {

// "Horizontal" (left/right arrows, A/D, gamepad left stick x and d-pad) and "Vertical"
// (up/down arrows, W/S, left stick y and d-pad). Raw values are -1, 0 or 1 from keys; a
// stick gives its position past a small dead zone. Unknown names read 0.
float GetAxisRaw(std::string_view axis);
float GetAxis(std::string_view axis);
// The gamepad's sticks past their dead zone, each axis -1..1, y up (zero without a pad). The
// left stick also feeds "Horizontal" and "Vertical"; the right one turns the camera.
Vector2 GetLeftStick();
Vector2 GetRightStick();
// The keys that steer besides the arrows (which always do): the player's key map. By default
// A/D for "Horizontal" and S/W for "Vertical". KeyCode::None leaves only the arrows.
void SetAxisKeys(std::string_view axis, KeyCode negative, KeyCode positive);
// Held now / pressed this frame / released this frame. A press and its release within one
// frame (a quick tap) count as held for that frame and released in the next, so every press
// is seen. Mouse buttons are also the keys Mouse0..2, gamepad buttons JoystickButton0...
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
// Any key, mouse button or gamepad button held now / pressed this frame.
bool anyKey();
bool anyKeyDown();
// Buttons: 0 left, 1 right, 2 middle.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
// Screen pixels, bottom-left origin: (0, 0) is the bottom-left pixel, (width - 1,
// height - 1) the top-right one.
Vector2 mousePosition();
// Touches of this frame, in the order the fingers went down. A touch is Began in its first
// frame, then Moved or Stationary; one that ended or was cancelled is listed for the one
// frame of its end. Finger ids are small numbers from 0, the lowest one free when the finger
// went down. An index outside [0, touchCount()) logs an error and reads as a cancelled touch.
int touchCount();
Touch GetTouch(int index);
// On desktop the left mouse button also acts as a touch (finger id -1); on by default.
bool simulateTouchWithMouse();
void SetSimulateTouchWithMouse(bool on);

}  // namespace Input
