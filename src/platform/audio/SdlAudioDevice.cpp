/*
 * Opens an SDL output device and lets SDL's audio thread fill its buffers from the mixer through
 * Callback. Open records each step that succeeded, and the destructor undoes just those.
 */
#include "platform/audio/SdlAudioDevice.h"

#include "platform/audio/AudioMixer.h"

SdlAudioDevice::~SdlAudioDevice() {
    // The device closes first, which ends the callbacks before the audio subsystem goes away.
    if (m_device) SDL_CloseAudioDevice(m_device);
    if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    m_subsystem = true;
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kFrequency;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // About 11 ms a buffer: short enough that a jump sounds with the jump.
    want.samples = 512;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_device) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
        return false;
    }
    // SDL opens devices paused; without this the callback would never run.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

std::string SdlAudioDevice::driver() const {
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "";
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    // A stereo frame is two floats, 8 bytes, so a 4096-byte buffer asks for 512 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    device->m_mixer.Render(reinterpret_cast<float*>(stream), frames);
}
