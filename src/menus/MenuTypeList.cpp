// Every type described in menus/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterMenuTypes() {
    WOBBLE_REGISTER(CharacterSelection);
    WOBBLE_REGISTER(CoinJingle);
    WOBBLE_REGISTER(ControlModeSetting);
    WOBBLE_REGISTER(ControlsPanel);
    WOBBLE_REGISTER(ControlsSetting);
    WOBBLE_REGISTER(DevKeysSetting);
    WOBBLE_REGISTER(LevelSelector);
    WOBBLE_REGISTER(ShakeSetting);
    WOBBLE_REGISTER(LevelStrip);
    WOBBLE_REGISTER(MenuManager);
    WOBBLE_REGISTER(MenuSettings);
    WOBBLE_REGISTER(PointPlusUI);
    WOBBLE_REGISTER(SelectorDisplay);
    WOBBLE_REGISTER(SetAudioLevels);
    WOBBLE_REGISTER(SkinData);
    WOBBLE_REGISTER(SkinGrid);
    WOBBLE_REGISTER(SkinSpawn);
}
