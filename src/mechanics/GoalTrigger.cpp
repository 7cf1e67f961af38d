/*
 * Takes an entry through a fixed order: a ball is stopped and moved, the match counts the goal,
 * the observer is told who touched last, and the touch record is cleared. Every collider that
 * enters, ball or not, then ends in trig->Respawn. With manger or trig unset, entries are ignored.
 */
#include "mechanics/GoalTrigger.h"

#include "level/DeathTrigger.h"
#include "level/FootBallTouch.h"
#include "level/LevelObserver.h"
#include "mechanics/FootBallMatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(GoalTrigger) {
    WOBBLE_FIELD(manger);
    WOBBLE_FIELD(trig);
    WOBBLE_FIELD(i);
    WOBBLE_FIELD(WaitAfterDone);
}

void GoalTrigger::Start() {
    if ((!manger || !trig) && !m_told) {
        m_told = true;
        Log::Warn(gameObject().Path() +
                  ": GoalTrigger needs its match (manger) and respawn "
                  "volume (trig); nothing is counted or put back");
    }
}

void GoalTrigger::OnTriggerEnter(Collider& other) {
    if (!manger || !trig) return;
    GameObject& who = other.gameObject();
    if (who.CompareTag("FootBall")) {
        Rigidbody* body = other.attachedRigidbody();
        // The body may sit on the ball's own object without being attached to the collider that
        // entered.
        if (!body) body = who.GetComponent<Rigidbody>();
        if (body) body->SetVelocity(Vector3(0.0f));
        if (manger->SpawnPoint) who.transform().SetPosition(manger->SpawnPoint->position());
        manger->GoalDone(i);
        FootBallTouch* touch = FootBallTouch::Of(who);
        if (LevelObserver* o = LevelEvents::Observer())
            o->GoalScored(i == 0 ? 1 : 0, touch ? touch->lastTouch : nullptr);
        // Cleared only after the observer has read lastTouch, so a later goal is not credited to a
        // touch from before this one.
        if (touch) touch->Clear();
    }
    trig->Respawn(other);
}
