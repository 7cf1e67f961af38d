/*
 * Runs once in Awake: loads the saved progress into the game data of the router's player, then
 * copies a stored control mode to the router. Without a router or a preferences store it changes
 * nothing.
 */
#include "menus/ControlModeSetting.h"

#include "character/InputManager.h"
#include "character/PlayerController.h"
#include "menus/GameSettings.h"
#include "menus/SavedProgress.h"
#include "platform/scene/Reflect.h"
#include "platform/store/Prefs.h"

WOBBLE_COMPONENT(ControlModeSetting) {
    WOBBLE_FIELD(router);
}

void ControlModeSetting::Awake() {
    if (!router || !GameSettings::HaveStore()) return;
    // Awake of every object comes before any Start, where the characters dress.
    if (router->Player && router->Player->data) SavedProgress::LoadOnce(*router->Player->data);
    // A value that matches neither mode falls through both tests.
    const int saved = Prefs::GetInt(GameSettings::kControlMode);
    if (saved == static_cast<int>(ControlMode::KeyBoard))
        router->controlMode = ControlMode::KeyBoard;
    else if (saved == static_cast<int>(ControlMode::touch))
        router->controlMode = ControlMode::touch;
}
