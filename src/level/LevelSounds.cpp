#include "level/LevelSounds.h"

#include "level/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(LevelSounds) {
    WOBBLE_FIELD(source);
    WOBBLE_FIELD(music);
    WOBBLE_FIELD(qualifySound);
    WOBBLE_FIELD(eliminatedSound);
    WOBBLE_FIELD(winSound);
    WOBBLE_FIELD(loseSound);
    WOBBLE_FIELD(windowDelay);
    WOBBLE_FIELD(musicDuck);
}

void LevelSounds::Update() {
    if (m_windowIn >= 0.0f) {
        m_windowIn -= Time::DeltaTime();
        if (m_windowIn < 0.0f && source) source->PlayOneShot(m_window);
    }
    const GameManager* level = GameManager::manager;
    if (m_decided || !level || !level->GameOver) return;
    m_decided = true;
    const bool won = level->WiningWin && level->WiningWin->activeSelf();
    const bool lost = level->LoseWin && level->LoseWin->activeSelf();
    if (!won && !lost) return;
    // Only a race and a survival level have an arrival or a drop-out of the player's own.
    Decided(won, level->leveltype != LevelType::TimeOut);
}

void LevelSounds::Decided(bool won, bool personal) {
    if (music) music->volume *= musicDuck;
    if (!source) return;
    AudioClip* window = won ? winSound : loseSound;
    if (!personal) {
        source->PlayOneShot(window);
        return;
    }
    // A race is won by arriving: the arrival's sound is the player's qualifying. A survival
    // level is won by lasting, so its window's sound comes alone.
    const LevelType type = GameManager::manager->leveltype;
    if (won && type == LevelType::Eliminated) {
        source->PlayOneShot(window);
        return;
    }
    source->PlayOneShot(won ? qualifySound : eliminatedSound);
    m_window = window;
    m_windowIn = windowDelay;
}
