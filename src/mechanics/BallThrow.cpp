/*
 * Counts a timer down to zero and, once play has begun, throws one random item and sets the timer
 * again. With reuse on, Start fills m_copies before any throw; each throw takes the next copy of
 * the picked item, stamps it with the game time and pushes it, and Update parks it when its
 * lifetime has run out. Without reuse, each throw makes a new object and schedules its
 * destruction. Whether m_copies is empty decides between the two ways.
 */
#include "mechanics/BallThrow.h"

#include <algorithm>
#include <cmath>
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
    WOBBLE_FIELD(reuseItems);
    WOBBLE_METHOD(Createitem);
}

namespace {
// Put-away copies wait this far below the thrower, a few units apart, out of every view and
// every volume of a level.
constexpr float kPutAwayDepth = 1000.0f;
constexpr float kPutAwaySpacing = 3.0f;
}  // namespace

void BallThrow::Start() {
    timer = DelayStart;
    // The throwing arm may be modelled below the thrower's root.
    m_animator = GetComponentInChildren<Animator>();
    if (reuseItems) MakeCopies();
}

void BallThrow::MakeCopies() {
    // Throws come at least Delay + 0.5 s apart, so no more than this many copies of one item
    // are ever in flight together.
    const float gap = std::max(Delay + 0.5f, 0.1f);
    // The defaults give floor(20 / 2.5) + 1 = 9 copies per item; the extra one covers the part of
    // a gap that rounding down drops. A negative DestroyTime counts as 0 and still gives one copy.
    m_perItem = static_cast<int>(std::floor(std::max(DestroyTime, 0.0f) / gap)) + 1;
    m_copies.assign(item.size() * static_cast<size_t>(m_perItem), Copy{});
    m_nextCopy.assign(item.size(), 0);
    for (size_t i = 0; i < item.size(); ++i) {
        if (!item[i]) continue;
        for (int k = 0; k < m_perItem; ++k) {
            Copy& c = m_copies[i * static_cast<size_t>(m_perItem) + static_cast<size_t>(k)];
            c.object = Instantiate(*item[i], transform().position(), Quaternion(1, 0, 0, 0));
            if (!c.object) continue;
            c.body = c.object->GetComponent<Rigidbody>();
            // Remembered before PutAway switches gravity off, so that ThrowCopy can give the item
            // its own setting back.
            c.gravity = c.body ? c.body->useGravity : false;
            PutAway(c, static_cast<int>(i) * m_perItem + k);
        }
    }
}

void BallThrow::PutAway(Copy& c, int slot) {
    c.thrownAt = -1.0;
    const Vector3 at = transform().position() +
                       Vector3(kPutAwaySpacing * static_cast<float>(slot), -kPutAwayDepth, 0.0f);
    // A parked body would keep falling or drifting if its gravity stayed on or its motion were not
    // cleared.
    if (c.body) {
        c.body->SetUseGravity(false);
        c.body->SetPosition(at);
        c.body->SetVelocity(Vector3(0.0f));
        c.body->SetAngularVelocity(Vector3(0.0f));
    } else {
        c.object->transform().SetPosition(at);
    }
}

GameObject* BallThrow::ThrowCopy(size_t itemIndex) {
    const int k = m_nextCopy[itemIndex];
    // The turn moves on even if this copy could not be made, so a missing one costs a single throw
    // and does not block the item's other copies.
    m_nextCopy[itemIndex] = (k + 1) % m_perItem;
    const int slot = static_cast<int>(itemIndex) * m_perItem + k;
    Copy& c = m_copies[static_cast<size_t>(slot)];
    if (!c.object) return nullptr;
    c.thrownAt = Time::GameTime();
    if (c.body) {
        c.body->SetPosition(throwPoint->position());
        c.body->SetRotation(throwPoint->rotation());
        // A copy may still be flying here if Createitem is called more often than Update calls it;
        // clearing its motion makes the new push start from rest.
        c.body->SetVelocity(Vector3(0.0f));
        c.body->SetAngularVelocity(Vector3(0.0f));
        c.body->SetUseGravity(c.gravity);
    } else {
        c.object->transform().SetPositionAndRotation(throwPoint->position(),
                                                     throwPoint->rotation());
    }
    return c.object;
}

int BallThrow::copiesInFlight() const {
    int n = 0;
    for (const Copy& c : m_copies) n += c.thrownAt >= 0.0 ? 1 : 0;
    return n;
}

void BallThrow::Update() {
    // Copies whose lifetime is over go out of sight until their next throw.
    for (size_t i = 0; i < m_copies.size(); ++i) {
        Copy& c = m_copies[i];
        if (c.object && c.thrownAt >= 0.0 &&
            Time::GameTime() - c.thrownAt >= static_cast<double>(DestroyTime))
            PutAway(c, static_cast<int>(i));
    }
    // MoveTowards stops exactly at 0, which is why the test below can compare with 0; the timer
    // then waits there until play starts.
    timer = Math::MoveTowards(timer, 0.0f, Time::DeltaTime());
    const GameManager* level = GameManager::manager;
    if (timer != 0.0f || !level || !level->GameStart) return;
    // With a Delay of 2 the next throw comes 2.5 to 4 seconds later.
    timer = Delay + Random::Range(0.5f, 2.0f);
    if (m_animator) m_animator->Play("Throw");
    Createitem();
}

void BallThrow::Createitem() {
    if (item.empty() || !throwPoint) {
        if (!m_toldNoItem)
            Log::Warn("BallThrow on " + gameObject().Path() +
                      (item.empty() ? ": nothing to throw (item is empty)" : ": no throwPoint"));
        m_toldNoItem = true;
        return;
    }
    const int picked = Random::Range(0, static_cast<int>(item.size()));
    const Template* chosen = item[static_cast<size_t>(picked)];
    if (!chosen) {
        if (!m_toldNoItem)
            Log::Warn("BallThrow on " + gameObject().Path() + ": an item entry is null");
        m_toldNoItem = true;
        return;
    }
    const bool reused = !m_copies.empty();
    GameObject* copy = reused
                           ? ThrowCopy(static_cast<size_t>(picked))
                           : Instantiate(*chosen, throwPoint->position(), throwPoint->rotation());
    if (!copy) return;
    if (auto* body = copy->GetComponent<Rigidbody>()) {
        body->AddForce(throwPoint->forward() * Force, ForceMode::Force);
    } else if (!m_toldNoBody) {
        Log::Warn("BallThrow on " + gameObject().Path() + ": " + chosen->path() +
                  " has no Rigidbody, so it cannot be thrown");
        m_toldNoBody = true;
    }
    // Reused copies must stay alive because m_copies keeps pointing at them; Update puts them away
    // instead.
    if (!reused) Destroy(copy, DestroyTime);
}
