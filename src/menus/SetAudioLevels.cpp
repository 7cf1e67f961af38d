#include "menus/SetAudioLevels.h"

#include "platform/audio/AudioMixer.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(SetAudioLevels) {
    t.Field("mainMixer", &SetAudioLevels::mainMixer);
    t.Method("SetMusicLevel", &SetAudioLevels::SetMusicLevel);
    t.Method("SetSfxLevel", &SetAudioLevels::SetSfxLevel);
}

void SetAudioLevels::SetMusicLevel(float musicLvl) {
    if (mainMixer) mainMixer->SetFloat("musicVol", musicLvl);
}

void SetAudioLevels::SetSfxLevel(float sfxLevel) {
    if (mainMixer) mainMixer->SetFloat("sfxVol", sfxLevel);
}
