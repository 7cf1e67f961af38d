/*
 * Runs the level's title card from the first frame to its removal. Start records the authored
 * colours of the card's images and labels and switches the card on; the first Update writes the
 * texts, and later ones age the card until it may fade. The fade scales the recorded colours, and
 * once it reaches zero the card is switched off, which also ends the work in Update.
 */
#include "level/LevelTitle.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "character/PlayerController.h"
#include "data/GameData.h"
#include "level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextFit.h"

WOBBLE_COMPONENT(LevelTitle) {
    WOBBLE_FIELD(card);
    WOBBLE_FIELD(title);
    WOBBLE_FIELD(goal);
    WOBBLE_FIELD(detail);
    WOBBLE_FIELD(nameText);
    WOBBLE_FIELD(goalText);
    WOBBLE_FIELD(detailText);
    WOBBLE_FIELD(minSeconds);
    WOBBLE_FIELD(fadeSeconds);
}

namespace {

// Copies `pattern` into `out`, replacing the two tokens on the way: "{quota} of {field} qualify"
// with 10 and 20 gives "10 of 20 qualify". The result is a view into `out`, so the buffer must
// outlive it, and text past 127 characters is dropped.
std::string_view Expand(std::string_view pattern, int quota, int field,
                        std::array<char, 128>& out) {
    size_t n = 0;
    const auto put = [&](std::string_view s) {
        for (char c : s)
            if (n + 1 < out.size()) out[n++] = c;
    };
    char num[16];
    for (size_t i = 0; i < pattern.size();) {
        int value = -1;
        // compare() shortens its range at the end of the pattern, so a brace among the last
        // characters simply fails to match.
        if (pattern.compare(i, 7, "{quota}") == 0) value = quota;
        if (pattern.compare(i, 7, "{field}") == 0) value = field;
        // -1 means no token starts here; a negative quota or field would therefore leave its token
        // in the text as written.
        if (value >= 0) {
            const int w = std::snprintf(num, sizeof num, "%d", value);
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

void LevelTitle::Start() {
    // Start builds the list afresh, so running it again cannot enter an element twice.
    m_tinted.clear();
    if (!card) return;
    std::vector<Image*> images;
    card->GetComponentsInChildren(images);
    for (Image* i : images) m_tinted.push_back({i, nullptr, i->color, Vector4(0.0f)});
    std::vector<Text*> texts;
    card->GetComponentsInChildren(texts);
    for (Text* t : texts) m_tinted.push_back({nullptr, t, t->color, t->outlineColor});
    card->SetActive(true);
}

// Runs once: the flag is set before the manager is looked up, so without a manager the labels keep
// their scene texts for good.
void LevelTitle::Fill() {
    m_filled = true;
    const GameManager* gm = GameManager::manager;
    if (!gm) return;
    std::string_view name = nameText;
    // Build index 2 is entry 0 of the level data; an index below 2 or past the table leaves the
    // name empty.
    const int level = Engine::Current().activeSceneIndex() - 2;
    if (name.empty() && gm->MainPlayer && gm->MainPlayer->data && level >= 0 &&
        level < static_cast<int>(gm->MainPlayer->data->Levels.size()))
        name = gm->MainPlayer->data->Levels[static_cast<size_t>(level)].name;
    std::string_view aim = goalText;
    std::string_view more = detailText;
    if (gm->leveltype == LevelType::Qualified) {
        if (aim.empty()) aim = "Reach the finish";
        if (more.empty()) more = "{quota} of {field} qualify";
    } else if (gm->leveltype == LevelType::Eliminated) {
        if (aim.empty()) aim = "Survive";
        if (more.empty()) more = "Last until {quota} are out";
    }
    // Counted when the card is filled; the label does not follow later changes in the field.
    const int field = gm->ActivePlayers();
    std::array<char, 128> buf;
    // The label's present size is the ceiling: a title of size 50 may shrink to 30 and wrap to two
    // lines.
    if (title)
        FitText(
            *title, name,
            {.maxFontSize = title->fontSize, .minFontSize = title->fontSize * 0.6f, .maxLines = 2});
    if (goal)
        FitText(
            *goal, aim,
            {.maxFontSize = goal->fontSize, .minFontSize = goal->fontSize * 0.7f, .maxLines = 1});
    if (detail)
        FitText(*detail, Expand(more, gm->QE, field, buf),
                {.maxFontSize = detail->fontSize,
                 .minFontSize = detail->fontSize * 0.7f,
                 .maxLines = 1});
}

// Scales from the recorded alphas, not the current ones, so repeated calls do not compound: a
// shade authored at 0.5 stands at 0.25 when `a` is 0.5.
void LevelTitle::SetAlpha(float a) {
    m_alpha = a;
    for (Tinted& t : m_tinted) {
        if (t.image) t.image->color.w = t.color.w * a;
        if (t.text) {
            t.text->color.w = t.color.w * a;
            t.text->outlineColor.w = t.outline.w * a;
        }
    }
}

void LevelTitle::Update() {
    if (!card || !card->activeSelf()) return;
    if (!m_filled) Fill();
    const GameManager* gm = GameManager::manager;
    // Age also runs during the flight. With 2.5 seconds as the minimum, a 4 second flight fades as
    // it ends, while a 1 second flight holds the card until 2.5.
    m_age += Time::DeltaTime();
    const bool flying = gm && gm->inPreview;
    // Play, or a decision (a level without a flight may be decided at once), clears it.
    const bool over = gm && (gm->GameStart || gm->GameOver);
    // Once set, the fade is not taken back, even if a preview were to start afterwards.
    if (!m_fading && ((!flying && m_age >= minSeconds) || over)) m_fading = true;
    if (!m_fading) return;
    // Play or a decision drops the alpha to zero in one frame instead of fading. The floor on
    // fadeSeconds avoids a division by zero; at 0.4 seconds, a 0.1 second frame takes off a
    // quarter.
    const float a = over ? 0.0f : m_alpha - Time::DeltaTime() / std::max(fadeSeconds, 1e-3f);
    SetAlpha(std::max(a, 0.0f));
    if (m_alpha <= 0.0f) card->SetActive(false);
}
