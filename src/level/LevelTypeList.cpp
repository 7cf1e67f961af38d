// Every type described in level/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterLevelTypes() {
    WOBBLE_REGISTER(CountDowner);
    WOBBLE_REGISTER(DeathTrigger);
    WOBBLE_REGISTER(DontDestroy);
    WOBBLE_REGISTER(LevelSounds);
    WOBBLE_REGISTER(SplashFx);
    WOBBLE_REGISTER(ElimintedTrigger);
    WOBBLE_REGISTER(FinishCelebration);
    WOBBLE_REGISTER(FootBallTouch);
    WOBBLE_REGISTER(GameManager);
    WOBBLE_REGISTER(LevelSequence);
    WOBBLE_REGISTER(LevelTitle);
    WOBBLE_REGISTER(LevelType);
    WOBBLE_REGISTER(PauseMenu);
    WOBBLE_REGISTER(PlayerMarker);
    WOBBLE_REGISTER(PointPlus);
    WOBBLE_REGISTER(ResultWindow);
    WOBBLE_REGISTER(StartGrid);
    WOBBLE_REGISTER(WinTrigger);
}
