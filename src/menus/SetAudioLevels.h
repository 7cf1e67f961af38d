#pragma once
// The menu's volume control: forwards two slider values to the music and effects levels of
// the game's mixer, unchanged, in the mixer's own unit (dB).

#include "platform/core/Component.h"

class AudioMixer;

class SetAudioLevels : public Component {
public:
    // The mixer whose "musicVol" and "sfxVol" are set. Required.
    AudioMixer* mainMixer = nullptr;

    // dB, -80 (silent) .. 20.
    void SetMusicLevel(float musicLvl);
    void SetSfxLevel(float sfxLevel);
};
