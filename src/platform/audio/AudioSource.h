#pragma once
// Something that makes sound: a clip of its own, played, looped and stopped (music, the
// countdown), and any number of overlapping one-shots (footsteps, jumps, hits).
//
// Scene data:
//   {"type": "AudioSource", "clip": {"clip": "music_level"}, "volume": 0.8,
//    "loop": true, "playOnAwake": false, "outputGroup": "Music"}
//
// Sounds only play while the source is active and enabled; disabling or destroying it stops
// everything it plays. Changes to volume and pitch reach sounds already playing.

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

class AudioModule;

class AudioSource : public Component {
public:
    // The source's own clip, for Play.
    AudioClip* clip = nullptr;
    // 0..1, for everything the source plays.
    float volume = 1.0f;
    // Playback rate (2 = an octave up and twice as fast), 0.01..16.
    float pitch = 1.0f;
    // Play repeats the clip until stopped.
    bool loop = false;
    // Play starts by itself whenever the source becomes enabled.
    bool playOnAwake = true;
    // Which mixer group the source's sounds go through.
    AudioGroup outputGroup = AudioGroup::SFX;

    // Plays `clip` from its beginning, cutting off what Play played before.
    void Play();
    // Stops what Play played; one-shots go on to their end.
    void Stop();
    // Plays `sound` once on top of whatever plays (null plays nothing); volumeScale >= 0.
    void PlayOneShot(AudioClip* sound, float volumeScale = 1.0f);
    // The clip started by Play is sounding (one-shots do not count).
    bool isPlaying() const;
    // Changes the clip; a different clip stops the one playing.
    void SetClip(AudioClip* newClip);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    AudioModule* Audio();
    AudioMixer::PlayRequest Request(AudioClip* sound) const;

    AudioModule* m_audio = nullptr;
    AudioMixer::Voice m_voice;
    // What the playing voices were last told, to tell them only of changes.
    float m_sentVolume = 1.0f;
    float m_sentPitch = 1.0f;
    bool m_sentLoop = false;
};
