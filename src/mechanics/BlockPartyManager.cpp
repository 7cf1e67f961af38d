/*
 * Compares each train's position with its end value after the frame's updates, swaps the first
 * train for the second, and then reports the win.
 */
#include "mechanics/BlockPartyManager.h"

#include "level/GameManager.h"
#include "mechanics/PathFollower.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(BlockPartyManager) {
    WOBBLE_FIELD(path);
    WOBBLE_FIELD(Seg1);
    WOBBLE_FIELD(Seg2);
    WOBBLE_FIELD(path1End);
    WOBBLE_FIELD(path2End);
}

void BlockPartyManager::LateUpdate() {
    if (!Seg1 || !Seg2) {
        // A scene fault: said once, and the level then never ends through the walls.
        if (!m_reported)
            Log::Warn(gameObject().Path() + ": BlockPartyManager needs both trains (Seg1, Seg2)");
        m_reported = true;
        return;
    }
    // No stage is stored, so both tests run again each frame and the calls under them repeat while
    // a position stays past its end.
    if (path1End < Seg1->m_Position) {
        Seg1->gameObject().SetActive(false);
        Seg2->gameObject().SetActive(true);
    }
    if (path2End < Seg2->m_Position) {
        Seg2->gameObject().SetActive(false);
        if (GameManager::manager) GameManager::manager->GameWin();
    }
}
