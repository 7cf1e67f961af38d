#include "menus/LastRunBanner.h"

#include "level/PointPlus.h"
#include "menus/TextWrap.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Text.h"

WOBBLE_COMPONENT(LastRunBanner) {
    t.Field("panel", &LastRunBanner::panel);
    t.Field("title", &LastRunBanner::title);
    t.Field("message", &LastRunBanner::message);
    t.Field("winTitle", &LastRunBanner::winTitle);
    t.Field("winMessage", &LastRunBanner::winMessage);
    t.Field("loseTitle", &LastRunBanner::loseTitle);
    t.Field("loseMessage", &LastRunBanner::loseMessage);
    t.Method("Close", &LastRunBanner::Close);
}

void LastRunBanner::Start() {
    PointPlus* carrier = PointPlus::manager;
    m_shown = carrier && !carrier->destroyed() && carrier->ReturnfromGame;
    if (m_shown) {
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
