#pragma once
// A cue volume: bots that run into it jump. With OnStay it cues them again in every physics
// step they stay inside, so the jump request lasts while they are in it. The cue is the named
// message "MakeJump"; a character with no receiver (the player) is not affected.

#include "platform/core/Component.h"

class JumpStart : public Component {
public:
    // Also cue in every physics step while a character stays inside.
    bool OnStay = false;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
};
