/*
 * Plays sounds by claiming a voice slot for each, adding its resampled clip to the bus of its
 * group, then scaling and summing the three buses and bending loud peaks into the stereo output.
 * Play hands back the slot's index and generation; Stop, IsPlaying and SetLoop act on a slot only
 * while both still match. Time moves through Render, which makes samples, or Advance, which only
 * moves positions and fades. Public calls take m_mutex before touching voices, levels or the log,
 * while FindSlot, MixVoice, AdvanceVoice and UpdateGroupTargets expect the caller to hold it.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"

namespace {

// 1.0 in 32.32 fixed point: the high 32 bits count whole clip frames, the low 32 bits the fraction
// between two frames.
constexpr uint64_t kOne = 1ull << 32;

int GroupIndex(AudioGroup g) {
    return static_cast<int>(g);
}

int ParameterIndex(std::string_view name) {
    if (name == "masterVol") return 0;
    if (name == "musicVol") return 1;
    if (name == "sfxVol") return 2;
    return -1;
}

// Pitch 1.5 gives 1.5 * 2^32, one and a half clip frames per output frame. The clamp turns zero or
// negative pitch into 0.01, so the voice still moves forward and can reach its end.
uint64_t StepOf(float pitch) {
    // Clips and output share one rate, so the step is the pitch alone.
    const double p = std::clamp(static_cast<double>(pitch), 0.01, 16.0);
    return static_cast<uint64_t>(p * static_cast<double>(kOne));
}

// Below the knee the signal passes untouched; above it, it bends smoothly toward 1 and
// never reaches it, so loud moments compress instead of clipping.
float Limit(float x) {
    constexpr float t = AudioMixer::kLimiterKnee;
    const float a = std::fabs(x);
    if (a <= t) return x;
    // An input of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.95.
    const float y = t + (1.0f - t) * std::tanh((a - t) / (1.0f - t));
    return x < 0.0f ? -y : y;
}

// "Root/Child/Grandchild" into a fixed buffer, without allocating.
void WritePath(const GameObject* object, char* out, size_t size) {
    out[0] = '\0';
    if (!object) return;
    const GameObject* chain[32];
    int depth = 0;
    for (const GameObject* o = object; o && depth < 32; o = o->parent()) chain[depth++] = o;
    size_t n = 0;
    for (int i = depth - 1; i >= 0 && n + 1 < size; --i) {
        if (i != depth - 1) out[n++] = '/';
        const std::string& name = chain[i]->name();
        const size_t take = std::min(name.size(), size - 1 - n);
        std::memcpy(out + n, name.data(), take);
        n += take;
    }
    out[std::min(n, size - 1)] = '\0';
}

}  // namespace

// At least one voice and one log entry exist whatever is asked for, so the ring arithmetic on
// m_log.size() never divides by zero.
AudioMixer::AudioMixer(int voices, int logSize)
    : m_voices(static_cast<size_t>(std::max(voices, 1))),
      m_log(static_cast<size_t>(std::max(logSize, 1))) {
    m_clipPlays.reserve(kCountedClips);
    for (auto& b : m_bus) b.assign(static_cast<size_t>(2 * kChunk), 0.0f);
}

float AudioMixer::DbToGain(float dB) {
    // Written as a negated comparison so that NaN also comes out as silence. Otherwise -20 dB
    // gives 0.1 and 20 dB gives 10.
    if (!(dB > kMinDb)) return 0.0f;
    return std::pow(10.0f, std::min(dB, kMaxDb) / 20.0f);
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
    const int i = ParameterIndex(name);
    if (i < 0) return false;
    std::lock_guard lock(m_mutex);
    m_db[static_cast<size_t>(i)] = std::isnan(dB) ? kMinDb : std::clamp(dB, kMinDb, kMaxDb);
    UpdateGroupTargets();
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& dB) const {
    const int i = ParameterIndex(name);
    if (i < 0) return false;
    std::lock_guard lock(m_mutex);
    dB = m_db[static_cast<size_t>(i)];
    return true;
}

float AudioMixer::GroupGain(AudioGroup group) const {
    std::lock_guard lock(m_mutex);
    return m_gainTarget[static_cast<size_t>(GroupIndex(group))];
}

// Must run after each change to m_db. Gains multiply, so master and music both at -20 dB leave
// music at 0.1 * 0.1 = 0.01. Only the targets change here; Render glides m_gainNow toward them.
void AudioMixer::UpdateGroupTargets() {
    const float master = DbToGain(m_db[0]);
    m_gainTarget[GroupIndex(AudioGroup::Master)] = master;
    m_gainTarget[GroupIndex(AudioGroup::Music)] = master * DbToGain(m_db[1]);
    m_gainTarget[GroupIndex(AudioGroup::SFX)] = master * DbToGain(m_db[2]);
}

// Returns the first idle slot, or else the voice to replace. Fading is tested before the loop
// flag, so a looping voice that was stopped can be replaced too. The result is -1 when each voice
// loops, is not a one-shot and is not fading.
int AudioMixer::FindSlot() {
    int oldestShot = -1, oldestOnce = -1, fading = -1;
    for (size_t i = 0; i < m_voices.size(); ++i) {
        const VoiceState& v = m_voices[i];
        if (!v.active) return static_cast<int>(i);
        const int n = static_cast<int>(i);
        if (v.fadeLeft > 0) {
            if (fading < 0) fading = n;
        } else if (v.oneShot) {
            if (oldestShot < 0 || v.started < m_voices[static_cast<size_t>(oldestShot)].started)
                oldestShot = n;
        } else if (!v.loop) {
            if (oldestOnce < 0 || v.started < m_voices[static_cast<size_t>(oldestOnce)].started)
                oldestOnce = n;
        }
    }
    // A voice already fading out goes first: it is ending anyway.
    if (fading >= 0) return fading;
    if (oldestShot >= 0) return oldestShot;
    return oldestOnce;
}

AudioMixer::Voice AudioMixer::Play(const PlayRequest& r) {
    if (!r.clip || r.clip->frames() <= 0 || (r.clip->channels != 1 && r.clip->channels != 2))
        return {};
    std::lock_guard lock(m_mutex);
    const int slot = FindSlot();
    if (slot < 0) return {};
    VoiceState& v = m_voices[static_cast<size_t>(slot)];
    // The generation outlives the reset of the slot. Were it to start over at 0, a handle from an
    // earlier sound could match the new one: a slot at generation 4 hands out 5, and a handle
    // holding 4 stays stale.
    const uint32_t generation = v.generation + 1;
    v = VoiceState{};
    v.clip = r.clip;
    v.scale = std::max(r.scale, 0.0f);
    v.volume = std::clamp(r.volume, 0.0f, 1.0f);
    v.pitch = r.pitch;
    const float pan = std::isnan(r.pan) ? 0.0f : std::clamp(r.pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1, and centre leaves both
    // at 1.
    v.left = std::min(1.0f, 1.0f - pan);
    v.right = std::min(1.0f, 1.0f + pan);
    v.loop = r.loop;
    v.oneShot = r.oneShot;
    v.group = r.group;
    v.owner = r.owner;
    v.active = true;
    v.generation = generation;
    v.started = ++m_startCounter;

    PlayRecord& rec = m_log[m_logNext];
    m_logNext = (m_logNext + 1) % m_log.size();
    rec.time = r.time;
    rec.frame = r.frame;
    WritePath(r.object, rec.object, sizeof rec.object);
    rec.clip = r.clip;
    rec.oneShot = r.oneShot;
    rec.group = r.group;
    ++m_plays;
    auto counted = std::find_if(m_clipPlays.begin(), m_clipPlays.end(),
                                [&](const ClipPlays& c) { return c.clip == r.clip; });
    // A new clip gets an entry only while reserved room is left, so push_back never reallocates
    // here.
    if (counted != m_clipPlays.end())
        ++counted->plays;
    else if (m_clipPlays.size() < m_clipPlays.capacity())
        m_clipPlays.push_back({r.clip, 1});
    return {slot, generation};
}

void AudioMixer::Stop(Voice voice) {
    std::lock_guard lock(m_mutex);
    if (!voice.valid() || voice.index >= voiceCount()) return;
    VoiceState& v = m_voices[static_cast<size_t>(voice.index)];
    if (!v.active || v.generation != voice.generation) return;
    // A new generation makes the old handle stale at once, while the sound fades out.
    ++v.generation;
    // The slot stays active until the fade has run out in MixVoice or AdvanceVoice; kFadeFrames is
    // 240 frames, 5 ms at 48 kHz.
    if (v.fadeLeft == 0) v.fadeLeft = kFadeFrames;
}

void AudioMixer::StopOwner(const void* owner) {
    std::lock_guard lock(m_mutex);
    for (VoiceState& v : m_voices)
        if (v.active && v.owner == owner) {
            ++v.generation;
            // Forgetting the owner keeps its later volume and pitch changes away from the fading
            // sound.
            v.owner = nullptr;
            if (v.fadeLeft == 0) v.fadeLeft = kFadeFrames;
        }
}

bool AudioMixer::IsPlaying(Voice voice) const {
    std::lock_guard lock(m_mutex);
    if (!voice.valid() || voice.index >= voiceCount()) return false;
    const VoiceState& v = m_voices[static_cast<size_t>(voice.index)];
    return v.active && v.generation == voice.generation && v.fadeLeft == 0;
}

void AudioMixer::SetOwnerVolumeAndPitch(const void* owner, float volume, float pitch) {
    std::lock_guard lock(m_mutex);
    for (VoiceState& v : m_voices)
        if (v.active && v.owner == owner) {
            v.volume = std::clamp(volume, 0.0f, 1.0f);
            v.pitch = pitch;
        }
}

void AudioMixer::SetLoop(Voice voice, bool loop) {
    std::lock_guard lock(m_mutex);
    if (!voice.valid() || voice.index >= voiceCount()) return;
    VoiceState& v = m_voices[static_cast<size_t>(voice.index)];
    if (v.active && v.generation == voice.generation) v.loop = loop;
}

int AudioMixer::activeVoices() const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const VoiceState& v : m_voices) n += v.active && v.fadeLeft == 0 ? 1 : 0;
    return n;
}

// Adds up to kChunk frames of the voice to its group's bus, blending linearly between neighbouring
// clip frames. Clears active when the clip or the fade ends, which frees the slot for FindSlot.
void AudioMixer::MixVoice(VoiceState& v, int frames) {
    const AudioClip& c = *v.clip;
    // A clip not made yet is silence of its length.
    if (c.pending()) {
        AdvanceVoice(v, frames);
        return;
    }
    const uint64_t length = static_cast<uint64_t>(c.frames());
    const float* s = c.samples.data();
    const bool stereo = c.channels == 2;
    const uint64_t step = StepOf(v.pitch);
    float* bus = m_bus[static_cast<size_t>(GroupIndex(v.group))].data();
    const float gain = v.scale * v.volume;
    for (int i = 0; i < frames; ++i) {
        uint64_t frame = v.position >> 32;
        if (frame >= length) {
            if (!v.loop) {
                v.active = false;
                return;
            }
            // Takes off whole passes and keeps the fraction, so a loop does not drift. With 10
            // frames and position 25.5, 25 / 10 = 2 passes come off and 5.5 remains.
            v.position -= (frame / length) * length * kOne;
            frame = v.position >> 32;
        }
        const float t = static_cast<float>(v.position & (kOne - 1)) / static_cast<float>(kOne);
        // The frame after the last is the first again when looping: the seam stays smooth.
        const uint64_t next = frame + 1 < length ? frame + 1 : (v.loop ? 0 : frame);
        float g = gain;
        if (v.fadeLeft > 0) {
            g *= static_cast<float>(v.fadeLeft) / static_cast<float>(kFadeFrames);
            // The first fading frame still has full gain, 240 / 240; the last one counts down to 0
            // and returns without adding anything.
            if (--v.fadeLeft == 0) {
                v.active = false;
                return;
            }
        }
        if (stereo) {
            const float l = s[2 * frame] + (s[2 * next] - s[2 * frame]) * t;
            const float r = s[2 * frame + 1] + (s[2 * next + 1] - s[2 * frame + 1]) * t;
            bus[2 * i] += l * g * v.left;
            bus[2 * i + 1] += r * g * v.right;
        } else {
            const float m = (s[frame] + (s[next] - s[frame]) * t) * g;
            bus[2 * i] += m * v.left;
            bus[2 * i + 1] += m * v.right;
        }
        v.position += step;
        // Ends as soon as it is past its last frame, not a sample later.
        if (!v.loop && (v.position >> 32) >= length) {
            v.active = false;
            return;
        }
    }
}

// Moves a voice as MixVoice would, in one step and without touching the bus. Fixed point makes one
// multiplication equal to adding the step frame by frame, so the position matches. A fade of 240
// frames ends at once when 800 frames pass, or has 140 left after 100.
void AudioMixer::AdvanceVoice(VoiceState& v, int frames) {
    if (v.fadeLeft > 0) {
        v.active = v.fadeLeft > frames;
        v.fadeLeft = v.active ? v.fadeLeft - frames : 0;
        if (!v.active) return;
    }
    const uint64_t length = static_cast<uint64_t>(v.clip->frames());
    v.position += StepOf(v.pitch) * static_cast<uint64_t>(frames);
    const uint64_t frame = v.position >> 32;
    if (frame < length) return;
    if (!v.loop) {
        v.active = false;
        return;
    }
    v.position -= (frame / length) * length * kOne;
}

// Works in chunks of at most kChunk frames because the buses hold no more. The lock is held until
// the last chunk is done, so calls from other threads wait for it.
void AudioMixer::Render(float* out, int frames) {
    std::lock_guard lock(m_mutex);
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        for (auto& b : m_bus) std::fill(b.begin(), b.begin() + 2 * n, 0.0f);
        for (VoiceState& v : m_voices)
            if (v.active) MixVoice(v, n);
        std::array<float, 3> from = m_gainNow;
        for (int i = 0; i < n; ++i) {
            // Runs from 1 / n to 1, so the last frame of a chunk lands on the target gain.
            const float t = static_cast<float>(i + 1) / static_cast<float>(n);
            float l = 0.0f, r = 0.0f;
            for (size_t g = 0; g < 3; ++g) {
                const float gain = from[g] + (m_gainTarget[g] - from[g]) * t;
                l += m_bus[g][2 * static_cast<size_t>(i)] * gain;
                r += m_bus[g][2 * static_cast<size_t>(i) + 1] * gain;
            }
            out[2 * i] = Limit(l);
            out[2 * i + 1] = Limit(r);
        }
        m_gainNow = m_gainTarget;
        out += 2 * n;
        frames -= n;
    }
}

void AudioMixer::Advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(m_mutex);
    for (VoiceState& v : m_voices)
        if (v.active) AdvanceVoice(v, frames);
    m_gainNow = m_gainTarget;
}

std::vector<AudioMixer::PlayRecord> AudioMixer::PlayLog() const {
    std::lock_guard lock(m_mutex);
    std::vector<PlayRecord> out;
    const size_t size = m_log.size();
    const size_t held = static_cast<size_t>(std::min<uint64_t>(m_plays, size));
    out.reserve(held);
    // The oldest entry lies held places behind m_logNext; adding size first keeps the unsigned sum
    // from wrapping below zero. With size 4 and 6 plays, m_logNext is 2 and the oldest entry is (2
    // + 4 - 4) % 4 = 2.
    for (size_t i = 0; i < held; ++i) out.push_back(m_log[(m_logNext + size - held + i) % size]);
    return out;
}

uint64_t AudioMixer::playCount() const {
    std::lock_guard lock(m_mutex);
    return m_plays;
}

std::vector<AudioMixer::ClipPlays> AudioMixer::PlaysByClip() const {
    std::lock_guard lock(m_mutex);
    std::vector<ClipPlays> out = m_clipPlays;
    std::sort(out.begin(), out.end(),
              [](const ClipPlays& a, const ClipPlays& b) { return a.clip->name < b.clip->name; });
    return out;
}

void AudioMixer::ClearLog() {
    std::lock_guard lock(m_mutex);
    // The old records stay in m_log but are out of reach, since PlayLog returns no more than
    // m_plays entries.
    m_plays = 0;
    m_logNext = 0;
}
