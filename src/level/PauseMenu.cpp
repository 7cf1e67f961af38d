#include "level/PauseMenu.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiNavigator.h"

WOBBLE_COMPONENT(PauseMenu) {
    WOBBLE_FIELD(Pausem);
    WOBBLE_FIELD(PauseButton);
    WOBBLE_STATE(IsPaused);
    WOBBLE_FIELD(hint);
    WOBBLE_FIELD(awayHint);
    WOBBLE_METHOD(Pause);
    WOBBLE_METHOD(UnPause);
    WOBBLE_METHOD(LoadLevel);
}

void PauseMenu::Start() {
    if (PauseButton) PauseButton->AddListener([this] { Pause(); });
    if (hint) m_sceneHint = hint->text;
}

void PauseMenu::Update() {
    const bool toggle =
        Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::JoystickStart);
    if (IsPaused) {
        if (toggle || Input::GetKeyDown(KeyCode::JoystickButton1)) UnPause();
        return;
    }
    // As a tap on the pause button would: its sound, and only while it is there to tap.
    if (toggle && PauseButton && PauseButton->gameObject().activeInHierarchy()) {
        PauseButton->Click();
        // Opened by a key: the panel's focus shows at once, so A or Return resumes.
        if (IsPaused) UiNavigation::ShowFocus();
    }
}

void PauseMenu::OnApplicationPause(bool paused) {
    if (!paused || m_heldAway) return;
    if (!IsPaused) {
        if (!PauseButton || !PauseButton->gameObject().activeInHierarchy()) return;
        Pause();
    }
    m_heldAway = true;
    Time::SetTimeScale(0.0f);
    ShowHint(true);
}

void PauseMenu::ShowHint(bool away) {
    if (hint) hint->text = away ? awayHint : m_sceneHint;
}

void PauseMenu::Pause() {
    if (PauseButton) PauseButton->gameObject().SetActive(false);
    if (Pausem) Pausem->SetActive(true);
    IsPaused = true;
}

void PauseMenu::UnPause() {
    if (PauseButton) PauseButton->gameObject().SetActive(true);
    Time::SetTimeScale(1.0f);
    IsPaused = false;
    if (Pausem) Pausem->SetActive(false);
    m_heldAway = false;
    ShowHint(false);
}

void PauseMenu::LoadLevel(int i) {
    // Whatever slowed or held the game must not carry into the next scene.
    Time::SetTimeScale(1.0f);
    Engine::Current().LoadScene(i);
}
