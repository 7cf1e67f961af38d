// The player's input: the keyboard reader in the character controller, the input router that
// shows the on-screen controls during play and feeds the joystick to the player in touch
// mode, the joystick itself, the held action buttons and the camera pad. Everything goes
// through the real input state and UI pointer routing, as a device would drive it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "character/CameraControl.h"
#include "character/InputManager.h"
#include "character/Joystick.h"
#include "character/PlayerController.h"
#include "character/TouchButton.h"
#include "character/TouchPad.h"
#include "level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeapCounter.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "support/SceneHarness.h"

namespace {

// The input-routing fixture with the UI module reading the injected touches and mouse.
struct Routing {
    SceneHarness h;
    // Built from h.engine(), so h has to stay declared above it: members are initialised in the
    // order of declaration.
    InputInjector in{h.engine()};
    PlayerController* pc = nullptr;
    InputManager* router = nullptr;
    Joystick* joy = nullptr;
    TouchPad* pad = nullptr;
    CameraControl* cam = nullptr;
    GameManager* level = nullptr;
    GameObject* controls = nullptr;

    explicit Routing(int width = 1280, int height = 720) {
        // The size is set before the scene loads, so the canvas meets it from the start. At
        // 1280x720 one reference pixel is one screen pixel; at 2560x1440 it is two.
        Screen::SetSize(width, height);
        AddUiModules(h.engine());
        EXPECT_TRUE(h.Load("menus/InputRouting.json"));
        pc = h.Find<PlayerController>("Player");
        router = h.Find<InputManager>("TouchControls");
        joy = h.Find<Joystick>("TouchControls/Controls/Joystick");
        pad = h.Find<TouchPad>("TouchControls/Controls/CameraPad");
        cam = h.Find<CameraControl>("Orbit");
        level = h.Find<GameManager>("Level");
        // The controls start hidden, so this lookup has to find an inactive object.
        controls = h.Find("TouchControls/Controls");
    }
    // Play under way, as after the countdown.
    void Play() {
        level->GameStart = true;
        // The router needs this frame to see GameStart and show the controls. Tests that touch a
        // button or the stick call Play first, since hidden controls take no press.
        h.Frames(1);
    }
    // The centre is in screen pixels, ready to be given to TouchDown. The path must name an
    // existing RectTransform, as the result is not checked for null.
    Vector2 ScreenCentreOf(const std::string& path) {
        return h.Find<RectTransform>(path)->rect().center();
    }
};

TEST(InputRouting, KeyboardSteersRelativeToTheCameraFlattenedAndNoFasterOnDiagonals) {
    // One over the square root of two. W and D together give (1, 1), whose length is 1.414; scaled
    // to length one, each axis becomes 0.7071.
    const float d = 0.70710678f;
    const struct {
        const char* name;
        Vector3 camEuler;  // pitch, yaw, roll
        KeyCode a, b;
        Vector3 move;
    } cases[] = {
        {"forward", {0, 0, 0}, KeyCode::W, KeyCode::None, {0, 0, 1}},
        {"right", {0, 0, 0}, KeyCode::D, KeyCode::None, {1, 0, 0}},
        {"back with the arrow key", {0, 0, 0}, KeyCode::DownArrow, KeyCode::None, {0, 0, -1}},
        {"diagonal is unit length", {0, 0, 0}, KeyCode::W, KeyCode::D, {d, 0, d}},
        {"back-left diagonal", {0, 0, 0}, KeyCode::S, KeyCode::A, {-d, 0, -d}},
        {"camera turned right", {0, 90, 0}, KeyCode::W, KeyCode::None, {1, 0, 0}},
        {"camera turned around, right key", {0, 180, 0}, KeyCode::D, KeyCode::None, {-1, 0, 0}},
        {"camera looking down stays on the ground",
         {40, 0, 0},
         KeyCode::W,
         KeyCode::None,
         {0, 0, 1}},
        {"nothing held", {0, 0, 0}, KeyCode::None, KeyCode::None, {0, 0, 0}},
    };
    // A fresh fixture for each row keeps keys held in one case out of the next. With the camera
    // pitched 40 degrees down its forward is about (0, -0.64, 0.77); dropping y and scaling back
    // to unit length gives the expected (0, 0, 1), so looking down does not slow the walk.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Routing r;
        r.Play();
        r.h.Find("Eye")->transform().SetRotation(Math::Euler(c.camEuler));
        // None marks an unused slot in the table and is not sent to the injector as a key.
        if (c.a != KeyCode::None) r.in.PressKey(c.a);
        if (c.b != KeyCode::None) r.in.PressKey(c.b);
        r.h.Frames(1);
        EXPECT_NEAR(r.pc->MoveDirection.x, c.move.x, 1e-4f);
        EXPECT_NEAR(r.pc->MoveDirection.y, c.move.y, 1e-4f);
        EXPECT_NEAR(r.pc->MoveDirection.z, c.move.z, 1e-4f);
    }
}

TEST(InputRouting, KeyboardActionKeysAreReadAsHeldOrPressedThisFrame) {
    Routing r;
    r.Play();
    r.in.PressKey(KeyCode::Space);
    r.in.PressKey(KeyCode::F);
    r.in.PressKey(KeyCode::C);
    r.h.Frames(1);
    EXPECT_TRUE(r.pc->JumpInput);
    EXPECT_TRUE(r.pc->GrabInput);
    // The dive key counts in the frame it went down only, however long it is held; the grab
    // request held alongside keeps the dive from starting and consuming it.
    EXPECT_TRUE(r.pc->DiveInput);
    r.h.Frames(1);
    EXPECT_TRUE(r.pc->JumpInput);
    EXPECT_TRUE(r.pc->GrabInput);
    // C is still down here, so the request is gone because the press is a frame old and not
    // because the key was let go. Space and F, held just as long, still read true.
    EXPECT_FALSE(r.pc->DiveInput);
    r.in.ReleaseKey(KeyCode::Space);
    r.in.ReleaseKey(KeyCode::F);
    r.h.Frames(1);
    EXPECT_FALSE(r.pc->JumpInput);
    EXPECT_FALSE(r.pc->GrabInput);
}

TEST(InputRouting, ADivePressLostWhenItsFrameHasNoPhysicsStep) {
    // 1/60 s frames against 1/20 s physics steps: two frames in three run no step. The
    // request read in one frame's Update is seen by the physics steps of the next frame.
    for (const bool nextFrameSteps : {true, false}) {
        SCOPED_TRACE(nextFrameSteps ? "a step follows" : "no step follows");
        Routing r;
        Time::SetFixedDeltaTime(0.05f);
        r.Play();
        r.h.Seconds(1.0f);  // settled on the floor, the dive cool-down over
        ASSERT_TRUE(r.pc->CanDive);
        const Engine::Clock& clock = r.h.engine().clock();
        // Predicts whether the time saved up for physics will reach a step within the given number
        // of frames, provided none runs earlier. The 1e-6 absorbs rounding where the sum lands
        // right on the step length.
        const auto stepsAfter = [&](int frames) {
            return clock.accumulator + frames * SceneHarness::kFrameSeconds >=
                   clock.fixedDeltaTime - 1e-6;
        };
        // Stop where the frame after the press frame does (or does not) run a step.
        int guard = 0;
        while ((stepsAfter(1) || stepsAfter(2) != nextFrameSteps) && guard++ < 10) r.h.Frames(1);
        // The pattern repeats every three frames, so a search that runs to ten means the clock
        // does not behave as the lambda assumes.
        ASSERT_LT(guard, 10);
        r.in.PressKey(KeyCode::C);
        r.h.Frames(1);  // no step in this frame; Update reads the press
        EXPECT_TRUE(r.pc->DiveInput);
        r.h.Frames(1);
        EXPECT_EQ(r.pc->InDive, nextFrameSteps);
        // The request is gone in both cases: either the physics step took it, or the next Update
        // found C held but not newly pressed and cleared it.
        EXPECT_FALSE(r.pc->DiveInput);
    }
}

TEST(InputRouting, KeyboardReaderLeavesTheRequestsAloneOnBotsAndWithInputOff) {
    const struct {
        const char* name;
        bool ai, canInput;
    } cases[] = {
        {"bot", true, true}, {"input off", false, false}, {"bot with input off", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Routing r;
        r.Play();
        r.pc->AI = c.ai;
        r.pc->CanInput = c.canInput;
        // The preset values are ones the keys below would change: D would move InputH away from
        // 0.25, F would raise GrabInput and letting go of Space would drop JumpInput. Any write by
        // the keyboard reader therefore shows.
        r.pc->InputH = 0.25f;
        r.pc->InputV = -0.5f;
        r.pc->JumpInput = true;
        r.pc->GrabInput = false;
        r.pc->MoveDirection = Vector3(0, 0, 1);
        r.in.PressKey(KeyCode::D);
        r.in.PressKey(KeyCode::F);
        r.in.ReleaseKey(KeyCode::Space);
        r.h.Frames(1);
        EXPECT_EQ(r.pc->InputH, 0.25f);
        EXPECT_EQ(r.pc->InputV, -0.5f);
        EXPECT_TRUE(r.pc->JumpInput);
        EXPECT_FALSE(r.pc->GrabInput);
        // Only the physics step clears the walk of a character whose input is off.
        if (c.canInput) {
            EXPECT_EQ(r.pc->MoveDirection, Vector3(0, 0, 1));
        }
    }
}

TEST(InputRouting, OnScreenControlsShowOnlyWhilePlaying) {
    Routing r;
    // Checked before any frame has run, so the controls are not seen even for the first one.
    EXPECT_FALSE(r.controls->activeSelf()) << "hidden from creation";
    r.h.Frames(3);
    EXPECT_FALSE(r.controls->activeSelf()) << "preview and countdown";
    r.level->GameStart = true;
    r.h.Frames(1);
    EXPECT_TRUE(r.controls->activeSelf()) << "play";
    r.level->GameOver = true;
    r.level->GameStart = false;
    r.h.Frames(1);
    EXPECT_FALSE(r.controls->activeSelf()) << "game over";
    // Shows the controls again before the level manager is destroyed, so that the final check
    // proves they were hidden by its loss and not left over from the game over.
    r.level->GameStart = true;
    r.h.Frames(1);
    Destroy(&r.level->gameObject());
    // Leaves time for the destroyed manager to go and for the router to run without one.
    r.h.Frames(2);
    EXPECT_FALSE(r.controls->activeSelf()) << "no level manager";
}

TEST(InputRouting, TheMostRecentRouterIsTheOneThePlayerAsks) {
    Routing r;
    EXPECT_EQ(InputManager::manager, r.router);
    GameObject* second = r.h.engine().CreateObject("SecondRouter");
    auto* other = second->AddComponent<InputManager>();
    // No frame runs between adding the component and this check, so the new router takes over as
    // it is added.
    EXPECT_EQ(InputManager::manager, other);
    other->SetEnabled(false);
    r.router->SetEnabled(false);
    // Enabling a router makes it the current one, so switching the first off and on puts it back
    // in front although it is the older of the two.
    r.router->SetEnabled(true);
    EXPECT_EQ(InputManager::manager, r.router);
}

// Joystick pad: 240 reference pixels wide, centred at (200, 190) from the bottom-left,
// knob travel 0.8 of the radius.
TEST(InputRouting, JoystickValueGrowsToTheRimThenStaysUnitLength) {
    // The pad's radius is 120 pixels on the 1280x720 screen, so a drag of 60 gives 0.5. A drag of
    // (300, 300) is 424 long, past the rim, and is cut to unit length: 0.7071 on each axis. The
    // horizontal-only row past the rim expects 0.7071 and not 1, so the length is limited before
    // the unused axis is dropped.
    const float d = 0.70710678f;
    const struct {
        const char* name;
        int width, height;  // screen; the canvas scales the pad with it
        JoyStickDirection axes;
        Vector2 drag;  // from the pad's centre, screen pixels
        Vector2 value;
    } cases[] = {
        {"half the radius right", 1280, 720, JoyStickDirection::Both, {60, 0}, {0.5f, 0}},
        {"on the rim up", 1280, 720, JoyStickDirection::Both, {0, 120}, {0, 1}},
        {"past the rim diagonally", 1280, 720, JoyStickDirection::Both, {300, 300}, {d, d}},
        {"past the rim left", 1280, 720, JoyStickDirection::Both, {-500, 0}, {-1, 0}},
        {"inside, down-left", 1280, 720, JoyStickDirection::Both, {-30, -60}, {-0.25f, -0.5f}},
        {"horizontal only keeps x", 1280, 720, JoyStickDirection::Horizontal, {60, 60}, {0.5f, 0}},
        {"horizontal only past the rim",
         1280,
         720,
         JoyStickDirection::Horizontal,
         {300, 300},
         {d, 0}},
        {"vertical only keeps y", 1280, 720, JoyStickDirection::Vertical, {60, -60}, {0, -0.5f}},
        {"twice the screen: the radius is 240 pixels",
         2560,
         1440,
         JoyStickDirection::Both,
         {120, 0},
         {0.5f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Routing r(c.width, c.height);
        r.Play();
        r.joy->JoystickDirection = c.axes;
        const Vector2 centre = r.ScreenCentreOf("TouchControls/Controls/Joystick");
        r.in.TouchDown(0, centre);
        // The press on the centre gets a frame of its own, so the value read after the move comes
        // from the drag alone.
        r.h.Frames(1);
        EXPECT_NEAR(glm::length(r.joy->Value()), 0.0f, 1e-5f) << "a press on the centre";
        r.in.TouchMove(0, centre + c.drag);
        r.h.Frames(1);
        EXPECT_NEAR(r.joy->Horizontal(), c.value.x, 1e-4f);
        EXPECT_NEAR(r.joy->Vertical(), c.value.y, 1e-4f);
        // The knob travels 0.8 of the radius at full deflection, in reference pixels.
        const Vector2 knob = r.joy->Handle->anchoredPosition;
        // Half of 240 times 0.8 is 96 reference pixels at full deflection, so a value of 0.5 puts
        // the knob at 48. The doubled screen expects the same 48, because the anchored position is
        // not in screen pixels.
        EXPECT_NEAR(knob.x, 240.0f * c.value.x * 0.5f * 0.8f, 1e-2f);
        EXPECT_NEAR(knob.y, 240.0f * c.value.y * 0.5f * 0.8f, 1e-2f);
        r.in.TouchUp(0, centre + c.drag);
        r.h.Frames(1);
        // Letting go resets value and knob exactly to zero, hence the equality checks without a
        // tolerance.
        EXPECT_EQ(r.joy->Value(), Vector2(0.0f));
        EXPECT_EQ(r.joy->Handle->anchoredPosition, Vector2(0.0f));
    }
}

TEST(InputRouting, AJoystickPressAwayFromTheCentreCountsAtOnce) {
    Routing r;
    r.Play();
    const Vector2 centre = r.ScreenCentreOf("TouchControls/Controls/Joystick");
    r.in.TouchDown(0, centre + Vector2(0, -60));
    r.h.Frames(1);
    // No move follows the press, so the stick must take its value from the press position itself:
    // 60 below the centre over a radius of 120 is -0.5.
    EXPECT_NEAR(r.joy->Vertical(), -0.5f, 1e-4f);
}

TEST(InputRouting, TouchModeWalksWithTheJoystickAndStopsOnRelease) {
    Routing r;
    r.router->controlMode = ControlMode::touch;
    r.Play();
    const Vector2 centre = r.ScreenCentreOf("TouchControls/Controls/Joystick");
    r.in.TouchDown(0, centre);
    r.in.TouchMove(0, centre + Vector2(30, 0));  // a quarter deflection still walks at full speed
    // Two frames are needed. In the first the router copies the stick, 30 / 120 = 0.25, into
    // InputH; in the second the character turns that axis into a move direction.
    r.h.Frames(2);
    EXPECT_NEAR(r.pc->InputH, 0.25f, 1e-4f);
    EXPECT_NEAR(r.pc->InputV, 0.0f, 1e-4f);
    // The direction has unit length although the axis is 0.25: deflection chooses where to walk,
    // not how fast.
    EXPECT_NEAR(glm::length(r.pc->MoveDirection), 1.0f, 1e-4f);
    EXPECT_NEAR(r.pc->MoveDirection.x, 1.0f, 1e-4f);
    // Keys do nothing in touch mode.
    r.in.PressKey(KeyCode::Space);
    r.h.Frames(1);
    EXPECT_FALSE(r.pc->JumpInput);
    r.in.TouchUp(0, centre + Vector2(30, 0));
    r.h.Frames(1);
    EXPECT_EQ(r.pc->InputH, 0.0f);
    // The character read its axes before the router copied the released stick.
    r.h.Frames(1);
    EXPECT_EQ(r.pc->MoveDirection, Vector3(0.0f));
}

TEST(InputRouting, KeyboardModeIgnoresTheJoystick) {
    Routing r;
    r.Play();
    const Vector2 centre = r.ScreenCentreOf("TouchControls/Controls/Joystick");
    r.in.TouchDown(0, centre + Vector2(0, 100));
    r.h.Frames(2);
    // The stick itself still follows the finger, at 100 / 120 = 0.83. The zero checks below
    // therefore show that the router does not pass it on in this mode, and not that the touch
    // missed.
    EXPECT_GT(r.joy->Vertical(), 0.5f);
    EXPECT_EQ(r.pc->InputV, 0.0f);
    EXPECT_EQ(r.pc->MoveDirection, Vector3(0.0f));
}

TEST(InputRouting, ActionButtonsHoldTheirRequestWhilePressedInTouchMode) {
    const struct {
        const char* button;
        // A pointer to member lets each row name the request flag its button should drive, so one
        // loop body serves the three buttons.
        bool PlayerController::*request;
    } cases[] = {{"JumpButton", &PlayerController::JumpInput},
                 {"GrabButton", &PlayerController::GrabInput},
                 {"DiveButton", &PlayerController::DiveInput}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Routing r;
        r.router->controlMode = ControlMode::touch;
        r.Play();
        // Held by no physics of its own, the character acts on (and consumes) no request.
        r.pc->m_state = PlayerState::Ragdoll;
        const Vector2 at = r.ScreenCentreOf(std::string("TouchControls/Controls/") + c.button);
        r.in.TouchDown(1, at);
        // Several frames with the finger resting show that the request is held and not raised just
        // once at the press.
        r.h.Frames(3);
        EXPECT_TRUE(r.pc->*c.request);
        EXPECT_TRUE(
            r.h.Find<TouchButton>(std::string("TouchControls/Controls/") + c.button)->held());
        r.in.TouchUp(1, at);
        r.h.Frames(1);
        EXPECT_FALSE(r.pc->*c.request);
    }
}

TEST(InputRouting, TheJumpButtonJumpsInKeyboardModeToo) {
    Routing r;
    r.Play();
    // Time to come to rest on the floor, as the jump is expected from the Grounded state.
    r.h.Seconds(0.5f);
    ASSERT_EQ(r.pc->m_state, PlayerState::Grounded);
    // A press lands between the keyboard reads, so the physics steps of its frame see it.
    const Vector2 at = r.ScreenCentreOf("TouchControls/Controls/JumpButton");
    r.in.TouchDown(1, at);
    r.h.Frames(3);
    // Looks at the jump and not at JumpInput, because the character consumes the request when it
    // acts on it.
    EXPECT_TRUE(r.pc->InJump);
}

TEST(InputRouting, ActionButtonsHoldTheirRequestInKeyboardModeBesideTheKeys) {
    const struct {
        const char* button;
        KeyCode key;
        bool PlayerController::*request;
    } cases[] = {{"JumpButton", KeyCode::Space, &PlayerController::JumpInput},
                 {"GrabButton", KeyCode::F, &PlayerController::GrabInput},
                 {"DiveButton", KeyCode::C, &PlayerController::DiveInput}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Routing r;
        // The mode is left at its default, and this check ends the test if the default is no
        // longer the keyboard.
        ASSERT_EQ(r.router->controlMode, ControlMode::KeyBoard);
        r.Play();
        // Held by no physics of its own, the character acts on (and consumes) no request.
        r.pc->m_state = PlayerState::Ragdoll;
        const Vector2 at = r.ScreenCentreOf(std::string("TouchControls/Controls/") + c.button);
        r.in.TouchDown(1, at);
        r.h.Frames(3);
        EXPECT_TRUE(r.pc->*c.request) << "the keyboard read must not undo the button";
        // A key pressed and let go meanwhile does not end the button's hold.
        r.in.PressKey(c.key);
        r.h.Frames(1);
        r.in.ReleaseKey(c.key);
        r.h.Frames(2);
        EXPECT_TRUE(r.pc->*c.request);
        r.in.TouchUp(1, at);
        r.h.Frames(1);
        // With the key already up, letting go of the button removes the last source of the
        // request, and it ends within one frame.
        EXPECT_FALSE(r.pc->*c.request);
        // And the key alone still works.
        r.in.PressKey(c.key);
        r.h.Frames(1);
        EXPECT_TRUE(r.pc->*c.request);
    }
}

TEST(InputRouting, AHeldJumpButtonJumpsOnEveryLandingInKeyboardMode) {
    Routing r;
    r.Play();
    r.h.Seconds(0.5f);
    ASSERT_EQ(r.pc->m_state, PlayerState::Grounded);
    // Touched once and not released, so each later jump has to come from the hold and not from a
    // new press.
    r.in.TouchDown(1, r.ScreenCentreOf("TouchControls/Controls/JumpButton"));
    int jumps = 0;
    bool wasJumping = false;
    for (int f = 0; f < 60 * 3; ++f) {
        r.h.Frames(1);
        const bool jumping = r.pc->m_state == PlayerState::Jumping;
        // Adds one only on the frame that enters Jumping, so a long jump is not counted for every
        // frame it lasts.
        jumps += jumping && !wasJumping;
        wasJumping = jumping;
    }
    // The first jump could come from the press alone; a second one needs the request to be still
    // there after the landing.
    EXPECT_GE(jumps, 2);
}

TEST(InputRouting, HidingTheControlsReleasesAHeldButton) {
    Routing r;
    r.router->controlMode = ControlMode::touch;
    r.Play();
    // With input off the keyboard reader leaves the requests alone, so the flag can be cleared
    // only through the button when its controls are hidden. The button itself still raises it, as
    // the check before hiding shows.
    r.pc->CanInput = false;
    r.in.TouchDown(1, r.ScreenCentreOf("TouchControls/Controls/GrabButton"));
    r.h.Frames(2);
    ASSERT_TRUE(r.pc->GrabInput);
    r.level->GameStart = false;
    r.h.Frames(1);
    // The finger is still down at this point: hiding the controls has to end the hold, since a
    // hidden button could otherwise leave the character grabbing.
    EXPECT_FALSE(r.pc->GrabInput);
}

TEST(InputRouting, CameraPadTurnsByPixelsPerFrameTimesFrameTimeAndGain) {
    // Expected input is pixels moved in the frame times frame time times gain. With the default
    // gain of 3, a move of (30, -12) at 1/60 s gives 1.5 and -0.6; with a gain of 0 the axis stays
    // at zero however far the finger goes.
    const float dt = SceneHarness::kFrameSeconds;
    const struct {
        const char* name;
        float gainX, gainY;
        Vector2 move;  // screen pixels in one frame
    } cases[] = {
        {"default gains", 3, 3, {30, -12}},
        {"doubled horizontal gain", 6, 3, {30, -12}},
        {"vertical gain only", 0, 1.5f, {-8, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Routing r;
        r.Play();
        r.pad->SenstivityX = c.gainX;
        r.pad->SenstivityY = c.gainY;
        const Vector2 start{700, 500};
        r.in.TouchDown(0, start);
        r.h.Frames(1);
        EXPECT_TRUE(r.cam->isPressed);
        // The press position becomes the reference for later moves. Measured from the origin
        // instead, the first frame would turn the camera by 700 pixels' worth.
        EXPECT_EQ(r.cam->InputX, 0.0f) << "a press that does not move";
        EXPECT_EQ(r.cam->InputY, 0.0f);
        r.h.Frames(1);
        EXPECT_EQ(r.cam->InputX, 0.0f) << "holding still";
        r.in.TouchMove(0, start + c.move);
        r.h.Frames(1);
        EXPECT_NEAR(r.cam->InputX, c.move.x * dt * c.gainX, 1e-5f);
        EXPECT_NEAR(r.cam->InputY, c.move.y * dt * c.gainY, 1e-5f);
        // TouchDist holds the raw pixel distance; frame time and gains enter only in the values
        // handed to the camera.
        EXPECT_EQ(r.pad->TouchDist, c.move);
        r.h.Frames(1);
        // The finger stays away from its start but did not move in this frame, so the turn is the
        // change since the last frame and not the distance from the press.
        EXPECT_EQ(r.cam->InputX, 0.0f) << "moved only once";
        r.in.TouchUp(0, start + c.move);
        r.h.Frames(1);
        // Release must clear both the pressed flag and the axes, or the camera would go on turning
        // with the last value.
        EXPECT_FALSE(r.cam->isPressed);
        EXPECT_EQ(r.cam->InputX, 0.0f);
        EXPECT_EQ(r.cam->InputY, 0.0f);
    }
}

TEST(InputRouting, CameraPadFollowsTheMouseForAMousePress) {
    Routing r;
    r.Play();
    r.in.MoveMouse({600, 400});
    r.in.MouseButton(0, true);
    r.h.Frames(1);
    ASSERT_TRUE(r.cam->isPressed);
    // A mouse press carries the id -1 while touches use their finger number, which is how the pad
    // can tell which position to follow.
    EXPECT_EQ(r.pad->pointerId(), -1);
    r.in.MoveMouse({640, 380});
    r.h.Frames(1);
    // The difference between the two mouse positions: 640 - 600 = 40 and 380 - 400 = -20.
    EXPECT_EQ(r.pad->TouchDist, Vector2(40, -20));
}

// The two fingers have different ids and move in the same frame. Each control must follow its own:
// the stick's 120 pixels must not show up in the pad's distance, nor the pad's 10 in the stick.
TEST(InputRouting, JoystickAndCameraPadWorkUnderTwoThumbsAtOnce) {
    Routing r;
    r.router->controlMode = ControlMode::touch;
    r.Play();
    const Vector2 stick = r.ScreenCentreOf("TouchControls/Controls/Joystick");
    r.in.TouchDown(0, stick);
    r.in.TouchDown(1, {900, 500});
    r.h.Frames(1);
    r.in.TouchMove(0, stick + Vector2(0, 120));
    r.in.TouchMove(1, {910, 500});
    r.h.Frames(1);
    EXPECT_NEAR(r.joy->Vertical(), 1.0f, 1e-4f);
    EXPECT_EQ(r.pad->TouchDist, Vector2(10, 0));
    // Read after the very frame of the move, so the router copies the stick after the stick has
    // handled its drag. Run the other way round, InputV would still be zero here.
    EXPECT_NEAR(r.pc->InputV, 1.0f, 1e-4f);
}

TEST(InputRoutingSteadyState, TouchPlayAllocatesNothing) {
    Routing r;
    r.router->controlMode = ControlMode::touch;
    r.Play();
    const Vector2 stick = r.ScreenCentreOf("TouchControls/Controls/Joystick");
    const Vector2 jump = r.ScreenCentreOf("TouchControls/Controls/JumpButton");
    r.in.TouchDown(0, stick);
    r.in.TouchDown(1, {900, 500});
    r.in.TouchDown(2, jump);
    // Moves both thumbs a little every frame so that the drag paths really run. The stick circles
    // at 90 of 120 pixels, a steady deflection of 0.75, and the pad finger sweeps x from 900 to
    // 939 and starts over. The starting number lets a second call carry on the circle without a
    // jump.
    const auto wiggle = [&](int frames, int from) {
        for (int f = from; f < from + frames; ++f) {
            const float a = 0.1f * static_cast<float>(f);
            r.in.TouchMove(0, stick + 90.0f * Vector2(std::cos(a), std::sin(a)));
            r.in.TouchMove(1, Vector2(900.0f + static_cast<float>(f % 40), 500.0f));
            r.h.Frames(1);
        }
    };
    // Sixty frames of the same play first, so that buffers grown on first use are in place before
    // counting starts.
    wiggle(60, 0);
    const uint64_t before = HeapAllocationCount();
    wiggle(60, 60);
    EXPECT_EQ(HeapAllocationCount(), before);
    // These two checks show that the stick and the jump button were still held during the measured
    // frames, so the zero count was not reached by the touches being lost.
    EXPECT_GT(glm::length(r.joy->Value()), 0.5f);
    EXPECT_TRUE(r.pc->JumpInput);
}

}  // namespace
