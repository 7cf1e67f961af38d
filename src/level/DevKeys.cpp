/*
 * Developer keys count as on when either the engine's own switch or the stored setting says so;
 * the switch is asked first, and having no current engine means off.
 */
#include "level/DevKeys.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/store/Prefs.h"

namespace {

// The engine's switch from the command line or a test.
class DevKeysSwitch : public EngineService {
public:
    bool on = false;
};

}  // namespace

namespace DevKeys {

bool Enabled() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return false;
    if (const auto* s = engine->Service<DevKeysSwitch>(); s && s->on) return true;
    return engine->Service<PrefsService>() && Prefs::GetInt(kSetting) == 1;
}

void Enable(Engine& engine, bool on) {
    auto* s = engine.Service<DevKeysSwitch>();
    // Made on first use; later calls reuse the same switch.
    if (!s) s = engine.AddService(std::make_unique<DevKeysSwitch>());
    s->on = on;
}

}  // namespace DevKeys
