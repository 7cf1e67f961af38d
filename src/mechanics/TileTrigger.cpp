/*
 * Turns characters' touches into timed calls: entering a fake tile schedules its drop and its
 * return together, while leaving a real one schedules its turn back. The drop asks the TipToe
 * above for a marker before the object goes inactive. haveobstacle is shared with that TipToe,
 * which clears it when the marker is taken away, so a tile that drops again sooner gets no second
 * marker.
 */
#include "mechanics/TileTrigger.h"

#include <string>

#include "level/LevelObserver.h"
#include "mechanics/TipToe.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(TileTrigger) {
    WOBBLE_FIELD(walkable);
    WOBBLE_FIELD(wait);
    WOBBLE_STATE(haveobstacle);
    WOBBLE_METHOD(Setfalse);
    WOBBLE_METHOD(SetTrue);
    WOBBLE_METHOD(TurnYellow);
}

bool TileTrigger::IsCharacter(const Collider& other) {
    return other.CompareTag("Player") || other.CompareTag("Enemy");
}

// m_looked is set before the search, so a tile without an animator or a TipToe does not search
// again at each use.
void TileTrigger::Find() {
    if (m_looked) return;
    m_looked = true;
    m_animator = GetComponentInChildren<Animator>();
    m_toe = gameObject().parent() ? gameObject().parent()->GetComponentInParent<TipToe>() : nullptr;
}

void TileTrigger::Play(const char* state) {
    Find();
    if (m_animator) m_animator->Play(state);
}

// Keeps the return later than the drop: wait 0.1 gives 4 s, so the tile is down for 3.9 s, and
// wait 5 gives 5 + 3.9 = 8.9 s.
float TileTrigger::returnDelay() const {
    return wait < kReturnAfterTouch ? kReturnAfterTouch : wait + kDownTime;
}

void TileTrigger::OnTriggerEnter(Collider& other) {
    if (!IsCharacter(other)) return;
    CancelInvoke();
    if (walkable) {
        Play("Tile");
        return;
    }
    if (wait >= kReturnAfterTouch && !m_toldWait) {
        // Taken literally, the return would come first and the tile would drop for good.
        Log::Warn("TileTrigger on " + gameObject().Path() + ": wait " + std::to_string(wait) +
                  " s is not below the 4 s return; the tile comes back " +
                  std::to_string(kDownTime) + " s after it drops");
        m_toldWait = true;
    }
    Invoke("Setfalse", wait);
    Invoke("SetTrue", returnDelay());
}

void TileTrigger::OnTriggerExit(Collider& other) {
    if (walkable && IsCharacter(other)) Invoke("TurnYellow", kTurnBackDelay);
}

void TileTrigger::Setfalse() {
    Find();
    if (m_toe) {
        if (!haveobstacle) {
            m_toe->GenerateObstacle(*this);
            haveobstacle = true;
        }
        m_toe->Remember(*this);
    } else if (!m_toldNoToe) {
        Log::Warn("TileTrigger on " + gameObject().Path() +
                  ": no TipToe above the tile, so its drop leaves no obstacle");
        m_toldNoToe = true;
    }
    if (auto* o = LevelEvents::Observer()) o->TileRemoved(gameObject());
    gameObject().SetActive(false);
}

void TileTrigger::SetTrue() {
    gameObject().SetActive(true);
}

void TileTrigger::TurnYellow() {
    Play("Tile1");
}
