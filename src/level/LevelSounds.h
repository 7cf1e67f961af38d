#pragma once
// The level's result sounds, heard by the player: when the level is decided, "qualify" for
// the player's own arrival in a race and "eliminated" when the player is out (a race whose
// quota filled without the player, a survival level the player dropped out of), then the
// window's own sound a moment later ("win" or "lose"); a timed level decided by its mechanics
// plays only the window's sound. The level music ducks under them.
//
// It watches the level manager every frame (the level code calls nobody for sounds), so it
// sits in the level's HUD beside the music source and needs nothing from the manager.

#include "platform/core/Component.h"

class AudioClip;
class AudioSource;

class LevelSounds : public Component {
public:
    // Plays the result sounds (not positional). Required.
    AudioSource* source = nullptr;
    // The level music, ducked once the level is decided; may be null.
    AudioSource* music = nullptr;
    AudioClip* qualifySound = nullptr;
    AudioClip* eliminatedSound = nullptr;
    AudioClip* winSound = nullptr;
    AudioClip* loseSound = nullptr;
    // Seconds between the player's own sound and the window's, >= 0.
    float windowDelay = 0.7f;
    // The music's volume once the level is decided, as a share of its own (0..1).
    float musicDuck = 0.35f;

    void Update() override;

private:
    void Decided(bool won, bool personal);

    bool m_decided = false;
    // Seconds until the window's sound; below 0 when none is due.
    float m_windowIn = -1.0f;
    AudioClip* m_window = nullptr;
};
