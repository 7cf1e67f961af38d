#pragma once
// A cue volume: bots that run into it dive (a 0.2 s dive request). Race, tip-toe and
// jump-club bots answer it; the player and the other bots pass through unaffected.

#include "platform/core/Component.h"

class MountainAi;
class TipToeAI;
class JumpClubAi;

class Dive : public Component {
public:
    void OnTriggerEnter(Collider& other) override;

    // The pulses run on the volume's object, not on the bot.
    Routine TakeDiveMountain(MountainAi* iq);
    Routine TakeDiveTipToe(TipToeAI* iq);
    Routine TakeDiveClubMountain(JumpClubAi* iq);
};
