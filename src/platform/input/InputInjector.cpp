/*
 * Turns scripted input calls into InputEvent records and queues them on the engine's InputModule.
 * A call changes no input state by itself: the module applies the queue, in the order of the
 * calls, at its next OnInput. Each call looks the module up through Module() and passes it to
 * Send, which fills in the one event.
 */
#include "platform/input/InputInjector.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputModule.h"

namespace {

// A null module is dropped silently because Module() has already logged the warning.
void Send(InputModule* m, InputEvent::Kind kind, KeyCode key = KeyCode::None, int finger = 0,
          Vector2 position = Vector2(0.0f)) {
    if (!m) return;
    InputEvent e;
    e.kind = kind;
    e.key = key;
    e.finger = finger;
    e.position = position;
    m->Queue(e);
}

KeyCode MouseKey(int button) {
    if (button == 0) return KeyCode::Mouse0;
    if (button == 1) return KeyCode::Mouse1;
    if (button == 2) return KeyCode::Mouse2;
    return KeyCode::None;
}

}  // namespace

InputInjector::InputInjector(Engine& engine) : m_engine(&engine) {}
// Binds to the engine that is current now; a later change of the current engine does not redirect
// this injector.
InputInjector::InputInjector() : m_engine(&Engine::Current()) {}

InputModule* InputInjector::Module() const {
    // Looked up per call, so an injector made before the module was added still reaches it.
    InputModule* m = m_engine->Module<InputModule>();
    if (!m) Log::Warn("InputInjector: the engine has no input module (AddInputModules)");
    return m;
}

void InputInjector::PressKey(KeyCode key) {
    Send(Module(), InputEvent::Kind::KeyDown, key);
}

void InputInjector::ReleaseKey(KeyCode key) {
    Send(Module(), InputEvent::Kind::KeyUp, key);
}

// Looks the module up once, so a missing one is logged once per tap. Both events land in the same
// queue, and the module delays the release by a frame.
void InputInjector::TapKey(KeyCode key) {
    InputModule* m = Module();
    Send(m, InputEvent::Kind::KeyDown, key);
    Send(m, InputEvent::Kind::KeyUp, key);
}

void InputInjector::SetStick(float x, float y) {
    Send(Module(), InputEvent::Kind::Stick, KeyCode::None, 0, Vector2(x, y));
}

void InputInjector::SetRightStick(float x, float y) {
    Send(Module(), InputEvent::Kind::RightStick, KeyCode::None, 0, Vector2(x, y));
}

void InputInjector::MoveMouse(Vector2 position) {
    Send(Module(), InputEvent::Kind::MouseMove, KeyCode::None, 0, position);
}

void InputInjector::MouseButton(int button, bool down) {
    const KeyCode k = MouseKey(button);
    if (k == KeyCode::None) {
        Log::Warn("InputInjector: no mouse button " + std::to_string(button) + " (0, 1 or 2)");
        return;
    }
    Send(Module(), down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, k);
}

// The move must come first: a simulated mouse touch begins wherever the module last saw the
// pointer when the press is applied.
void InputInjector::Click(Vector2 position, int button) {
    MoveMouse(position);
    MouseButton(button, true);
    MouseButton(button, false);
}

void InputInjector::TouchDown(int fingerId, Vector2 position) {
    Send(Module(), InputEvent::Kind::TouchDown, KeyCode::None, fingerId, position);
}

void InputInjector::TouchMove(int fingerId, Vector2 position) {
    Send(Module(), InputEvent::Kind::TouchMove, KeyCode::None, fingerId, position);
}

void InputInjector::TouchUp(int fingerId, Vector2 position) {
    Send(Module(), InputEvent::Kind::TouchUp, KeyCode::None, fingerId, position);
}

void InputInjector::TouchCancel(int fingerId) {
    Send(Module(), InputEvent::Kind::TouchCancel, KeyCode::None, fingerId);
}

void InputInjector::LoseFocus() {
    Send(Module(), InputEvent::Kind::FocusLost);
}
