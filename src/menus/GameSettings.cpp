/*
 * Tells whether preferences can be used; the answer is also false without a current engine.
 */
#include "menus/GameSettings.h"

#include "platform/core/Engine.h"
#include "platform/store/Prefs.h"

namespace GameSettings {

bool HaveStore() {
    const Engine* engine = Engine::CurrentOrNull();
    return engine && engine->Service<PrefsService>() != nullptr;
}

}  // namespace GameSettings
