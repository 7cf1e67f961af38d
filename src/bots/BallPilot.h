#pragma once
// The autoplayed player in the football level: the football bots' own brain (a BallAi beside
// it on the player's character, disabled while a person plays) runs the player's character.
// Autoplay enables the pilot, and the pilot wakes the brain and lets it drive a character that
// is no bot. The brain is in its team's list, so the match hands it the balls like any bot's.

#include "bots/PlayerPilot.h"

class BallAi;

class BallPilot : public PlayerPilot {
public:
    // The brain to run; found beside the pilot when not set.
    BallAi* brain = nullptr;

    void OnEnable() override;
};
