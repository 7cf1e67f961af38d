#include "mechanics/BlockPartyManager.h"

#include "level/GameManager.h"
#include "mechanics/PathFollower.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(BlockPartyManager) {
    WOBBLE_FIELD(path);
    WOBBLE_FIELD(Seg1);
    WOBBLE_FIELD(Seg2);
    WOBBLE_FIELD(path1End);
    WOBBLE_FIELD(path2End);
}

void BlockPartyManager::Update() {
    if (path1End < Seg1->m_Position) {
        Seg1->gameObject().SetActive(false);
        Seg2->gameObject().SetActive(true);
    }
    if (path2End < Seg2->m_Position) {
        Seg2->gameObject().SetActive(false);
        if (GameManager::manager) GameManager::manager->GameWin();
    }
}
