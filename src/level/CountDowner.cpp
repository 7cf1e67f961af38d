/*
 * Runs a clock down from StartTime by frame time and uses its whole part to pick the picture.
 * Start must load the clock before the first Update, since the timer begins at zero and would end
 * the countdown at once. When the clock reaches zero, `end` latches, play starts and the music
 * follows.
 */
#include "level/CountDowner.h"

#include <string>

#include "level/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Image.h"

WOBBLE_COMPONENT(CountDowner) {
    WOBBLE_FIELD(StartTime);
    WOBBLE_FIELD(countUI);
    WOBBLE_FIELD(countAudio);
    WOBBLE_FIELD(UI);
    WOBBLE_STATE(end);
    WOBBLE_FIELD(source);
    WOBBLE_FIELD(Musicsource);
    WOBBLE_FIELD(clips);
    WOBBLE_FIELD(delay);
}

void CountDowner::Start() {
    timer = static_cast<float>(StartTime);
    if (source) {
        source->SetClip(countAudio);
        source->Play();
    }
}

void CountDowner::Update() {
    if (end) return;
    // The cast drops the fraction: from StartTime 3, exactly 3.0 picks entry 3, 2.9 picks entry 2
    // and 0.4 picks entry 0.
    const int k = static_cast<int>(timer);
    if (k >= 0 && k < static_cast<int>(countUI.size())) {
        if (UI) UI->sprite = countUI[static_cast<size_t>(k)];
    } else if (!m_reportedPictures) {
        m_reportedPictures = true;
        Log::Warn("CountDowner on " + gameObject().Path() + ": no picture for " +
                  std::to_string(k) + " seconds left; countUI needs StartTime + 1 entries");
    }
    timer -= Time::DeltaTime();
    if (timer <= 0.0f) {
        end = true;
        if (GameManager::manager) GameManager::manager->StartGame();
        if (!clips.empty() && Musicsource) {
            const int pick = Random::Range(0, static_cast<int>(clips.size()));
            Musicsource->SetClip(clips[static_cast<size_t>(pick)]);
            Musicsource->Play();
        }
    }
}
