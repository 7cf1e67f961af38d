#pragma once
// The controls page of the main menu's settings: the key of each action, changed by pressing
// its row and then the new key (Escape or the pad's B keeps the old one), a reset to the
// usual keys, and the display and touch options: fullscreen, the touch buttons in keyboard
// mode, and the floating joystick. Everything is saved at once (KeyBindings.h). It sits on
// an object that is always active, so the saved fullscreen is put into effect when the menu
// first opens.

#include <string>
#include <vector>

#include "platform/core/Component.h"

class Text;

class ControlsPanel : public Component {
public:
    // The key shown on each action's row, in KeyBindings::Action order (forward, back,
    // left, right, jump, grab, dive).
    std::vector<Text*> keyLabels;
    // The state of each option, "ON" or "OFF".
    Text* fullscreenLabel = nullptr;
    Text* touchButtonsLabel = nullptr;
    Text* floatingLabel = nullptr;
    // What a row shows while it waits for a key.
    std::string waitingText = "PRESS A KEY";
    std::string onText = "ON";
    std::string offText = "OFF";

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Bound to the rows: the row of action `action` (0..6) waits for a key.
    void Rebind(int action);
    void ResetKeys();
    void ToggleFullscreen();
    void ToggleTouchButtons();
    void ToggleFloatingStick();

    // The action waiting for a key, -1 for none.
    int waiting() const { return m_waiting; }

private:
    void Show();
    void StopWaiting();

    int m_waiting = -1;
    // The frame of the press that started the wait does not choose the key.
    bool m_armed = false;
    bool m_shownFullscreen = false;
};
