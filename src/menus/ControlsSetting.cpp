/*
 * Applies the saved keys and touch options to a level once, when it starts. Keys go to the input
 * and the router's player first; then a single show-or-hide decision, made from the router's mode,
 * the saved flag and the screen, drives both the touch buttons and the floating zone.
 */
#include "menus/ControlsSetting.h"

#include "character/FloatingJoystick.h"
#include "character/InputManager.h"
#include "character/PlayerController.h"
#include "menus/GameSettings.h"
#include "menus/KeyBindings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/UiGroup.h"

WOBBLE_COMPONENT(ControlsSetting) {
    WOBBLE_FIELD(router);
    WOBBLE_FIELD(floatingZone);
    WOBBLE_FIELD(touchButtons);
}

bool ControlsSetting::ShowTouchButtons(bool touchMode, bool asked, bool desktop) {
    // Only keyboard mode on a desktop with the option off gives false: (false, false, true).
    return touchMode || asked || !desktop;
}

void ControlsSetting::Start() {
    // Without a store (a test, a tool) the level keeps its own keys and shows its controls.
    if (!GameSettings::HaveStore()) return;
    KeyBindings::ApplyToInput();
    if (router && router->Player) KeyBindings::ApplyToPlayer(*router->Player);
    const bool touchMode = router && router->controlMode == ControlMode::touch;
    const bool show = ShowTouchButtons(touchMode, KeyBindings::Flag(KeyBindings::kTouchButtons),
                                       Screen::desktop());
    for (GameObject* g : touchButtons) {
        if (!g) continue;
        UiGroup* group = g->GetComponent<UiGroup>();
        if (!group) group = g->AddComponent<UiGroup>();
        group->shown = show;
    }
    // The saved stick option counts only while the buttons show, so hiding them also switches the
    // zone off.
    if (floatingZone) floatingZone->on = show && KeyBindings::Flag(KeyBindings::kFloatingStick);
}
