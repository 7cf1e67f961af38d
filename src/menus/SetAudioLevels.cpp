/*
 * Passes each level straight to a named float of the mixer and keeps no copy; without a mixer a
 * call does nothing.
 */
#include "menus/SetAudioLevels.h"

#include "platform/audio/AudioMixer.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(SetAudioLevels) {
    WOBBLE_FIELD(mainMixer);
    WOBBLE_METHOD(SetMusicLevel);
    WOBBLE_METHOD(SetSfxLevel);
}

void SetAudioLevels::SetMusicLevel(float musicLvl) {
    if (mainMixer) mainMixer->SetFloat("musicVol", musicLvl);
}

void SetAudioLevels::SetSfxLevel(float sfxLevel) {
    if (mainMixer) mainMixer->SetFloat("sfxVol", sfxLevel);
}
