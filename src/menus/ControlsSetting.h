#pragma once
// Puts the player's control options on a level (on the touch controls, after
// ControlModeSetting): the key map on the player's character and the input, the floating
// joystick's zone switched on or off, and the touch buttons hidden in keyboard mode on a
// desktop unless the player asked for them (a touch screen shows them always).

#include <vector>

#include "platform/core/Component.h"

class FloatingJoystick;
class GameObject;
class InputManager;

class ControlsSetting : public Component {
public:
    // The level's input router; its Player gets the keys. Required.
    InputManager* router = nullptr;
    // The floating joystick, on while the setting is. Optional.
    FloatingJoystick* floatingZone = nullptr;
    // The on-screen joystick and buttons (not the camera pad, which the mouse uses too):
    // hidden through a UiGroup, so their objects stay as they are.
    std::vector<GameObject*> touchButtons;

    void Start() override;

    // Whether the touch buttons show with this control mode and these settings.
    static bool ShowTouchButtons(bool touchMode, bool asked, bool desktop);
};
