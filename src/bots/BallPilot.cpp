/*
 * Finds the brain beside it if none is set, then marks it as piloting before enabling it, so its
 * check for a bot character already passes when it first updates.
 */
#include "bots/BallPilot.h"

#include "bots/BallAi.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(BallPilot) {
    WOBBLE_FIELD(brain);
}

void BallPilot::OnEnable() {
    if (!brain) brain = GetComponent<BallAi>();
    if (!brain) return;
    brain->SetPiloting(true);
    brain->SetEnabled(true);
}
