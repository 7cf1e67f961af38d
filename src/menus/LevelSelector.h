#pragma once
// The level selector, loaded before every level of a run. A player count fills up as if
// opponents were being found; then a card spins through the level pictures for a short
// while and stops on the level after the one chosen last (the order is fixed and cyclic over
// the sixteen levels), a detail panel shows that level, and the level loads.
//
// Timeline with the defaults: count full, spin 2 s, stop, detail 0.4 s later, level 3 s
// after that. The card already shows the level it will stop on for the last half second.

#include "platform/core/Component.h"

class GameObject;
class Image;
class Scrollbar;
class Template;
class Text;
class Transform;
struct GameData;

class LevelSelector : public Component {
public:
    // The spinning strip's scrollbar; its value 0..1 runs while spinning and wraps.
    Scrollbar* scrollbar = nullptr;
    // Scrollbar value gained per second while spinning, >= 0.
    float ScrolSpeed = 2.0f;
    // Seconds the spin lasts; counts down while spinning.
    float waitToStop = 2.0f;
    // Seconds between card changes while spinning, >= 0.
    float duration = 0.0f;
    // Detail panel: the chosen level's description, picture and name.
    Text* description = nullptr;
    Image* map = nullptr;
    Text* MapName = nullptr;
    // Parent of the level list: one entry per level is made under it at start.
    Transform* tr = nullptr;
    // The detail panel. Required.
    GameObject* DetailPlay = nullptr;
    // The player-count display, "Find/TotalPlayer".
    Text* Population = nullptr;
    // Characters in the coming level, set at start from the game data.
    int TotalPlayer = 0;
    // Characters found so far; the scene value is where the count starts on a run's first
    // level.
    int Find = 0;
    // The shared game data record. Required.
    GameData* data = nullptr;
    // The spinning strip, shown while spinning. Required.
    GameObject* Scroller = nullptr;
    // A level list entry: a child "UI" with an image, and a text label among its children.
    Template* prefab = nullptr;
    // The spinning card's picture; a text label among its children shows the level's name.
    Image* UI = nullptr;

    void Start() override;
    void Update() override;

    // Called by name 0.4 s after the spin stops: the level joins the run, the panel shows.
    void ActiveDetail();
    // Called by name 3 s after ActiveDetail: the run loads the chosen level.
    void Play();

    // For the display and tests.
    int shownLevel() const { return level; }
    bool stopped() const { return stop; }
    float timeToNextCount() const { return timer; }

private:
    // The run this selector adds to; one is made when the selector was opened on its own.
    void EnsureRun();
    void SaveCurrentLevel();
    void ShowCard();

    // Level number on the card, 0..15.
    int level = 0;
    // The spin is over; cleared at start.
    bool stop = true;
    // Seconds until the next player-count step.
    float timer = 0.0f;
    // Seconds until the next card change.
    float timer2 = 0.0f;
    int m_shownFind = -1;
    int m_shownTotal = -1;
    bool m_reportedCard = false;
};
