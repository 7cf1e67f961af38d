#pragma once
// The input router of a level scene: it holds the control mode, shows the on-screen controls
// only while the level is being played, feeds the on-screen joystick into the player's
// steering axes in touch mode, and gives the jump, grab and dive buttons something to call.
// In keyboard mode the character controller reads the keyboard itself and asks the router
// which mode is on and which on-screen buttons are held, so the buttons work there too.

#include <cstdint>

#include "platform/core/Component.h"

class GameObject;
class Joystick;
class PlayerController;

// Stored as int in scene data and in the saved settings.
enum class ControlMode : int32_t { KeyBoard = 1, touch = 2 };

class InputManager : public Component {
public:
    // The human player's character. Required.
    PlayerController* Player = nullptr;
    // The router of the current scene: the most recently created or enabled one.
    static InputManager* manager;
    // The on-screen joystick. Required.
    Joystick* joy = nullptr;
    // The layer of on-screen controls, shown only during play. Required.
    GameObject* UI = nullptr;
    ControlMode controlMode = ControlMode::KeyBoard;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    // Bound to the on-screen buttons (press: true, release: false); they work in either mode.
    void PlayerJump(bool input);
    void PlayerGrab(bool input);
    void PlayerDive(bool input);

    // Whether an on-screen button holds its request: the keyboard reader adds these to the
    // keys, so in keyboard mode a button still counts in the frames after its press.
    bool jumpButtonHeld() const { return m_jumpHeld; }
    bool grabButtonHeld() const { return m_grabHeld; }
    bool diveButtonHeld() const { return m_diveHeld; }

private:
    bool m_jumpHeld = false;
    bool m_grabHeld = false;
    bool m_diveHeld = false;
};
