#pragma once
// The game's own mixer: a fixed set of voices (one per playing sound), each with its gain
// and pitch, summed into three groups (Master, Music, SFX) whose levels are exposed as
// parameters in decibels, then through a soft limiter into stereo at 48 kHz.
//
// One mixer per engine (AudioModule::mixer()). Scene data names it {"mixer": "main"}.
// The output device pulls samples on its own thread; every call here is safe from either.
// Playing and stopping allocate nothing: voices, buffers and the play log are made once.

#include <array>
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/FieldTraits.h"

struct AudioClip;
class GameObject;

// Where a sound is mixed. Music and SFX are each scaled by their own parameter and then by
// Master's; Master alone takes only "masterVol".
enum class AudioGroup { Master, Music, SFX };

class AudioMixer {
public:
    static constexpr int kFrequency = 48000;
    static constexpr int kDefaultVoices = 64;
    static constexpr int kDefaultLogSize = 1024;
    // The quietest level a parameter takes, dB; at it the group is silent.
    static constexpr float kMinDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;
    // Output level (0..1) above which the limiter starts to bend the signal.
    static constexpr float kLimiterKnee = 0.8f;

    explicit AudioMixer(int voices = kDefaultVoices, int logSize = kDefaultLogSize);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // --- Exposed parameters: "masterVol", "musicVol", "sfxVol", in dB ----------------
    // False for an unknown name. Values are clamped to [kMinDb, kMaxDb].
    bool SetFloat(std::string_view name, float dB);
    bool GetFloat(std::string_view name, float& dB) const;
    // 10^(dB/20); kMinDb and below is 0.
    static float DbToGain(float dB);
    // The linear gain a sound of `group` gets from the parameters (Music: music x master).
    float GroupGain(AudioGroup group) const;

    // --- Voices (AudioSource drives these) -------------------------------------------
    struct Voice {
        int index = -1;
        uint32_t generation = 0;
        bool valid() const { return index >= 0; }
    };
    struct PlayRequest {
        const AudioClip* clip = nullptr;
        // Gain of this sound alone (one-shot volume scale), 0..1.
        float scale = 1.0f;
        // The source's volume (0..1) and pitch (playback rate, > 0); both follow the source.
        float volume = 1.0f;
        float pitch = 1.0f;
        // Left (-1) .. centre (0) .. right (1), for the whole sound.
        float pan = 0.0f;
        bool loop = false;
        bool oneShot = false;
        AudioGroup group = AudioGroup::SFX;
        // Whose sound it is: SetOwner* and StopOwner find voices by it.
        const void* owner = nullptr;
        // For the play log: the object that played it, and when (game time, frame).
        const GameObject* object = nullptr;
        double time = 0.0;
        long long frame = 0;
    };
    // Starts a voice. When all are busy the oldest one-shot makes room, else the oldest
    // sound that does not loop; if every voice loops the new sound is dropped (an invalid
    // handle).
    Voice Play(const PlayRequest& request);
    // Stops the voice (a few milliseconds of fade, so it does not click).
    void Stop(Voice voice);
    void StopOwner(const void* owner);
    bool IsPlaying(Voice voice) const;
    // Changes that follow a source while it plays.
    void SetOwnerVolumeAndPitch(const void* owner, float volume, float pitch);
    void SetLoop(Voice voice, bool loop);
    int activeVoices() const;
    int voiceCount() const { return static_cast<int>(m_voices.size()); }

    // --- Output ------------------------------------------------------------------------
    // Mixes the next `frames` stereo frames into out[0 .. 2 * frames).
    void Render(float* out, int frames);
    // Lets `frames` frames of time pass without producing them (a device that plays nothing
    // still has sounds end on time).
    void Advance(int frames);

    // --- What was played -----------------------------------------------------------------
    struct PlayRecord {
        double time = 0.0;
        long long frame = 0;
        // Path of the object that played it ("Player/GrabPoint"), cut short if very long.
        char object[96] = {};
        const AudioClip* clip = nullptr;
        bool oneShot = false;
        AudioGroup group = AudioGroup::SFX;
    };
    // The latest plays, oldest first (at most the log size of them).
    std::vector<PlayRecord> PlayLog() const;
    // Plays since the start or the last ClearLog, including any the log no longer holds.
    uint64_t playCount() const;
    // Plays of each clip since the start (ClearLog does not forget them), by the clip's name,
    // in name order; the log keeps only the latest plays, this keeps every clip ever played.
    struct ClipPlays {
        const AudioClip* clip = nullptr;
        uint64_t plays = 0;
    };
    std::vector<ClipPlays> PlaysByClip() const;
    void ClearLog();

private:
    struct VoiceState {
        const AudioClip* clip = nullptr;
        // Position in clip frames, 32.32 fixed point: advancing is exact and repeatable.
        uint64_t position = 0;
        float scale = 1.0f;
        float volume = 1.0f;
        float pitch = 1.0f;
        // Gains of the left and right channel, from the request's pan.
        float left = 1.0f, right = 1.0f;
        bool loop = false;
        bool oneShot = false;
        bool active = false;
        // Frames of fade-out left after a Stop (0: not stopping).
        int fadeLeft = 0;
        AudioGroup group = AudioGroup::SFX;
        const void* owner = nullptr;
        uint32_t generation = 0;
        uint64_t started = 0;
    };
    static constexpr int kChunk = 256;
    static constexpr int kFadeFrames = 240;

    int FindSlot();
    void MixVoice(VoiceState& v, int frames);
    void AdvanceVoice(VoiceState& v, int frames);
    void UpdateGroupTargets();

    mutable std::mutex m_mutex;
    std::vector<VoiceState> m_voices;
    uint64_t m_startCounter = 0;
    // Parameters as set, dB: master, music, sfx.
    std::array<float, 3> m_db{0.0f, 0.0f, 0.0f};
    // Linear gain of each group's bus, as heard now and as the parameters ask; the heard
    // one glides to the asked one over a chunk so a slider does not crackle.
    std::array<float, 3> m_gainNow{1.0f, 1.0f, 1.0f};
    std::array<float, 3> m_gainTarget{1.0f, 1.0f, 1.0f};
    // Per group: kChunk stereo frames.
    std::array<std::vector<float>, 3> m_bus;
    std::vector<PlayRecord> m_log;
    // Made with room for every clip a game has, so counting a play allocates nothing.
    static constexpr int kCountedClips = 128;
    std::vector<ClipPlays> m_clipPlays;
    size_t m_logNext = 0;
    uint64_t m_plays = 0;
};

template <>
struct FieldTraits<AudioMixer*> {
    static std::string Name() { return "audio mixer"; }
    static void Read(AudioMixer*& out, const nlohmann::json& j, LoadContext& ctx);
    static void Write(AudioMixer* const& v, nlohmann::json& out);
};
