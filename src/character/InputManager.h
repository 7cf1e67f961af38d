#pragma once
// The input router of a level scene: it holds the control mode, shows the on-screen controls
// only while the level is being played, feeds the on-screen joystick into the player's
// steering axes in touch mode, and gives the jump, grab and dive buttons something to call.
// In keyboard mode the character controller reads the keyboard itself and asks the router
// only which mode is on.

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
};
