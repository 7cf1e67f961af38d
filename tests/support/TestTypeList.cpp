// The types the tests describe for their own scenes and probes, one line each (a test file
// that adds a WOBBLE_COMPONENT, WOBBLE_RECORD or WOBBLE_ENUM adds its line here).

#include "support/TestTypes.h"

#include "app/GameEngine.h"
#include "platform/scene/TypeList.h"

void RegisterTestTypes() {
    RegisterGameTypes();
    WOBBLE_REGISTER(AnimFrameProbe);
    WOBBLE_REGISTER(AudioSceneUser);
    WOBBLE_REGISTER(CameraTestCharacter);
    WOBBLE_REGISTER(ContactProbe);
    WOBBLE_REGISTER(CoreQuiet);
    WOBBLE_REGISTER(CoreResetListener);
    WOBBLE_REGISTER(CoreSpawner);
    WOBBLE_REGISTER(CoreTracer);
    WOBBLE_REGISTER(DataTestHolder);
    WOBBLE_REGISTER(LevelTestSelector);
    WOBBLE_REGISTER(PauseProbe);
    WOBBLE_REGISTER(PhysMeddler);
    WOBBLE_REGISTER(PhysRecorder);
    WOBBLE_REGISTER(PhysSceneSwitcher);
    WOBBLE_REGISTER(PhysTally);
    WOBBLE_REGISTER(ResetProbe);
    WOBBLE_REGISTER(SceneHookCounter);
    WOBBLE_REGISTER(SceneMood);
    WOBBLE_REGISTER(SceneProbe);
    WOBBLE_REGISTER(SceneShared);
    WOBBLE_REGISTER(SceneSpecialTarget);
    WOBBLE_REGISTER(SceneStats);
    WOBBLE_REGISTER(SceneTarget);
    WOBBLE_REGISTER(SideBySideProbe);
    WOBBLE_REGISTER(StateTestHolder);
    WOBBLE_REGISTER(StateTestTally);
    WOBBLE_REGISTER(UiPointerLog);
    WOBBLE_REGISTER(UiProbe);
}
