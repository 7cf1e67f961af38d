/*
 * Plays the level-choosing sequence and hands the result to the run. Start loads the progress and
 * fills the level list. Update first raises Find to TotalPlayer, then counts waitToStop down while
 * the cards change, and at zero moves data->currentLevel on by one, saves it and sets stop. From
 * there two delayed calls take over: ActiveDetail adds the level to LevelSequence and shows the
 * panel, and Play starts it.
 */
#include "menus/LevelSelector.h"

#include <string>

#include "data/GameData.h"
#include "level/LevelSequence.h"
#include "menus/SavedProgress.h"
#include "menus/TextWrap.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

WOBBLE_COMPONENT(LevelSelector) {
    WOBBLE_FIELD(scrollbar);
    WOBBLE_FIELD(ScrolSpeed);
    WOBBLE_FIELD(waitToStop);
    WOBBLE_FIELD(duration);
    WOBBLE_FIELD(description);
    WOBBLE_FIELD(map);
    WOBBLE_FIELD(MapName);
    WOBBLE_FIELD(tr);
    WOBBLE_FIELD(DetailPlay);
    WOBBLE_FIELD(Population);
    WOBBLE_STATE(TotalPlayer);
    WOBBLE_FIELD(Find);
    WOBBLE_FIELD(data);
    WOBBLE_FIELD(Scroller);
    WOBBLE_FIELD(prefab);
    WOBBLE_FIELD(UI);
    // Update and ActiveDetail reach these two by name through Invoke, so a rename must change the
    // strings there as well.
    WOBBLE_METHOD(ActiveDetail);
    WOBBLE_METHOD(Play);
}

namespace {
constexpr int kLastLevel = GameData::kLevelCount - 1;

int NextLevel(int n) {
    // 14 gives 15 and 15 gives 0; a number beyond the last also gives 0.
    return n < kLastLevel ? n + 1 : 0;
}

// The first text label among the object's descendants (not the object itself).
Text* FirstChildText(GameObject& go) {
    for (const auto& child : go.children())
        if (Text* t = child->GetComponentInChildren<Text>(true)) return t;
    return nullptr;
}
}  // namespace

// Callers use LevelSequence::manager straight after this, so it relies on the new component having
// set manager by the time AddComponent returns.
void LevelSelector::EnsureRun() {
    if (LevelSequence::manager && !LevelSequence::manager->destroyed()) return;
    Log::Print(gameObject().Path() + ": LevelSelector: no run is under way; starting one");
    Engine::Current().CreateObject("Run")->AddComponent<LevelSequence>();
}

void LevelSelector::SaveCurrentLevel() {
    if (data) SavedProgress::SaveLevel(*data);
}

void LevelSelector::Start() {
    EnsureRun();
    // Opened without the menu (--scene 1), the game data still holds its first-start level:
    // the saved one is read first, or saving at start would overwrite it.
    if (data) SavedProgress::LoadOnce(*data);
    const LevelSequence& run = *LevelSequence::manager;
    if (data) {
        // The number of levels already in the run picks the entry: the first level uses
        // PlayerNum[0], the third PlayerNum[2].
        const size_t n = run.seq.size();
        if (n < data->PlayerNum.size()) {
            TotalPlayer = data->PlayerNum[n];
        } else {
            Log::Warn(gameObject().Path() +
                      ": LevelSelector: the game data's PlayerNum has no entry for run position " +
                      std::to_string(n) + "; the count starts full");
            TotalPlayer = Find;
        }
    }
    SaveCurrentLevel();
    if (DetailPlay) DetailPlay->SetActive(false);
    stop = false;
    // Only a run's first level counts up; on later ones the count is full at once and the spin
    // begins without a wait.
    if (!run.seq.empty()) Find = TotalPlayer;
    if (Scroller) Scroller->SetActive(false);
    if (!data || !prefab || !tr) return;
    for (const LevelDetail& detail : data->Levels) {
        GameObject* entry = Instantiate(*prefab, &tr->gameObject());
        if (!entry) continue;
        if (Transform* picture = entry->transform().Find("UI"))
            if (Image* image = picture->gameObject().GetComponent<Image>())
                image->sprite = detail.sprite;
        if (Text* name = FirstChildText(*entry)) name->SetText(detail.name);
    }
}

void LevelSelector::Update() {
    const float dt = Time::DeltaTime();
    if (Find < TotalPlayer) {
        // At most one character joins per frame, and the wait is drawn anew after each, so the
        // gaps are uneven.
        if (timer <= 0.0f) {
            ++Find;
            timer = Random::Range(0.025f, 0.2f);
        } else {
            timer -= dt;
        }
    }
    if (Population && (Find != m_shownFind || TotalPlayer != m_shownTotal)) {
        m_shownFind = Find;
        m_shownTotal = TotalPlayer;
        Population->SetText(std::to_string(Find) + "/" + std::to_string(TotalPlayer));
    }
    if (stop || Find < TotalPlayer) return;
    if (!data) return;

    if (waitToStop <= 0.0f) {
        // Runs once, because stop blocks the later frames; without it every frame would advance
        // the level again and queue another ActiveDetail.
        data->currentLevel = NextLevel(data->currentLevel);
        SaveCurrentLevel();
        Invoke("ActiveDetail", 0.4f);
        stop = true;
        return;
    }

    if (Scroller && !Scroller->activeSelf()) Scroller->SetActive(true);
    waitToStop -= dt;
    if (scrollbar) {
        if (scrollbar->value >= 1.0f)
            scrollbar->SetValue(0.0f);
        else
            scrollbar->SetValue(scrollbar->value + dt * ScrolSpeed);
    }
    // currentLevel has not moved yet during the spin, so NextLevel(data->currentLevel) here is the
    // same level the stop will store.
    if (timer2 <= 0.0f) {
        // In the last half second the card settles on the level the stop will choose.
        level = waitToStop > 0.5f ? NextLevel(level) : NextLevel(data->currentLevel);
        // Adding instead of assigning keeps the overshoot: with duration 0.1 and timer2 at -0.02,
        // the next card comes after 0.08 s. A duration of 0 changes the card every frame.
        timer2 += duration;
    }
    ShowCard();
    timer2 -= dt;
}

// Needs data to be set, which Update checks before calling. It runs every spinning frame, so the
// range warning is held to one by m_reportedCard.
void LevelSelector::ShowCard() {
    if (level < 0 || level >= static_cast<int>(data->Levels.size())) {
        if (!m_reportedCard)
            Log::Warn(gameObject().Path() + ": LevelSelector: level " + std::to_string(level) +
                      " is outside the game data's " + std::to_string(data->Levels.size()) +
                      " levels (16 are needed)");
        m_reportedCard = true;
        return;
    }
    const LevelDetail& detail = data->Levels[static_cast<size_t>(level)];
    if (!UI) return;
    UI->sprite = detail.sprite;
    if (Text* name = FirstChildText(UI->gameObject())) {
        // Same name as shown: no text work.
        if (name->text != detail.name) name->SetText(detail.name);
    }
}

void LevelSelector::ActiveDetail() {
    EnsureRun();
    // Level 0 goes in as 2 and level 15 as 17. The longer list also moves the next selector of
    // this run to the next PlayerNum entry.
    LevelSequence::manager->seq.push_back(data ? data->currentLevel + 2 : 2);
    if (DetailPlay) DetailPlay->SetActive(true);
    if (data) {
        for (const LevelDetail& detail : data->Levels) {
            // Matched by the entry's own index, while ShowCard goes by its place in Levels; the
            // data must keep the two equal for card and panel to agree.
            if (detail.index != data->currentLevel) continue;
            if (MapName) MapName->SetText(detail.name);
            if (description) SetWrappedText(*description, detail.Description);
            if (map) map->sprite = detail.sprite;
        }
    }
    Invoke("Play", 3.0f);
}

void LevelSelector::Play() {
    EnsureRun();
    LevelSequence::manager->PlayGame();
}
