/*
 * Turns the player's dives and jumps into kicks by probing each frame for a ball in reach. The
 * controller is looked up once in Start; without it, Update does nothing.
 */
#include "bots/BallPlayer.h"

#include "bots/BallKicks.h"
#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(BallPlayer) {
    WOBBLE_FIELD(dis);
    WOBBLE_FIELD(Force);
    WOBBLE_FIELD(FootBallLayer);
}

void BallPlayer::Start() {
    player = GetComponent<PlayerController>();
}

void BallPlayer::Update() {
    if (!player) return;
    const Transform& self = transform();
    if (player->InDive)
        if (Rigidbody* hit = BallKicks::FootProbe(self, dis, FootBallLayer))
            BallKicks::FootKick(*hit, self, Force);
    // Tested apart from the dive, so a frame with both states set can give both kicks.
    if (player->InJump)
        if (Rigidbody* hit = BallKicks::HeadProbe(self, dis, FootBallLayer))
            BallKicks::HeadKick(*hit, self, Force);
}
