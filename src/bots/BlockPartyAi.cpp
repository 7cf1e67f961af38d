/*
 * Lets a WallJudge pick the bot's target from the oncoming walls, then steers for it. Each frame
 * the judge gets the position, the habits and m_target, which Start and Reset point back at the
 * start spot.
 */
#include "bots/BlockPartyAi.h"

#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(BlockPartyAi) {
    RegisterNavBotFields<BlockPartyAi>(t);
    WOBBLE_FIELD(trains);
    WOBBLE_FIELD(lookAhead);
    WOBBLE_FIELD(reactionTime);
    WOBBLE_FIELD(reactionSpread);
    WOBBLE_FIELD(aimError);
    WOBBLE_FIELD(wrongHoleChance);
    WOBBLE_METHOD(Reset);
}

void BlockPartyAi::Start() {
    m_home = transform().position();
    m_target = m_home;
    if (!FindParts()) return;
    player->Speed += Random::Range(-0.8f, 0.8f);
    // The extra goes into the field itself, so Habits() hands the judge this bot's own value.
    reactionTime += Random::Range(0.0f, 0.2f);
}

WallJudge::Habits BlockPartyAi::Habits() const {
    WallJudge::Habits h;
    h.lookAhead = lookAhead;
    h.reactionTime = reactionTime;
    h.reactionSpread = reactionSpread;
    h.aimError = aimError;
    h.wrongHoleChance = wrongHoleChance;
    return h;
}

void BlockPartyAi::Update() {
    if (m_broken || !player || !player->CanInput || !player->AI || !agent->enabled()) return;
    const Vector3 position = transform().position();
    // While the judge still reports a wall, an undecided bot keeps its old target instead of
    // turning for home.
    if (!m_judge.Judge(trains, position, Habits(), m_target) && !m_judge.wall()) m_target = m_home;
    Steer(m_target, false, false);
}

void BlockPartyAi::Reset(int /*i*/) {
    if (!agent || m_broken) return;
    m_target = m_home;
    Reseat(true);
}
