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
    // Heard from where it is: quieter with its distance from the main camera, and to the
    // side it is on. Within minDistance (units, > 0) at full volume, fading to nothing at
    // maxDistance (units, > minDistance); a sound that starts farther away is not played.
    bool spatial = false;
    float minDistance = 2.0f;
    float maxDistance = 30.0f;

    // Plays `clip` from its beginning, cutting off what Play played before.
    void Play();
    // Stops what Play played; one-shots go on to their end.
    void Stop();
    // Plays `sound` once on top of whatever plays (null plays nothing); volumeScale >= 0.
    void PlayOneShot(AudioClip* sound, float volumeScale = 1.0f);
    // Plays `sound` once as if it came from `where` (world position), quieter with its
    // distance from the main camera between minDistance and maxDistance, and to its side;
    // not played beyond maxDistance. Works whether or not the source is spatial.
    void PlayOneShotAt(AudioClip* sound, const Vector3& where, float volumeScale = 1.0f);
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
    // For a spatial source: its distance gain (0..1) and pan (-1 left .. 1 right) as heard
    // from the main camera now; false when there is no camera to hear from.
    bool Heard(float& gain, float& pan) const;
    bool HeardAt(const Vector3& where, float& gain, float& pan) const;

    AudioModule* m_audio = nullptr;
    AudioMixer::Voice m_voice;
    // What the playing voices were last told, to tell them only of changes.
    float m_sentVolume = 1.0f;
    float m_sentPitch = 1.0f;
    bool m_sentLoop = false;
};
