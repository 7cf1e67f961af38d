#pragma once
// The start countdown between a level's camera preview and play. Its object is inactive when
// the level loads; the level manager activates it once the preview has flown its path. It
// plays the countdown sound, shows one picture per remaining second and, when time is up,
// starts play through the level manager and one randomly chosen piece of level music.
// Starting play deactivates the countdown's object again.

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

class AudioSource;
class Image;
struct AudioClip;

class CountDowner : public Component {
public:
    // Length of the countdown, whole seconds, >= 0.
    int StartTime = 0;
    // The pictures: entry k shows while k whole seconds remain; StartTime + 1 of them.
    std::vector<Sprite> countUI;
    // Played once as the countdown begins.
    AudioClip* countAudio = nullptr;
    // The on-screen image that shows the current picture.
    Image* UI = nullptr;
    // The countdown has started play; it never counts again.
    bool end = false;
    // Plays countAudio.
    AudioSource* source = nullptr;
    // Plays the level music from the start of play; it must sit on an object that stays
    // active once the countdown's own object is switched off.
    AudioSource* Musicsource = nullptr;
    // The level music to choose from, at least one.
    std::vector<AudioClip*> clips;
    // Seconds; kept for level data, nothing reads it.
    float delay = 0.5f;

    void Start() override;
    void Update() override;

    // Seconds left, StartTime down to 0 or just below.
    float timeLeft() const { return timer; }

private:
    float timer = 0.0f;
    bool m_reportedPictures = false;
};
