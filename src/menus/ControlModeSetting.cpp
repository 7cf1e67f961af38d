#include "menus/ControlModeSetting.h"

#include "character/InputManager.h"
#include "menus/GameSettings.h"
#include "platform/scene/Reflect.h"
#include "platform/store/Prefs.h"

WOBBLE_COMPONENT(ControlModeSetting) {
    WOBBLE_FIELD(router);
}

void ControlModeSetting::Awake() {
    if (!router || !GameSettings::HaveStore()) return;
    const int saved = Prefs::GetInt(GameSettings::kControlMode);
    if (saved == static_cast<int>(ControlMode::KeyBoard))
        router->controlMode = ControlMode::KeyBoard;
    else if (saved == static_cast<int>(ControlMode::touch))
        router->controlMode = ControlMode::touch;
}
