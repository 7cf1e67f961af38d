#pragma once
// Puts the control mode the player chose in the main menu's settings on a level's input
// router, before the router's first frame. A mode never chosen leaves the scene's own.

#include "platform/core/Component.h"

class InputManager;

class ControlModeSetting : public Component {
public:
    // The router to set. Required.
    InputManager* router = nullptr;

    void Awake() override;
};
