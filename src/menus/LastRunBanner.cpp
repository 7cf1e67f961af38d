/*
 * Reads the finished run's outcome from the result carrier when the menu starts, fills the
 * banner's texts and clears the carrier's flags, so the result is used up here.
 */
#include "menus/LastRunBanner.h"

#include "level/PointPlus.h"
#include "menus/TextWrap.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Text.h"

WOBBLE_COMPONENT(LastRunBanner) {
    WOBBLE_FIELD(panel);
    WOBBLE_FIELD(title);
    WOBBLE_FIELD(message);
    WOBBLE_FIELD(winTitle);
    WOBBLE_FIELD(winMessage);
    WOBBLE_FIELD(loseTitle);
    WOBBLE_FIELD(loseMessage);
    WOBBLE_METHOD(Close);
}

void LastRunBanner::Start() {
    PointPlus* carrier = PointPlus::manager;
    // With no live carrier or no waiting result this is false, and the panel gets hidden below.
    m_shown = carrier && !carrier->destroyed() && carrier->ReturnfromGame;
    if (m_shown) {
        // Copied before the carrier is cleared, so won() keeps its answer.
        m_won = carrier->IsWin;
        if (title) title->SetText(m_won ? winTitle : loseTitle);
        if (message) SetWrappedText(*message, m_won ? winMessage : loseMessage);
        // Taken: the next visit of the menu (a run left through the pause menu) shows
        // nothing old.
        carrier->ReturnfromGame = false;
        carrier->IsWin = false;
    }
    if (panel) panel->SetActive(m_shown);
}

void LastRunBanner::Close() {
    if (panel) panel->SetActive(false);
}
