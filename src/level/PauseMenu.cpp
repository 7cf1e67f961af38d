/*
 * Keeps the pause button and the panel as opposites: opening the panel hides the button, and
 * resuming swaps them back.
 */
#include "level/PauseMenu.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Button.h"

WOBBLE_COMPONENT(PauseMenu) {
    WOBBLE_FIELD(Pausem);
    WOBBLE_FIELD(PauseButton);
    WOBBLE_STATE(IsPaused);
    WOBBLE_METHOD(Pause);
    WOBBLE_METHOD(UnPause);
    WOBBLE_METHOD(LoadLevel);
}

void PauseMenu::Start() {
    // The listener holds a bare pointer to this component, so it must not be called once the
    // component is destroyed.
    if (PauseButton) PauseButton->AddListener([this] { Pause(); });
}

void PauseMenu::Pause() {
    if (PauseButton) PauseButton->gameObject().SetActive(false);
    if (Pausem) Pausem->SetActive(true);
    IsPaused = true;
}

void PauseMenu::UnPause() {
    if (PauseButton) PauseButton->gameObject().SetActive(true);
    // Pause does not touch the time scale, so this clears a change made elsewhere.
    Time::SetTimeScale(1.0f);
    IsPaused = false;
    if (Pausem) Pausem->SetActive(false);
}

void PauseMenu::LoadLevel(int i) {
    // Whatever slowed or held the game must not carry into the next scene.
    Time::SetTimeScale(1.0f);
    Engine::Current().LoadScene(i);
}
