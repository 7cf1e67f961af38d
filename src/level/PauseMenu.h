#pragma once
// The in-level pause control: a button that opens the pause panel, and the panel's controls
// to resume or to leave for another scene. Opening the panel does not stop the level, which
// keeps running behind it; closing it or leaving always puts the game back at normal speed.

#include "platform/core/Component.h"

class Button;
class GameObject;

class PauseMenu : public Component {
public:
    // The pause panel. Required.
    GameObject* Pausem = nullptr;
    // The pause button shown during play; its click opens the panel. Required.
    Button* PauseButton = nullptr;
    // The panel is open.
    bool IsPaused = false;

    void Start() override;

    void Pause();
    // Bound to the panel's resume control.
    void UnPause();
    // Bound to the panel's other controls: the scene with build index i.
    void LoadLevel(int i);
};
