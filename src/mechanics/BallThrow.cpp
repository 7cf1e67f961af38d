/*
 * Counts down to the next throw and, once play is under way, spawns a random item, pushes it along
 * the throw point's forward direction and schedules its destruction. Update owns the timing and
 * the animation; Createitem makes the throw, and calling it directly leaves the countdown as it
 * is.
 */
#include "mechanics/BallThrow.h"

#include <string>

#include "level/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Template.h"

WOBBLE_COMPONENT(BallThrow) {
    WOBBLE_FIELD(throwPoint);
    WOBBLE_FIELD(item);
    WOBBLE_FIELD(Delay);
    WOBBLE_FIELD(Force);
    WOBBLE_FIELD(DestroyTime);
    WOBBLE_FIELD(DelayStart);
    WOBBLE_METHOD(Createitem);
}

void BallThrow::Start() {
    timer = DelayStart;
    // The throwing arm may be modelled below the thrower's root.
    m_animator = GetComponentInChildren<Animator>();
}

void BallThrow::Update() {
    // MoveTowards stops exactly at 0, which the exact comparison below needs; plain subtraction
    // could step past it.
    timer = Math::MoveTowards(timer, 0.0f, Time::DeltaTime());
    const GameManager* level = GameManager::manager;
    if (timer != 0.0f || !level || !level->GameStart) return;
    // With the default Delay of 2 the next throw comes 2.5 to 4 s later. It is set before the
    // throw, so a failed throw waits a full interval too.
    timer = Delay + Random::Range(0.5f, 2.0f);
    if (m_animator) m_animator->Play("Throw");
    Createitem();
}

void BallThrow::Createitem() {
    if (item.empty() || !throwPoint) {
        if (!m_toldNoItem)
            Log::Print("BallThrow on " + gameObject().Path() +
                       (item.empty() ? ": nothing to throw (item is empty)" : ": no throwPoint"));
        m_toldNoItem = true;
        return;
    }
    const Template* chosen = item[Random::Range(0, static_cast<int>(item.size()))];
    if (!chosen) {
        // Shares its flag with the checks above, so a thrower reports only the first of these
        // faults.
        if (!m_toldNoItem)
            Log::Print("BallThrow on " + gameObject().Path() + ": an item entry is null");
        m_toldNoItem = true;
        return;
    }
    GameObject* copy = Instantiate(*chosen, throwPoint->position(), throwPoint->rotation());
    if (!copy) return;
    if (auto* body = copy->GetComponent<Rigidbody>()) {
        body->AddForce(throwPoint->forward() * Force, ForceMode::Force);
    } else if (!m_toldNoBody) {
        Log::Print("BallThrow on " + gameObject().Path() + ": " + chosen->path() +
                   " has no Rigidbody, so it cannot be thrown");
        m_toldNoBody = true;
    }
    // Also reached by a copy without a Rigidbody, which stays unpushed until its time is up.
    Destroy(copy, DestroyTime);
}
