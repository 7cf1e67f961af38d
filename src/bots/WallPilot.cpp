/*
 * While input is allowed, each Update packs the tuning fields into Habits, lets the judge update
 * m_target, and turns the flat direction towards it into the controller's MoveDirection. Jump and
 * dive are held off throughout.
 */
#include "bots/WallPilot.h"

#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(WallPilot) {
    WOBBLE_FIELD(trains);
    WOBBLE_FIELD(lookAhead);
    WOBBLE_FIELD(reactionTime);
    WOBBLE_FIELD(reactionSpread);
    WOBBLE_FIELD(aimError);
    WOBBLE_FIELD(wrongHoleChance);
    WOBBLE_FIELD(closeEnough);
}

void WallPilot::Start() {
    m_player = GetComponent<PlayerController>();
    m_home = transform().position();
    m_target = m_home;
}

void WallPilot::Update() {
    if (!m_player || !m_player->CanInput) return;
    const Vector3 position = transform().position();
    WallJudge::Habits h;
    h.lookAhead = lookAhead;
    h.reactionTime = reactionTime;
    h.reactionSpread = reactionSpread;
    h.aimError = aimError;
    h.wrongHoleChance = wrongHoleChance;
    // Judge is also false while the pilot is still reacting; wall() is then set, so the previous
    // target stands instead of sending the pilot home.
    if (!m_judge.Judge(trains, position, h, m_target) && !m_judge.wall()) m_target = m_home;
    Vector3 move = m_target - position;
    move.y = 0.0f;
    if (Math::Magnitude(move) < closeEnough) move = Vector3(0.0f);
    m_player->MoveDirection = Math::Normalize(move);
    m_player->JumpInput = false;
    m_player->DiveInput = false;
}
