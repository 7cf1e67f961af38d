#pragma once
// Input for tests and the autoplay bot: the same events a keyboard, mouse, touch screen or
// gamepad would cause, queued on the engine's input module and turned into state by its next
// OnInput, exactly as device input is.
//
//   InputInjector in(engine);
//   in.PressKey(KeyCode::Space);
//   engine.Frame(dt);           // Input::GetKeyDown(KeyCode::Space) is true in this frame
//
// Positions are screen pixels with the origin at the bottom-left (see Screen).

#include "platform/core/Math.h"
#include "platform/input/Input.h"

class Engine;
class InputModule;

class InputInjector {
public:
    // Feeds `engine`'s input module (AddInputModules); on an engine without one every call
    // logs that and does nothing.
    explicit InputInjector(Engine& engine);
    // The current engine.
    InputInjector();

    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    // Press and release: down (and held) in the next frame, released in the one after.
    void TapKey(KeyCode key);

    // The gamepad's left stick, each axis -1..1, y up (before the dead zone).
    void SetStick(float x, float y);
    // The right stick, likewise.
    void SetRightStick(float x, float y);

    void MoveMouse(Vector2 position);
    // Buttons: 0 left, 1 right, 2 middle.
    void MouseButton(int button, bool down);
    // Moves the mouse to `position` and taps the button there.
    void Click(Vector2 position, int button = 0);

    // `fingerId` >= 0, as the game will see it in Touch::fingerId.
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId, Vector2 position);
    // The system took the finger away (a call came in): the touch ends as Canceled.
    void TouchCancel(int fingerId);

    // The window lost focus: held keys are released, touches cancelled, the stick centred.
    void LoseFocus();

private:
    InputModule* Module() const;

    Engine* m_engine;
};
