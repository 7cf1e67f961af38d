// SDL events handed to the event pump's listeners reach the same input state that injected
// events do: no window, no devices, events built by hand.

#include <SDL.h>
#include <gtest/gtest.h>
#include <cmath>

#include "platform/sdl/SdlEvents.h"
#include "unit/input/InputFixture.h"

namespace {

// Hand-built events go straight to SdlEvents::Dispatch, and the tests read the result from Input
// after running a frame. Each helper starts from a zeroed event and sets just the fields its kind
// needs. Events dispatched before the same Frame() count for the same frame, so a press and a
// release of different keys can be checked together. State carries over from one step of a test to
// the next, which is why keys, buttons and fingers are let go before the next case.
void Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SdlEvents::Dispatch(e);
}

// Coordinates are SDL's, in pixels from the top left. A `which` of 0 stands for an ordinary mouse;
// SDL_TOUCH_MOUSEID marks motion that SDL made up from a finger.
void MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    SdlEvents::Dispatch(e);
}

// The event brings its own position, so a click needs no motion before it.
void MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SdlEvents::Dispatch(e);
}

// x and y run from 0 to 1 across the window, with y growing downward. SDL's finger ids can be any
// number, unlike the small ones Input hands out.
void Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SdlEvents::Dispatch(e);
}

void PadButton(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    SdlEvents::Dispatch(e);
}

// Sticks span -32768 to 32767 and rest at 0; triggers use only 0 to 32767.
void PadAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    SdlEvents::Dispatch(e);
}

}  // namespace

TEST_F(InputTest, SdlKeysDriveKeysAndAxes) {
    Key(SDL_KEYDOWN, SDLK_d);
    Key(SDL_KEYDOWN, SDLK_UP);
    Key(SDL_KEYDOWN, SDLK_SPACE);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    Key(SDL_KEYDOWN, SDLK_LEFT);
    Key(SDL_KEYUP, SDLK_SPACE);
    Frame();
    // D is still held, so Left cancels it: 1 - 1 = 0.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    // The system's auto-repeat of a held key is no new press.
    Key(SDL_KEYDOWN, SDLK_SPACE);
    // Uses up the real press, so the next frame holds nothing but the repeat.
    Frame();
    Key(SDL_KEYDOWN, SDLK_SPACE, 1);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));

    const std::pair<SDL_Keycode, KeyCode> names[] = {
        {SDLK_f, KeyCode::F},           {SDLK_c, KeyCode::C},
        {SDLK_RETURN, KeyCode::Return}, {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_7, KeyCode::Alpha7},
        {SDLK_F11, KeyCode::F11},       {SDLK_z, KeyCode::Z},
    };
    for (const auto& [sym, key] : names) {
        SCOPED_TRACE(SDL_GetKeyName(sym));
        Key(SDL_KEYDOWN, sym);
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(key));
        // Return and keypad Enter share one KeyCode, so without this release the second of them
        // would find the key already down.
        Key(SDL_KEYUP, sym);
        Frame();
    }
}

TEST_F(InputTest, SdlMouseIsFlippedToABottomLeftOrigin) {
    MouseMotion(10, 0);
    Frame();
    // The flip is kHeight - 1 - y: row 0 becomes kHeight - 1, and row kHeight - 1 becomes 0.
    EXPECT_EQ(Input::mousePosition(), Vector2(10, kHeight - 1)) << "top row";
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, kHeight - 1);
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vector2(30, 0)) << "bottom row, where the button went down";
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    // A held left button is also a touch, under an id that cannot clash with fingers, which count
    // from 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(30, 0));
    MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, kHeight - 1);
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, kHeight - 1);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
}

TEST_F(InputTest, SdlFingersBecomeTouchesWithSmallIds) {
    // Normalised, top-left origin -> pixels, bottom-left origin.
    Finger(SDL_FINGERDOWN, 7, 90001, 0.25f, 0.25f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // In a window of 800 by 600: 0.25 * 800 = 200 and (1 - 0.25) * 600 = 450.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 450));
    Finger(SDL_FINGERDOWN, 7, 90002, 0.5f, 1.0f);
    Finger(SDL_FINGERMOTION, 7, 90001, 0.5f, 0.5f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(400, 300));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // The bottom edge, y = 1, lands on 0; fingers flip by the full height, without the mouse's -
    // 1.
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(400, 0));
    Finger(SDL_FINGERUP, 7, 90001, 0.5f, 0.5f);
    // The second frame lets the lifted touch leave the list, so the count of 2 below is the
    // remaining finger and the new one.
    Frame(2);
    // The freed id goes to the next finger.
    Finger(SDL_FINGERDOWN, 7, 90003, 0.0f, 0.0f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // The list runs by age and not by id: the finger with id 1 has moved up to the front, and the
    // newcomer stands behind it with the freed id 0. Code that follows a finger must go by
    // fingerId, not by index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(InputTest, SdlSyntheticPointerEventsMakeNoSecondPointer) {
    // A finger on a touch screen also arrives as a mouse event from SDL_TOUCH_MOUSEID ...
    Finger(SDL_FINGERDOWN, 3, 1, 0.5f, 0.5f);
    MouseMotion(400, 300, SDL_TOUCH_MOUSEID);
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 300, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Still where it started, so the motion was dropped as well as the button.
    EXPECT_EQ(Input::mousePosition(), Vector2(0, 0));
    Finger(SDL_FINGERUP, 3, 1, 0.5f, 0.5f);
    Frame(2);
    // ... and a mouse may arrive as a finger of SDL_MOUSE_TOUCHID.
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
    // The same spot as the click: 0.125 * 800 = 100 and 600 / 6 = 100.
    Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.125f, 1.0f / 6.0f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The one touch left is the mouse's own, not the finger's copy.
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
}

TEST_F(InputTest, SdlGamepadButtonsAndStick) {
    const std::pair<Uint8, KeyCode> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, KeyCode::JoystickButton0},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::JoystickButton1},
        {SDL_CONTROLLER_BUTTON_X, KeyCode::JoystickButton2},
        {SDL_CONTROLLER_BUTTON_Y, KeyCode::JoystickButton3},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::JoystickStart},
        {SDL_CONTROLLER_BUTTON_BACK, KeyCode::JoystickBack},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::JoystickLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::JoystickRightShoulder},
    };
    for (const auto& [button, key] : buttons) {
        SCOPED_TRACE(static_cast<int>(button));
        PadButton(SDL_CONTROLLERBUTTONDOWN, button);
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(key));
        PadButton(SDL_CONTROLLERBUTTONUP, button);
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(key));
    }
    // SDL's stick y grows downward; the game's "Vertical" grows upward.
    PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Frame();
    // Both axes at full would make a length of 1.414, so the stick is cut to length 1, leaving 1 /
    // sqrt(2) on each.
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), 0.70711f, 1e-3f);
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), 0.70711f, 1e-3f);
    PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    // About 0.15 of full travel, and it must read as exactly 0.
    PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 5000);  // inside the dead zone
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    // The right stick does not steer.
    PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    // The left stick is back at rest, so a value here could come only from the right one.
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputTest, SdlFocusLossReleasesWhatIsHeld) {
    Key(SDL_KEYDOWN, SDLK_a);
    Finger(SDL_FINGERDOWN, 1, 5, 0.1f, 0.1f);
    Frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No key-up or finger-up event follows; the focus loss alone has to end both.
    SdlEvents::Dispatch(e);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    ASSERT_EQ(Input::touchCount(), 1);
    // Canceled and not Ended, so that a lost window is not taken for a finished tap.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    // The cancelled finger's id is free again.
    Finger(SDL_FINGERDOWN, 1, 6, 0.1f, 0.1f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

TEST_F(InputTest, GamepadSupportStartsAndStopsWithoutAPad) {
    // The engine goes away at the end of each round, so the second round starts gamepad support
    // again after a stop.
    for (int round = 0; round < 2; ++round) {
        auto e = std::make_unique<Engine>();
        InputOptions o;
        o.gamepads = true;
        AddInputModules(*e, o);
        // A pad that cannot be opened (no such device) is passed over.
        SDL_Event added{};
        added.type = SDL_CONTROLLERDEVICEADDED;
        added.cdevice.which = 99;
        SdlEvents::Dispatch(added);
        SdlEvents::Pump();
        e->Frame(kDt);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    }
}

TEST_F(InputTest, SdlPadDpadTriggersAndRightStick) {
    const std::pair<Uint8, KeyCode> dpad[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::JoystickDpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::JoystickDpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::JoystickDpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::JoystickDpadRight},
    };
    for (const auto& [button, key] : dpad) {
        SCOPED_TRACE(static_cast<int>(button));
        PadButton(SDL_CONTROLLERBUTTONDOWN, button);
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(key));
        // The d-pad steers as the arrows do.
        EXPECT_EQ(
            std::abs(Input::GetAxisRaw("Horizontal")) + std::abs(Input::GetAxisRaw("Vertical")),
            1.0f);
        // Let go before the next direction, or opposite ones would cancel out and the sum above
        // would be 0.
        PadButton(SDL_CONTROLLERBUTTONUP, button);
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(key));
    }
    // A trigger is held past half its travel and let go below a third: no chatter between.
    const struct {
        Sint16 value;
        bool held;
    } pulls[] = {{10000, false}, {17000, true}, {12000, true}, {10000, false}, {16000, false}};
    // The order of the rows matters, as each starts from the state the last one left. 17000 is
    // 0.52 of full travel and presses; 12000 is 0.37 and stays held; 10000 is 0.31 and lets go;
    // 16000 is 0.49 and does not press again.
    for (const auto& p : pulls) {
        SCOPED_TRACE(p.value);
        PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, p.value);
        Frame();
        EXPECT_EQ(Input::GetKey(KeyCode::JoystickRightTrigger), p.held);
    }
    PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::JoystickLeftTrigger));
    // The right stick: y up, past the dead zone, and no steering.
    PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    PadAxis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    Frame();
    // A full diagonal cut to length 1 still has 0.707 on each axis, above this bound.
    EXPECT_GT(Input::GetRightStick().x, 0.6f);
    EXPECT_GT(Input::GetRightStick().y, 0.6f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 3000);
    PadAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    Frame();
    // 3000 is about 0.09 of full travel, within the dead zone, so the result is exactly zero.
    EXPECT_EQ(Input::GetRightStick(), Vector2(0.0f));
}

TEST_F(InputTest, AltEnterIsTheWindowsFullscreenSwitchNotAPressOfReturn) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    // Set by hand because Key() leaves the modifiers empty.
    e.key.keysym.mod = KMOD_LALT;
    SdlEvents::Dispatch(e);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    // No release was sent for the Alt press, so this counts as new only if that one left nothing
    // held.
    Key(SDL_KEYDOWN, SDLK_RETURN);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return)) << "Return alone is Return";
}

TEST_F(InputTest, TheSteeringKeysBesideTheArrowsFollowTheKeyMap) {
    Input::SetAxisKeys("Vertical", KeyCode::K, KeyCode::I);
    Key(SDL_KEYDOWN, SDLK_i);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    Key(SDL_KEYUP, SDLK_i);
    Key(SDL_KEYDOWN, SDLK_w);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f) << "W was given away";
    Key(SDL_KEYUP, SDLK_w);
    Key(SDL_KEYDOWN, SDLK_DOWN);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.0f) << "the arrows always steer";
}
