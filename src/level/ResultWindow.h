#pragma once
// Fills a level's result window as it opens and lets the player skip the wait after it.
//
// The words fit the kind of level and what happened: a race won reads "QUALIFIED - 7th" (the
// place the player's arrival made), a survival level "SURVIVED!", a lost race says that the
// places are taken. `{place}` in a text is the player's place ("7th"), `{quota}` the
// level's quota. Lines are laid out to fit the card (TextFit): no line of one word, the title
// shrinks rather than spill over the card.
//
// A tap, a click, Space or the pad's A continues at once, as the level manager's own wait
// would (the next selection after a win, the main menu after a loss), from `skipAfter`
// seconds after the window opened (a jump pressed as the player crossed the line is not
// taken for it) until shortly before the manager's own call is due (the two never both run).
// Nothing is allocated while the window fills itself: its labels keep room for their text.

#include <string>

#include "platform/core/Component.h"

class Text;

class ResultWindow : public Component {
public:
    // The win window (true) or the loss window (false).
    bool won = true;
    // The big line and the line under it.
    Text* title = nullptr;
    Text* line = nullptr;
    // Titles: a won race, a won survival level, any other won level; the loss's likewise.
    std::string raceTitle = "QUALIFIED - {place}";
    std::string survivalTitle = "SURVIVED!";
    std::string otherTitle = "YOU WIN!";
    // The line under it, and the line when this was the run's last level (a win) or a race
    // whose places were all taken (a loss).
    std::string text = "On to the next round...";
    std::string lastText = "You won the whole run!";
    std::string raceText = "All {quota} places are taken";
    // Seconds after opening before a press skips the wait, >= 0.
    float skipAfter = 0.6f;
    // The level manager's own wait for this window, seconds (3 after a win, 5 after a loss);
    // a skip is taken only until a quarter second before it.
    float waitSeconds = 3.0f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Seconds since the window opened (game time).
    float shownFor() const { return m_shown; }
    // The player asked to go on.
    bool skipped() const { return m_skipped; }

private:
    void Fill();
    bool Pressed() const;

    float m_titleSize = 0.0f;
    float m_lineSize = 0.0f;
    float m_shown = 0.0f;
    bool m_skipped = false;
};
