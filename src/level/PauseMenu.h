#pragma once
// The in-level pause control: a button that opens the pause panel, and the panel's controls
// to resume or to leave for another scene. Opening the panel does not stop the level, which
// keeps running behind it; closing it or leaving always puts the game back at normal speed.
//
// Keys and pad: Escape or the pad's Start press the pause button (and close the panel again),
// the pad's B closes it. When the window loses focus (the player switched away, the phone
// rang) the panel opens and the game is held (time scale 0) until the player resumes: no
// one is there to play, so the level must not run on.

#include <string>

#include "platform/core/Component.h"

class Button;
class GameObject;
class Text;

class PauseMenu : public Component {
public:
    // The pause panel. Required.
    GameObject* Pausem = nullptr;
    // The pause button shown during play; its click opens the panel. Required.
    Button* PauseButton = nullptr;
    // The panel is open.
    bool IsPaused = false;
    // The panel's line under its title, and what it says when the game was held because the
    // window lost focus (its scene text otherwise). Optional.
    Text* hint = nullptr;
    std::string awayHint = "Held while you were away";

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void Pause();
    // Bound to the panel's resume control.
    void UnPause();
    // Bound to the panel's other controls: the scene with build index i.
    void LoadLevel(int i);

    // Whether the game is held because the window lost focus.
    bool heldAway() const { return m_heldAway; }

private:
    void ShowHint(bool away);

    std::string m_sceneHint;
    bool m_heldAway = false;
};
