/*
 * Wanders between spots recorded once at the start, so characters moving later do not shift them.
 * Start builds the list and aims at entry 0, the bot's own position; Update draws another index on
 * arrival, and GetTarget turns that index into a scattered point to steer to. Jumps come from
 * outside through MakeJump, which starts the jump routine.
 */
#include "bots/JumpClubAi.h"

#include "bots/BotSteering.h"
#include "character/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(JumpClubAi) {
    RegisterNavBotFields<JumpClubAi>(t);
    WOBBLE_STATE(currentNodeTarget);
    WOBBLE_METHOD(MakeJump);
}

namespace {
// Scatter around a start spot, world units.
constexpr float kSpotScatter = 0.2f;
}  // namespace

void JumpClubAi::Start() {
    std::vector<PlayerController*> everyone;
    Engine::Current().FindObjectsOfType(everyone);
    target.reserve(everyone.size() + 1);
    target.push_back(transform().position());
    for (const PlayerController* pc : everyone) target.push_back(pc->transform().position());
    if (!FindParts()) return;
    player->Speed += Random::Range(-1.0f, 1.0f);
    agent->radius += Random::Range(-0.1f, 0.2f);
    index = 0;
    GetTarget();
}

void JumpClubAi::GetTarget() {
    // With a scatter of 0.2 the point lies at most 0.4 from the spot along x and along z.
    currentNodeTarget = BotSteering::Scatter(target[static_cast<size_t>(index)], kSpotScatter,
                                             GetComponent<Collider>(), 0.5f);
}

float JumpClubAi::CompareDistance() const {
    return BotSteering::HorizontalDistance(transform().position(), currentNodeTarget);
}

void JumpClubAi::Update() {
    if (m_broken || !player || !player->CanInput || !player->AI || !agent->enabled()) return;
    // The same index can be drawn again, which still gives a newly scattered point.
    if (CompareDistance() < MaxNodeDistance) {
        // The last spot is never drawn: the draw stops one short of the list's end.
        index = Random::Range(0, static_cast<int>(target.size()) - 1);
        GetTarget();
    }
    Steer(currentNodeTarget, false, false);
}

void JumpClubAi::MakeJump() {
    StartRoutine(TakeJump());
}
