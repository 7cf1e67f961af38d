#pragma once
// The engine's sound: the clips by name, the one mixer, and the output device, either the
// computer's sound card through SDL or a null device that plays nothing.
//
// Clips come from the process's sound cache (SoundCache.h): made once, kept in memory for
// every later engine and scene load, and on disk in the folder the module is given. With the
// null device no sound is made until something renders it (a run that plays nothing never
// does): its clip has its length, and no samples until then.
//
// The null device (headless runs, tests, or when no sound card opens) lets time pass for the
// mixer every frame, in the late-update phase after everything that may play a sound, so
// sounds still end on time and isPlaying() tells the truth; the mixer's play log says what
// was played, and Render() mixes samples on demand to check levels.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"

class SdlAudioDevice;

// The null device: plays nothing, in step with the game's frames.
class NullAudioDevice {
public:
    // `beforeRender` runs before each Render mixes (the module makes its pending clips).
    NullAudioDevice(AudioMixer& mixer, std::function<void()> beforeRender)
        : m_mixer(mixer), m_beforeRender(std::move(beforeRender)) {}
    // Mixes the next `frames` stereo frames into out (resized to 2 * frames).
    void Render(std::vector<float>& out, int frames);
    // Whether each frame lets the frame's time pass for the mixer (on by default). Tests that
    // render by hand turn it off so that only their Render moves the sounds on.
    void SetAutoAdvance(bool on) { m_autoAdvance = on; }
    bool autoAdvance() const { return m_autoAdvance; }
    // One frame of `seconds` (unscaled) went by.
    void Pass(double seconds);

private:
    AudioMixer& m_mixer;
    std::function<void()> m_beforeRender;
    bool m_autoAdvance = true;
    // Fraction of an output frame carried to the next game frame.
    double m_carry = 0.0;
};

class AudioModule : public EngineModule {
public:
    // Its place in the frame (Engine.h states the order of every slot).
    static constexpr ModuleSlot kSlot = ModuleSlot::Audio;
    // `realDevice`: open the sound card (falls back to the null device, with a log line,
    // when none opens). `soundFolder`: where made sounds are kept on disk (empty: in memory
    // only).
    AudioModule(Engine& engine, bool realDevice, std::filesystem::path soundFolder = {});
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    // The audio of the current engine, or null when it has none.
    static AudioModule* Current();
    static AudioModule* Of(const Engine& engine) { return engine.Module<AudioModule>(); }

    AudioMixer& mixer() { return m_mixer; }
    // A clip by name: one of the game's own sounds (from the sound cache on first use; with
    // the null device it stays pending until rendered) or one added with AddClip; null when
    // there is none of that name.
    AudioClip* clip(std::string_view name);
    // Makes every pending clip (Render does this first).
    void MakePendingClips();
    // Adds a clip under its name; false (and nothing changes) if the name is taken.
    bool AddClip(std::unique_ptr<AudioClip> clip);
    // Every clip name there is, for messages.
    std::vector<std::string> clipNames() const;

    // Null when the sound card plays.
    NullAudioDevice* nullDevice() { return m_null.get(); }
    bool playsOnDevice() const { return m_sdl != nullptr; }

    void OnLateUpdate(float dt) override;

private:
    Engine& m_engine;
    AudioMixer m_mixer;
    std::filesystem::path m_soundFolder;
    // The game's own clips are shared with the sound cache; pending ones are this module's.
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> m_clips;
    bool m_anyPending = false;
    std::unique_ptr<NullAudioDevice> m_null;
    std::unique_ptr<SdlAudioDevice> m_sdl;
};

// Adds the audio module: `realDevice` for the windowed game, false headless and in tests;
// `soundFolder` as for AudioModule.
void AddAudioModules(Engine& engine, bool realDevice,
                     const std::filesystem::path& soundFolder = {});
