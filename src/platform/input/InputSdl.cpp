/*
 * Takes SDL events one at a time and queues matching InputEvents on an InputModule, which applies
 * them in its next OnInput. Translate picks the case, maps SDL's key, button and position to the
 * game's own, and drops what has no counterpart. A Side lives from Create to Destroy and remembers
 * what a single SDL event leaves out: the other axis of a stick, whether a trigger was held, which
 * id a finger was given. Losing a pad or the window's focus resets the parts of that memory it
 * concerns, so later events start from rest.
 */
#include "platform/input/InputSdl.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/InputModule.h"

namespace input_sdl {

// Memory kept between events. There is one set of stick and trigger values however many pads are
// open, so the pad that reported last decides them.
struct Side {
    bool gamepads = false;
    std::vector<SDL_GameController*> pads;
    // SDL names fingers by (device, finger) pairs of arbitrary numbers; the game sees small
    // ids, the lowest free one when the finger goes down (slot index = id).
    struct Finger {
        SDL_TouchID device = 0;
        SDL_FingerID finger = 0;
        // A lifted finger only clears this flag. Its entry stays in the vector, because removing
        // it would shift the ids of fingers still down.
        bool used = false;
    };
    std::vector<Finger> fingers;
    // The left stick as last reported, -1..1, SDL's y (down positive).
    float stickX = 0.0f;
    float stickY = 0.0f;
    float rightX = 0.0f;
    float rightY = 0.0f;
    // Whether each trigger (left, right) counts as held.
    bool triggers[2] = {false, false};
};

namespace {

// Maps by keycode, the key's meaning in the current layout, not its place on the board. The three
// range cases need KeyCode to list letters, digits and F-keys without gaps, in SDL's order: SDLK_d
// is 3 past SDLK_a and so gives KeyCode::D.
KeyCode KeyOf(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    // Only the main row's digits: the keypad's have keycodes outside this range and end up as
    // None.
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

// The two triggers are missing here because SDL reports them as axes; Trigger turns those into key
// events.
KeyCode PadButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::JoystickButton0;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::JoystickButton1;
        case SDL_CONTROLLER_BUTTON_X:
            return KeyCode::JoystickButton2;
        case SDL_CONTROLLER_BUTTON_Y:
            return KeyCode::JoystickButton3;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::JoystickStart;
        case SDL_CONTROLLER_BUTTON_BACK:
            return KeyCode::JoystickBack;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return KeyCode::JoystickLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return KeyCode::JoystickRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::JoystickDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::JoystickDpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::JoystickDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::JoystickDpadRight;
        default:
            return KeyCode::None;
    }
}

KeyCode MouseButtonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return KeyCode::Mouse0;
        case SDL_BUTTON_RIGHT:
            return KeyCode::Mouse1;
        case SDL_BUTTON_MIDDLE:
            return KeyCode::Mouse2;
        default:
            return KeyCode::None;
    }
}

// SDL's window coordinates (top-left origin, window units) to screen pixels with the origin
// at the bottom-left. On a high-density display the window's units are not pixels; without
// a window (tests) they are taken as pixels.
Vector2 MouseToScreen(Uint32 windowId, int x, int y) {
    float sx = 1.0f, sy = 1.0f;
    // Window id 0, or an id SDL no longer knows, leaves both scales at 1.
    if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        // Keeps a window without area from dividing by zero.
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(Screen::width()) / static_cast<float>(ww);
            sy = static_cast<float>(Screen::height()) / static_cast<float>(wh);
        }
    }
    // The flip starts from height - 1, so the top row lands on the last pixel row. With a 960x540
    // window on a 1920x1080 screen both scales are 2, and (100, 0) becomes (200, 1079).
    return {static_cast<float>(x) * sx,
            static_cast<float>(Screen::height() - 1) - static_cast<float>(y) * sy};
}

// Finger coordinates are 0..1 across the window, top-left origin.
Vector2 FingerToScreen(float x, float y) {
    // On a screen 1080 high, y = 0.25 (near the top) becomes 0.75 * 1080 = 810.
    return {x * static_cast<float>(Screen::width()),
            (1.0f - y) * static_cast<float>(Screen::height())};
}

// Returns the id of a finger, or -1 for an unknown one when `claim` is false. The search for a
// known finger comes first, so a second "down" for the same pair gets its old id and not another
// slot.
int FingerSlot(Side& side, SDL_TouchID device, SDL_FingerID finger, bool claim) {
    for (size_t i = 0; i < side.fingers.size(); ++i) {
        const Side::Finger& f = side.fingers[i];
        if (f.used && f.device == device && f.finger == finger) return static_cast<int>(i);
    }
    if (!claim) return -1;
    // The lowest free slot is reused before the list grows: with fingers 0 and 1 down, lifting 0
    // gives the next finger id 0 while the other keeps 1.
    for (size_t i = 0; i < side.fingers.size(); ++i)
        if (!side.fingers[i].used) {
            side.fingers[i] = {device, finger, true};
            return static_cast<int>(i);
        }
    side.fingers.push_back({device, finger, true});
    return static_cast<int>(side.fingers.size() - 1);
}

// Fills in the fields a kind does not use with defaults, so callers name only what matters. Events
// keep the order of these calls.
void Queue(InputModule& module, InputEvent::Kind kind, KeyCode key = KeyCode::None, int finger = 0,
           Vector2 position = Vector2(0.0f)) {
    InputEvent e;
    e.kind = kind;
    e.key = key;
    e.finger = finger;
    e.position = position;
    module.Queue(e);
}

// An axis event carries one axis but a Stick event carries both, so the remembered other half goes
// along. The sign of y flips here: a stick pushed fully up is -1 in SDL and +1 in the event.
void QueueStick(Side& side, InputModule& module) {
    Queue(module, InputEvent::Kind::Stick, KeyCode::None, 0, Vector2(side.stickX, -side.stickY));
}

void QueueRightStick(Side& side, InputModule& module) {
    Queue(module, InputEvent::Kind::RightStick, KeyCode::None, 0,
          Vector2(side.rightX, -side.rightY));
}

// A trigger is a button once past half its travel, and lets go below a third, so a finger
// resting near the threshold does not chatter.
void Trigger(Side& side, int which, float value, InputModule& module) {
    bool& held = side.triggers[which];
    // From rest, 0.4 does nothing and 0.6 presses; once pressed, 0.4 still holds and 0.3 releases.
    const bool now = held ? value > 0.33f : value > 0.5f;
    // A moving trigger sends a stream of values; only a change of state becomes a key event.
    if (now == held) return;
    held = now;
    Queue(module, now ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp,
          which == 0 ? KeyCode::JoystickLeftTrigger : KeyCode::JoystickRightTrigger);
}

// `id` is the instance id SDL gave the pad when it was opened. An id that matches no open pad
// queues nothing.
void ClosePad(Side& side, SDL_JoystickID id, InputModule& module) {
    for (auto it = side.pads.begin(); it != side.pads.end(); ++it) {
        SDL_Joystick* j = SDL_GameControllerGetJoystick(*it);
        if (j && SDL_JoystickInstanceID(j) == id) {
            SDL_GameControllerClose(*it);
            // The erase invalidates `it`, which is fine only because the function returns without
            // going round the loop again.
            side.pads.erase(it);
            // Whatever the pad held is let go.
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
                if (KeyCode k = PadButtonOf(static_cast<Uint8>(b)); k != KeyCode::None)
                    Queue(module, InputEvent::Kind::KeyUp, k);
            // A value of 0 queues a KeyUp only for a trigger that was held, unlike the buttons
            // above, whose state is not tracked and which all get one.
            for (int t = 0; t < 2; ++t) Trigger(side, t, 0.0f, module);
            side.stickX = side.stickY = 0.0f;
            side.rightX = side.rightY = 0.0f;
            // No further axis event will come from this pad, so the centred sticks have to be sent
            // from here, after the values are zeroed.
            QueueStick(side, module);
            QueueRightStick(side, module);
            return;
        }
    }
}

}  // namespace

// The caller owns the result and hands it back to Destroy.
Side* Create(bool gamepads) {
    auto* side = new Side;
    side->fingers.reserve(16);
    if (gamepads) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            // SDL announces pads already plugged in as "added" events on the next pump.
            side->gamepads = true;
        } else {
            // Not fatal: `gamepads` stays false, so added pads are ignored and Destroy does not
            // quit a subsystem that never started.
            Log::Warn(std::string("Input: no gamepad support: ") + SDL_GetError());
        }
    }
    return side;
}

// Pads are closed before their subsystem is shut down. Null is accepted and does nothing.
void Destroy(Side* side) {
    if (!side) return;
    for (SDL_GameController* p : side->pads) SDL_GameControllerClose(p);
    if (side->gamepads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    delete side;
}

void Translate(Side& side, const SDL_Event& e, InputModule& module) {
    using K = InputEvent::Kind;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is the system's typing aid, not a new press.
            if (e.key.repeat) return;
            const KeyCode k = KeyOf(e.key.keysym.sym);
            // Alt+Enter is the window's fullscreen switch, not a press of Return.
            if (k == KeyCode::Return && e.type == SDL_KEYDOWN && (e.key.keysym.mod & KMOD_ALT))
                return;
            // An Alt+Enter press was dropped above, but its release still comes through, so a
            // KeyUp for Return can arrive without a KeyDown.
            if (k != KeyCode::None) Queue(module, e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, k);
            return;
        }
        case SDL_MOUSEMOTION:
            // SDL also moves the mouse for touches; the touch is already a finger of its own.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            Queue(module, K::MouseMove, KeyCode::None, 0,
                  MouseToScreen(e.motion.windowID, e.motion.x, e.motion.y));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            const KeyCode k = MouseButtonOf(e.button.button);
            // Checked before the move is queued, so an unmapped button leaves no event at all.
            if (k == KeyCode::None) return;
            // The press happens where the button went down, even if no motion came first.
            Queue(module, K::MouseMove, KeyCode::None, 0,
                  MouseToScreen(e.button.windowID, e.button.x, e.button.y));
            Queue(module, e.type == SDL_MOUSEBUTTONDOWN ? K::KeyDown : K::KeyUp, k);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL can also turn the mouse into a finger; the mouse has its own touch.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            // Only a "down" may claim an id. Motion or "up" from a finger that has none, as after
            // a focus loss, gives -1 and is dropped.
            const int slot =
                FingerSlot(side, e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) return;
            const Vector2 p = FingerToScreen(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) {
                Queue(module, K::TouchDown, KeyCode::None, slot, p);
            } else if (e.type == SDL_FINGERMOTION) {
                Queue(module, K::TouchMove, KeyCode::None, slot, p);
            } else {
                Queue(module, K::TouchUp, KeyCode::None, slot, p);
                // Freed only after its TouchUp is queued; the next finger down may take the same
                // id, even within the same frame.
                side.fingers[static_cast<size_t>(slot)].used = false;
            }
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (!side.gamepads) return;
            // For this event `which` is a device index, while the removal event carries an
            // instance id. That is why pads are compared by the instance id read from the opened
            // controller.
            if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) {
                SDL_Joystick* j = SDL_GameControllerGetJoystick(p);
                const SDL_JoystickID id = j ? SDL_JoystickInstanceID(j) : -1;
                // SDL may announce a pad twice (at start-up and on the pump).
                const bool known = std::any_of(side.pads.begin(), side.pads.end(), [&](auto* q) {
                    SDL_Joystick* qj = SDL_GameControllerGetJoystick(q);
                    return qj && SDL_JoystickInstanceID(qj) == id;
                });
                // SDL counts how often a controller is opened; this close undoes only the open
                // just made, and the handle already in `pads` stays valid.
                if (known)
                    SDL_GameControllerClose(p);
                else
                    side.pads.push_back(p);
            }
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(side, e.cdevice.which, module);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            // SDL's axis values run from -32768 to 32767, so the lowest one divides to slightly
            // below -1 and needs the clamp. Triggers report 0 to 32767, which gives Trigger its
            // 0..1.
            const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    side.stickX = v;
                    QueueStick(side, module);
                    return;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    side.stickY = v;
                    QueueStick(side, module);
                    return;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    side.rightX = v;
                    QueueRightStick(side, module);
                    return;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    side.rightY = v;
                    QueueRightStick(side, module);
                    return;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    Trigger(side, 0, v, module);
                    return;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    Trigger(side, 1, v, module);
                    return;
                default:
                    return;
            }
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const KeyCode k = PadButtonOf(e.cbutton.button);
            if (k != KeyCode::None)
                Queue(module, e.type == SDL_CONTROLLERBUTTONDOWN ? K::KeyDown : K::KeyUp, k);
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Touches are cancelled; their fingers will send no "up".
                for (Side::Finger& f : side.fingers) f.used = false;
                // A stick or trigger still held when focus returns is picked up again by its next
                // axis event.
                side.stickX = side.stickY = 0.0f;
                side.rightX = side.rightY = 0.0f;
                // Set directly and not through Trigger, so no KeyUp is queued; the module learns
                // of the loss from the single FocusLost event below.
                side.triggers[0] = side.triggers[1] = false;
                Queue(module, K::FocusLost);
            }
            return;
        default:
            return;
    }
}

}  // namespace input_sdl
