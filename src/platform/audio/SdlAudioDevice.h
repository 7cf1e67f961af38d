#pragma once
// The sound card through SDL: SDL's audio thread pulls stereo float samples at 48 kHz from
// the mixer (SDL converts if the card wants something else). Opens the audio subsystem on its
// own, so it works with or without a window. Platform-internal.

#include <SDL.h>

#include <string>

class AudioMixer;

class SdlAudioDevice {
public:
    explicit SdlAudioDevice(AudioMixer& mixer) : m_mixer(mixer) {}
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // False with SDL's reason when no device opens.
    bool Open(std::string& error);
    // SDL's name of the driver in use ("pulseaudio", "alsa", "dummy").
    std::string driver() const;

private:
    static void Callback(void* self, Uint8* stream, int bytes);

    AudioMixer& m_mixer;
    SDL_AudioDeviceID m_device = 0;
    bool m_subsystem = false;
};
