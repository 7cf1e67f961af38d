#pragma once
// Puts the player's saved choices on a level before anything in it starts: the control mode
// chosen in the main menu's settings on the level's input router (a mode never chosen leaves
// the scene's own), and, when the level was opened without the menu (--scene, a test), the
// saved progress in the game data, so the player wears the skin they chose.

#include "platform/core/Component.h"

class InputManager;

class ControlModeSetting : public Component {
public:
    // The router to set; its Player's game data receives the progress. Required.
    InputManager* router = nullptr;

    void Awake() override;
};
