#pragma once
// A cue volume where race bots get lost: a bot that enters it heads again for node
// checkPoint of its route, from where it stands.

#include "platform/core/Component.h"

class ResetNav : public Component {
public:
    // Node index of the bot's route to go back to, 0..nodes-1.
    int checkPoint = 0;

    void OnTriggerEnter(Collider& other) override;
};
