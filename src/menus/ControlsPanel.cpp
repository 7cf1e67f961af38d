/*
 * Edits the key bindings and display options and keeps the labels in step with them. Rebind starts
 * a wait for one action, Update reads the new key in a later pass, and StopWaiting ends the wait.
 * Rebind also holds the UI navigation and StopWaiting releases it, so each way out of a wait has
 * to go through StopWaiting. Changes finish with Show, which rewrites the labels from the current
 * state.
 */
#include "menus/ControlsPanel.h"

#include <string>

#include "menus/GameSettings.h"
#include "menus/KeyBindings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/KeyNames.h"
#include "platform/scene/Reflect.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiNavigator.h"

WOBBLE_COMPONENT(ControlsPanel) {
    WOBBLE_FIELD(keyLabels);
    WOBBLE_FIELD(fullscreenLabel);
    WOBBLE_FIELD(touchButtonsLabel);
    WOBBLE_FIELD(floatingLabel);
    WOBBLE_FIELD(waitingText);
    WOBBLE_FIELD(onText);
    WOBBLE_FIELD(offText);
    WOBBLE_METHOD(Rebind);
    WOBBLE_METHOD(ResetKeys);
    WOBBLE_METHOD(ToggleFullscreen);
    WOBBLE_METHOD(ToggleTouchButtons);
    WOBBLE_METHOD(ToggleFloatingStick);
}

using KeyBindings::Action;

void ControlsPanel::Start() {
    // The saved fullscreen is the player's; it is put into effect once a session (F11 may
    // change it meanwhile, which is then saved below).
    if (KeyBindings::Flag(KeyBindings::kFullscreen) &&
        Prefs::FirstTimeThisSession("controls.fullscreen"))
        Screen::SetFullScreen(true);
    KeyBindings::ApplyToInput();
    // Also records the window's state in m_shownFullscreen, so the first Update does not take the
    // starting state for a switch made by the player.
    Show();
}

// A wait left open here would keep the UI navigation held after the panel has stopped updating.
void ControlsPanel::OnDisable() {
    StopWaiting();
}

void ControlsPanel::Update() {
    // F11 and Alt+Enter switch the window too: the setting follows what the player sees.
    if (Screen::fullScreen() != m_shownFullscreen) {
        KeyBindings::SetFlag(KeyBindings::kFullscreen, Screen::fullScreen());
        Show();
    }
    if (m_waiting < 0) return;
    const auto row = static_cast<size_t>(m_waiting);
    if (row < keyLabels.size() && keyLabels[row] &&
        !keyLabels[row]->gameObject().activeInHierarchy()) {
        // The page closed under the wait (a click on DONE).
        StopWaiting();
        return;
    }
    if (!m_armed) {
        m_armed = true;
        return;
    }
    // Tested before the key search, so a cancel wins over another key pressed in the same frame
    // and Escape is not bound.
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::JoystickButton1)) {
        StopWaiting();
        return;
    }
    // Starts past value 0 and takes the first match, so of several keys pressed in one frame the
    // lowest value wins. A key that is not bindable is passed over and the wait goes on.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        const auto key = static_cast<KeyCode>(k);
        if (!Input::GetKeyDown(key) || !KeyNames::Bindable(key)) continue;
        // Has to precede StopWaiting, which sets m_waiting to -1 and redraws the rows with the
        // stored keys.
        KeyBindings::Set(static_cast<Action>(m_waiting), key);
        StopWaiting();
        return;
    }
}

void ControlsPanel::Rebind(int action) {
    if (action < 0 || action >= KeyBindings::kActions) {
        Log::Print(gameObject().Path() + ": ControlsPanel: no action " + std::to_string(action) +
                   " (0..6)");
        return;
    }
    m_waiting = action;
    m_armed = false;
    UiNavigation::Hold(true);
    Show();
}

void ControlsPanel::StopWaiting() {
    // Callers need not know whether a wait is on: without one, this leaves the navigation hold
    // alone.
    if (m_waiting < 0) return;
    m_waiting = -1;
    UiNavigation::Hold(false);
    Show();
}

void ControlsPanel::ResetKeys() {
    // Ends the wait first, so the next key press cannot replace one of the keys just reset.
    StopWaiting();
    KeyBindings::ResetAll();
    Show();
}

void ControlsPanel::ToggleFullscreen() {
    const bool on = !Screen::fullScreen();
    Screen::SetFullScreen(on);
    KeyBindings::SetFlag(KeyBindings::kFullscreen, on);
    Show();
}

void ControlsPanel::ToggleTouchButtons() {
    KeyBindings::SetFlag(KeyBindings::kTouchButtons,
                         !KeyBindings::Flag(KeyBindings::kTouchButtons));
    Show();
}

void ControlsPanel::ToggleFloatingStick() {
    KeyBindings::SetFlag(KeyBindings::kFloatingStick,
                         !KeyBindings::Flag(KeyBindings::kFloatingStick));
    Show();
}

void ControlsPanel::Show() {
    // Stops at the shorter of the label list and the action count, and a null label is skipped.
    // With m_waiting at -1 no row matches, so each shows its key.
    for (size_t i = 0; i < keyLabels.size() && i < static_cast<size_t>(KeyBindings::kActions);
         ++i) {
        if (!keyLabels[i]) continue;
        keyLabels[i]->text =
            static_cast<int>(i) == m_waiting
                ? waitingText
                : std::string(KeyNames::Label(KeyBindings::Get(static_cast<Action>(i))));
    }
    m_shownFullscreen = Screen::fullScreen();
    auto onOff = [this](bool on) { return on ? onText : offText; };
    if (fullscreenLabel) fullscreenLabel->text = onOff(m_shownFullscreen);
    if (touchButtonsLabel)
        touchButtonsLabel->text = onOff(KeyBindings::Flag(KeyBindings::kTouchButtons));
    if (floatingLabel) floatingLabel->text = onOff(KeyBindings::Flag(KeyBindings::kFloatingStick));
}
