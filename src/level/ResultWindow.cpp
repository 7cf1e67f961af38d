/*
 * Words the win or loss window each time it is enabled, then times how long it has been open and
 * turns a press into an early move to the next scene. Awake stores the authored font sizes that
 * Fill lays out from, so it has to run before the first OnEnable. What the window says comes from
 * the level manager's state at the moment of opening.
 */
#include "level/ResultWindow.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "level/GameManager.h"
#include "level/LevelSequence.h"
#include "level/Ordinal.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextFit.h"

WOBBLE_COMPONENT(ResultWindow) {
    WOBBLE_FIELD(won);
    WOBBLE_FIELD(title);
    WOBBLE_FIELD(line);
    WOBBLE_FIELD(raceTitle);
    WOBBLE_FIELD(survivalTitle);
    WOBBLE_FIELD(otherTitle);
    WOBBLE_FIELD(text);
    WOBBLE_FIELD(lastText);
    WOBBLE_FIELD(raceText);
    WOBBLE_FIELD(skipAfter);
    WOBBLE_FIELD(waitSeconds);
}

namespace {

using Buffer = std::array<char, 160>;

// `pattern` with "{place}" and "{quota}" filled in; the result is cut at the buffer's end.
std::string_view Expand(std::string_view pattern, int place, int quota, Buffer& out) {
    size_t n = 0;
    const auto put = [&](std::string_view s) {
        for (char c : s)
            if (n + 1 < out.size()) out[n++] = c;
    };
    char num[16];
    for (size_t i = 0; i < pattern.size();) {
        if (pattern.compare(i, 7, "{place}") == 0) {
            // A place below 1 writes nothing, so the token vanishes from the text; Fill picks the
            // race title only for a place above 0 for this reason.
            const int w = WriteOrdinal(num, sizeof num, place);
            put(std::string_view(num, static_cast<size_t>(w)));
            i += 7;
        } else if (pattern.compare(i, 7, "{quota}") == 0) {
            const int w = std::snprintf(num, sizeof num, "%d", quota);
            if (w > 0) put(std::string_view(num, static_cast<size_t>(w)));
            i += 7;
        } else {
            put(pattern.substr(i, 1));
            ++i;
        }
    }
    return std::string_view(out.data(), n);
}

}  // namespace

// The sizes are taken before any fitting, so a window opened again starts from the authored size
// and not from one already shrunk.
void ResultWindow::Awake() {
    if (title) {
        m_titleSize = title->fontSize;
        title->text.reserve(96);
    }
    if (line) {
        m_lineSize = line->fontSize;
        line->text.reserve(160);
    }
}

// Each opening starts its own clock and allows one new skip.
void ResultWindow::OnEnable() {
    m_shown = 0.0f;
    m_skipped = false;
    Fill();
}

// Starts from the general title and line and replaces them only where a more specific case holds.
// Without a manager the labels keep the text they have.
void ResultWindow::Fill() {
    const GameManager* gm = GameManager::manager;
    if (!gm) return;
    const LevelType kind = gm->leveltype;
    const int place = gm->PlayerArrival();
    std::string_view head = otherTitle;
    std::string_view under = text;
    if (won) {
        if (kind == LevelType::Qualified && place > 0) head = raceTitle;
        if (kind == LevelType::Eliminated) head = survivalTitle;
        const LevelSequence* run = LevelSequence::manager;
        // With RowPlay at 5, the closing line appears once the run's sequence holds 5 entries;
        // without a run the general line stays.
        if (run && static_cast<int>(run->seq.size()) >= run->RowPlay) under = lastText;
    } else {
        // Only a race whose quota filled while the player had no arrival says the places are
        // taken; other losses keep the general line.
        if (kind == LevelType::Qualified && gm->reach >= gm->QE && place == 0) under = raceText;
    }
    Buffer buf;
    if (title)
        FitText(*title, Expand(head, place, gm->QE, buf),
                {.maxFontSize = m_titleSize, .minFontSize = m_titleSize * 0.5f, .maxLines = 1});
    if (line)
        FitText(*line, Expand(under, place, gm->QE, buf),
                {.maxFontSize = m_lineSize, .minFontSize = m_lineSize * 0.7f, .maxLines = 2});
}

// Counts only a press that begins this frame, so a key or finger held since before does not skip.
bool ResultWindow::Pressed() const {
    if (Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::JoystickButton0) ||
        Input::GetMouseButtonDown(0))
        return true;
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).phase == TouchPhase::Began) return true;
    return false;
}

void ResultWindow::Update() {
    // A paused game holds the window as it holds the manager's wait.
    if (Time::TimeScale() <= 0.0f) return;
    // Stands still while the time scale is zero, so a pause does not use up the time for skipping.
    m_shown += Time::DeltaTime();
    GameManager* gm = GameManager::manager;
    if (m_skipped || !gm || !gm->GameOver) return;
    // With the defaults a press counts from 0.6 to 2.75 seconds; earlier and later ones are
    // dropped, not remembered.
    if (m_shown < skipAfter || m_shown > waitSeconds - 0.25f || !Pressed()) return;
    // Set before the scene call, so further presses while the window is still up cannot ask for a
    // second change.
    m_skipped = true;
    if (won)
        gm->LevelSelect();
    else
        gm->MainMenu();
}
