/*
 * Once the main player's object is inactive in a started, undecided game, LateUpdate lets Pick
 * choose a character and Follow hand it to the camera. A timer spaces the choices out, but losing
 * the followed character skips it, so the next one is sought in that same frame.
 */
#include "bots/RaceWatcher.h"

#include <limits>

#include "bots/RacePlace.h"
#include "character/CameraControl.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(RaceWatcher) {
    WOBBLE_FIELD(cam);
    WOBBLE_FIELD(standings);
    WOBBLE_FIELD(recheck);
}

void RaceWatcher::Start() {
    if (!cam) cam = Engine::Current().FindObjectOfType<CameraControl>();
}

PlayerController* RaceWatcher::Pick() const {
    const GameManager* gm = GameManager::manager;
    // Standings count only on a Qualified level; when they name no leader, the distance search
    // below decides.
    if (standings && gm->leveltype == LevelType::Qualified)
        if (PlayerController* leader = standings->Leader()) return leader;
    // LateUpdate has already checked gm and MainPlayer, so Pick uses both untested.
    const Vector3 from = gm->MainPlayer->transform().position();
    PlayerController* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (PlayerController* pc : gm->Players()) {
        if (pc == gm->MainPlayer || !pc->gameObject().activeInHierarchy()) continue;
        const float d = Math::Distance(pc->transform().position(), from);
        if (d < bestDistance) {
            bestDistance = d;
            best = pc;
        }
    }
    return best;
}

void RaceWatcher::Follow(PlayerController& pc) {
    m_following = &pc;
    // The point the character's own camera would orbit, when it has one.
    Transform* point = pc.transform().Find("CameraPoint");
    cam->Target = point ? point : &pc.transform();
    cam->cont = &pc;
}

void RaceWatcher::LateUpdate() {
    const GameManager* gm = GameManager::manager;
    if (!cam || !gm || !gm->MainPlayer || !gm->GameStart || gm->GameOver) return;
    if (gm->MainPlayer->gameObject().activeInHierarchy()) return;
    m_sinceCheck += Time::DeltaTime();
    const bool lost = !m_following || !m_following->gameObject().activeInHierarchy();
    if (!lost && m_sinceCheck < recheck) return;
    m_sinceCheck = 0.0f;
    // A null pick leaves the camera where it is, and an unchanged pick skips the assignment.
    if (PlayerController* next = Pick(); next && next != m_following) Follow(*next);
}
