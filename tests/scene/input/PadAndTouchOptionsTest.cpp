// The gamepad in play (its buttons, both sticks, in either control mode), the touch buttons
// hidden in keyboard mode on a desktop unless the player asks for them, and the floating
// joystick that comes to the thumb. All through the injected input and the UI's pointer
// routing, on the input-routing fixture with a preferences store (the player's settings).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/CameraControl.h"
#include "character/FloatingJoystick.h"
#include "character/InputManager.h"
#include "character/Joystick.h"
#include "character/PlayerController.h"
#include "character/TouchPad.h"
#include "level/GameManager.h"
#include "menus/ControlsSetting.h"
#include "menus/KeyBindings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/input/InputInjector.h"
#include "platform/store/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiModule.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

struct Level {
    TempDir dir;
    SceneHarness h;
    InputInjector in{h.engine()};
    PlayerController* pc = nullptr;
    InputManager* router = nullptr;
    Joystick* joy = nullptr;
    TouchPad* pad = nullptr;
    CameraControl* cam = nullptr;

    // `settings`: saved before the level loads, as the menu's controls page would.
    explicit Level(std::initializer_list<std::pair<std::string_view, int>> settings = {}) {
        Screen::SetSize(1280, 720);
        h.engine().AddService(std::make_unique<PrefsService>(dir.path()));
        for (const auto& [key, value] : settings) Prefs::SetInt(key, value);
        AddUiModules(h.engine());
        EXPECT_TRUE(h.Load("menus/InputRouting.json"));
        pc = h.Find<PlayerController>("Player");
        router = h.Find<InputManager>("TouchControls");
        joy = h.Find<Joystick>("TouchControls/Controls/Joystick");
        pad = h.Find<TouchPad>("TouchControls/Controls/CameraPad");
        cam = h.Find<CameraControl>("Orbit");
        h.Find<GameManager>("Level")->GameStart = true;
        // The controls show from this frame's update, and take pointers from the next.
        h.Frames(2);
    }
    // What a finger at the centre of `path` would press.
    GameObject* UnderCentreOf(const std::string& path) {
        const Vector2 at = h.Find<RectTransform>(path)->rect().center();
        return h.engine().Module<UiModule>()->Raycast(at);
    }
};

TEST(PadInPlay, ButtonsJumpDiveAndGrabAndTheStickSteersInKeyboardMode) {
    const struct {
        const char* name;
        KeyCode button;
        bool PlayerController::*request;
    } cases[] = {
        {"A jumps", KeyCode::JoystickButton0, &PlayerController::JumpInput},
        {"the right trigger grabs", KeyCode::JoystickRightTrigger, &PlayerController::GrabInput},
        {"the right shoulder grabs", KeyCode::JoystickRightShoulder, &PlayerController::GrabInput},
        {"X dives", KeyCode::JoystickButton2, &PlayerController::DiveInput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Level l;
        l.in.PressKey(c.button);
        l.h.Frames(1);
        EXPECT_TRUE(l.pc->*c.request);
        l.in.ReleaseKey(c.button);
        l.h.Frames(2);
        EXPECT_FALSE(l.pc->*c.request);
    }
    Level l;
    l.in.SetStick(0.0f, 1.0f);
    l.h.Frames(1);
    EXPECT_EQ(l.pc->InputV, 1.0f);
    EXPECT_NEAR(l.pc->MoveDirection.z, 1.0f, 1e-4f);
}

TEST(PadInPlay, ThePadAlsoPlaysInTouchModeBesideTheOnScreenControls) {
    Level l({{"settings.controlMode", 2}});
    ASSERT_EQ(l.router->controlMode, ControlMode::touch);
    l.in.SetStick(-1.0f, 0.0f);
    l.in.PressKey(KeyCode::JoystickButton0);
    l.h.Frames(1);
    EXPECT_EQ(l.pc->InputH, -1.0f);
    EXPECT_TRUE(l.pc->JumpInput);
    // The on-screen jump button held while the pad's A lets go keeps the jump.
    l.router->PlayerJump(true);
    l.in.ReleaseKey(KeyCode::JoystickButton0);
    l.h.Frames(1);
    EXPECT_TRUE(l.pc->JumpInput);
    l.router->PlayerJump(false);
    l.h.Frames(1);
    EXPECT_FALSE(l.pc->JumpInput);
    // The stick let go: the joystick has its say again.
    l.in.SetStick(0.0f, 0.0f);
    l.h.Frames(1);
    EXPECT_EQ(l.pc->InputH, 0.0f);
}

TEST(PadInPlay, TheRightStickTurnsTheCameraAndHoldsItsAngle) {
    Level l;
    l.in.SetRightStick(1.0f, 0.0f);
    l.h.Frames(1);
    EXPECT_GT(l.cam->InputX, 0.0f);
    EXPECT_TRUE(l.cam->isPressed) << "the camera does not swing back while the stick is pushed";
    l.in.SetRightStick(0.1f, 0.0f);  // inside the dead zone
    l.h.Frames(1);
    EXPECT_EQ(l.cam->InputX, 0.0f);
    EXPECT_FALSE(l.cam->isPressed);
}

TEST(TouchButtons, HiddenInKeyboardModeOnADesktopUnlessAsked) {
    const struct {
        const char* name;
        bool touchMode, asked, desktop, shown;
    } rules[] = {
        {"keyboard on a desktop", false, false, true, false},
        {"keyboard on a desktop, asked for", false, true, true, true},
        {"touch mode on a desktop", true, false, true, true},
        {"keyboard on a phone", false, false, false, true},
    };
    for (const auto& r : rules) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ControlsSetting::ShowTouchButtons(r.touchMode, r.asked, r.desktop), r.shown);
    }
    ASSERT_TRUE(Screen::desktop());
    const std::string buttons[] = {"Controls/Joystick", "Controls/JumpButton",
                                   "Controls/DiveButton", "Controls/GrabButton"};
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked for" : "not asked for");
        Level l({{KeyBindings::kTouchButtons, asked ? 1 : 0}});
        for (const std::string& b : buttons) {
            SCOPED_TRACE(b);
            GameObject* go = l.h.Find("TouchControls/" + b);
            EXPECT_TRUE(go->activeInHierarchy()) << "hidden without switching objects off";
            EXPECT_EQ(go->GetComponent<UiGroup>()->shown, asked);
            GameObject* hit = l.UnderCentreOf("TouchControls/" + b);
            const bool onButton = hit == go || (hit && hit->parent() == go);
            EXPECT_EQ(onButton, asked) << "a hidden button takes no touch";
        }
        // The camera pad stays for the mouse.
        EXPECT_EQ(l.UnderCentreOf("TouchControls/Controls/CameraPad") != nullptr, true);
    }
}

TEST(FloatingJoystick, ComesToTheThumbSteersAndGoesHomeWhenItLifts) {
    Level l({{"settings.controlMode", 2}, {KeyBindings::kFloatingStick, 1}});
    auto* floating = l.h.Find<FloatingJoystick>("TouchControls/Controls/CameraPad");
    ASSERT_TRUE(floating->on);
    RectTransform* padRect = l.h.Find<RectTransform>("TouchControls/Controls/Joystick");
    const Vector2 home = padRect->rect().center();
    // A thumb well away from the pad, inside the lower left zone, and away from any button.
    const Vector2 thumb{420.0f, 380.0f};
    ASSERT_TRUE(floating->Claims(thumb));
    l.in.TouchDown(3, thumb);
    l.h.Frames(1);
    EXPECT_TRUE(floating->holding());
    EXPECT_NEAR(padRect->rect().center().x, thumb.x, 0.5f);
    EXPECT_NEAR(padRect->rect().center().y, thumb.y, 0.5f);
    EXPECT_FALSE(l.pad->Pressed) << "the thumb steers; it does not turn the camera";
    l.in.TouchMove(3, thumb + Vector2(60.0f, 0.0f));
    l.h.Frames(1);
    EXPECT_GT(l.joy->Horizontal(), 0.4f);
    EXPECT_NEAR(l.joy->Vertical(), 0.0f, 1e-4f);
    EXPECT_GT(l.pc->InputH, 0.4f);
    // A second finger on the right turns the camera meanwhile.
    l.in.TouchDown(4, {1000.0f, 600.0f});
    l.h.Frames(1);
    EXPECT_TRUE(l.pad->Pressed);
    l.in.TouchUp(3, thumb + Vector2(60.0f, 0.0f));
    l.h.Frames(1);
    EXPECT_FALSE(floating->holding());
    EXPECT_EQ(l.joy->Value(), Vector2(0.0f));
    EXPECT_NEAR(padRect->rect().center().x, home.x, 0.5f);
    EXPECT_TRUE(l.pad->Pressed) << "the joystick's thumb lifting leaves the camera finger";
    l.in.TouchUp(4, {1000.0f, 600.0f});
    l.h.Frames(1);
}

TEST(FloatingJoystick, OffTheSameTouchTurnsTheCamera) {
    Level l({{"settings.controlMode", 2}});
    auto* floating = l.h.Find<FloatingJoystick>("TouchControls/Controls/CameraPad");
    EXPECT_FALSE(floating->on);
    RectTransform* padRect = l.h.Find<RectTransform>("TouchControls/Controls/Joystick");
    const Vector2 home = padRect->rect().center();
    l.in.TouchDown(0, {420.0f, 380.0f});
    l.h.Frames(1);
    EXPECT_TRUE(l.pad->Pressed);
    EXPECT_EQ(padRect->rect().center(), home);
    EXPECT_EQ(l.joy->Value(), Vector2(0.0f));
}

}  // namespace
