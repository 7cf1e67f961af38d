#include "character/InputManager.h"

#include "character/Joystick.h"
#include "character/PlayState.h"
#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/scene/Reflect.h"

WOBBLE_ENUM(ControlMode, {{"KeyBoard", ControlMode::KeyBoard}, {"touch", ControlMode::touch}});

WOBBLE_COMPONENT(InputManager) {
    WOBBLE_FIELD(Player);
    WOBBLE_FIELD(joy);
    WOBBLE_FIELD(UI);
    WOBBLE_FIELD(controlMode);
    WOBBLE_METHOD(PlayerJump);
    WOBBLE_METHOD(PlayerGrab);
    WOBBLE_METHOD(PlayerDive);
}

InputManager* InputManager::manager = nullptr;

void InputManager::Awake() {
    manager = this;
    if (UI) UI->SetActive(false);
}

void InputManager::OnEnable() {
    manager = this;
}

void InputManager::OnDestroy() {
    // Another router may have registered itself since, so only the one still registered clears the
    // pointer.
    if (manager == this) manager = nullptr;
}

void InputManager::Update() {
    // The controls appear when play begins and go at game over; outside a level (no level
    // manager) nothing is being played.
    const PlayState* level = PlayState::Current();
    const bool playing = level && level->Playing();
    if (UI && UI->activeSelf() != playing) UI->SetActive(playing);
    if (controlMode == ControlMode::touch && Player && joy) {
        // A pad steers in touch mode too while the on-screen joystick is let go.
        const Vector2 pad = Input::GetLeftStick();
        const bool usePad = joy->Value() == Vector2(0.0f) && pad != Vector2(0.0f);
        Player->InputH = usePad ? pad.x : joy->Horizontal();
        Player->InputV = usePad ? pad.y : joy->Vertical();
    }
}

void InputManager::PlayerJump(bool input) {
    m_jumpHeld = input;
    if (Player) Player->JumpInput = input;
}

void InputManager::PlayerGrab(bool input) {
    m_grabHeld = input;
    if (Player) Player->GrabInput = input;
}

void InputManager::PlayerDive(bool input) {
    // A dive consumes DiveInput while this flag stays set until release, so a held button gives
    // one dive.
    m_diveHeld = input;
    if (Player) Player->DiveInput = input;
}
