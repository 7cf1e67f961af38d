/*
 * Turns a source's fields into play requests for the mixer and keeps sounds already started in
 * step with later changes to them. Play holds on to its voice so that it can be stopped, looped
 * and asked about; one-shots keep no voice here and are reached through the owner pointer in their
 * request. The m_sent fields hold what the mixer was last told, so LateUpdate passes on just the
 * differences.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioModule.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include "platform/scene/Reflect.h"

WOBBLE_ENUM(AudioGroup, {{"Master", AudioGroup::Master},
                         {"Music", AudioGroup::Music},
                         {"SFX", AudioGroup::SFX}});

WOBBLE_COMPONENT(AudioSource) {
    WOBBLE_FIELD(clip);
    WOBBLE_FIELD(volume);
    WOBBLE_FIELD(pitch);
    WOBBLE_FIELD(loop);
    WOBBLE_FIELD(playOnAwake);
    WOBBLE_FIELD(outputGroup);
    WOBBLE_FIELD(spatial);
    WOBBLE_FIELD(minDistance);
    WOBBLE_FIELD(maxDistance);
    WOBBLE_METHOD(Play);
    WOBBLE_METHOD(Stop);
}

// Keeps the module once found; until then each call looks again. Stop, isPlaying and LateUpdate
// read m_audio directly, so they never look it up.
AudioModule* AudioSource::Audio() {
    if (!m_audio) m_audio = AudioModule::Current();
    return m_audio;
}

AudioMixer::PlayRequest AudioSource::Request(AudioClip* sound) const {
    AudioMixer::PlayRequest r;
    r.clip = sound;
    r.volume = volume;
    r.pitch = pitch;
    r.group = outputGroup;
    r.owner = this;
    r.object = &gameObject();
    r.time = Time::GameTime();
    r.frame = Time::FrameCount();
    float gain = 1.0f, pan = 0.0f;
    if (spatial && Heard(gain, pan)) {
        r.scale = gain;
        r.pan = pan;
    }
    return r;
}

bool AudioSource::Heard(float& gain, float& pan) const {
    return HeardAt(transform().position(), gain, pan);
}

bool AudioSource::HeardAt(const Vector3& where, float& gain, float& pan) const {
    const Camera* listener = Camera::main();
    if (!listener) return false;
    const Vector3 ear = listener->transform().position();
    const Vector3 to = where - ear;
    const float d = Math::Magnitude(to);
    const float lo = std::max(minDistance, 0.01f);
    // Keeps hi above lo when the limits are equal or reversed, so the division below has a usable
    // divisor.
    const float hi = std::max(maxDistance, lo + 0.01f);
    const float t = std::clamp((d - lo) / (hi - lo), 0.0f, 1.0f);
    // With the default limits 2 and 30, a sound 16 units away has t = 0.5 and a gain of 0.25.
    gain = (1.0f - t) * (1.0f - t);
    // A sound at the camera itself has no direction to work out, so it stays in the centre.
    pan = d > 1e-4f ? 0.8f * glm::dot(to / d, listener->transform().right()) : 0.0f;
    return true;
}

void AudioSource::Play() {
    AudioModule* audio = Audio();
    if (!audio || !isActiveAndEnabled()) return;
    // The old voice ends even when there is no clip, so Play on an empty source works as a stop.
    audio->mixer().Stop(m_voice);
    m_voice = {};
    if (!clip) return;
    AudioMixer::PlayRequest r = Request(clip);
    r.loop = loop;
    m_voice = audio->mixer().Play(r);
    m_sentVolume = volume;
    m_sentPitch = pitch;
    m_sentLoop = loop;
}

void AudioSource::Stop() {
    if (m_audio) m_audio->mixer().Stop(m_voice);
    m_voice = {};
}

void AudioSource::PlayOneShot(AudioClip* sound, float volumeScale) {
    AudioModule* audio = Audio();
    if (!audio || !sound || !isActiveAndEnabled()) return;
    AudioMixer::PlayRequest r = Request(sound);
    r.oneShot = true;
    r.scale *= volumeScale;
    // Out of earshot: not worth a voice.
    if (!(r.scale > 0.0f)) return;
    audio->mixer().Play(r);
    // A one-shot joins voices that may have been told an older volume.
    if (volume != m_sentVolume || pitch != m_sentPitch) LateUpdate();
}

void AudioSource::PlayOneShotAt(AudioClip* sound, const Vector3& where, float volumeScale) {
    AudioModule* audio = Audio();
    if (!audio || !sound || !isActiveAndEnabled()) return;
    AudioMixer::PlayRequest r = Request(sound);
    r.oneShot = true;
    float gain = 1.0f, pan = 0.0f;
    HeardAt(where, gain, pan);
    // Replaces the scale Request may have set from the source's own position, so distance is not
    // counted twice.
    r.scale = gain * volumeScale;
    r.pan = pan;
    if (!(r.scale > 0.0f)) return;
    audio->mixer().Play(r);
    if (volume != m_sentVolume || pitch != m_sentPitch) LateUpdate();
}

bool AudioSource::isPlaying() const {
    return m_audio && m_audio->mixer().IsPlaying(m_voice);
}

void AudioSource::SetClip(AudioClip* newClip) {
    if (newClip != clip) Stop();
    clip = newClip;
}

void AudioSource::OnEnable() {
    Audio();
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // One-shots have no voice here, so only stopping by owner reaches them.
    if (m_audio) m_audio->mixer().StopOwner(this);
    m_voice = {};
}

void AudioSource::LateUpdate() {
    if (!m_audio) return;
    if (volume != m_sentVolume || pitch != m_sentPitch) {
        m_audio->mixer().SetOwnerVolumeAndPitch(this, volume, pitch);
        m_sentVolume = volume;
        m_sentPitch = pitch;
    }
    if (loop != m_sentLoop) {
        m_audio->mixer().SetLoop(m_voice, loop);
        m_sentLoop = loop;
    }
}
