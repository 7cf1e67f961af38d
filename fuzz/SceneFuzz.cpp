// Scenes and templates (fuzz::Scene): a load fails with one short message or loads and runs.

#include "FuzzInputs.h"
#include "FuzzMain.h"
#include "platform/scene/TypeList.h"

// The registration functions live at namespace scope, so this list does too.
static void RegisterSceneTestTypes() {
    WOBBLE_REGISTER(SceneHookCounter);
    WOBBLE_REGISTER(SceneMood);
    WOBBLE_REGISTER(SceneProbe);
    WOBBLE_REGISTER(SceneShared);
    WOBBLE_REGISTER(SceneSpecialTarget);
    WOBBLE_REGISTER(SceneStats);
    WOBBLE_REGISTER(SceneTarget);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        Log::SetEcho(false);
        RegisterSceneTestTypes();
        return true;
    }();
    (void)once;
    if (fuzz::Scene(fuzz::Folder(), fuzz::Input(data, size)).size() > fuzz::kLongestMessage)
        __builtin_trap();
    return 0;
}
