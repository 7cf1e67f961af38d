#pragma once
// The jump club's cue: a trigger volume, a child of the club's bar, that makes the bots
// entering it jump. It slides out along its parent's x axis as the club spins faster
// (local x = speed x 1.5 / speedDivider: 0 at rest, 3 at 33 degrees per second), so at high
// speed bots meet the cue, and jump, further ahead of the bar. It follows the spinner from the
// first frame, whatever the level's state.
//
// A bot is cued through its jump-club brain (character/JumpClubJumper.h): every entry of a
// character tagged "Player" or "Enemy" that has one starts a 0.2 s jump pulse on the cue;
// staying in the volume does nothing more, and the human player is never cued.

#include "platform/core/Component.h"

class JumpClubJumper;
class RollOutRotater;

class JumpClubTrigger : public Component {
public:
    // The spinner whose speed sets the cue's offset (required).
    RollOutRotater* rot = nullptr;
    // Divides the offset; not 0.
    float speedDivider = 16.5f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // The jump pulse for one bot: its jump request on, 0.2 s of game time, off. Overlapping
    // pulses for one bot are not merged; the first to end clears the request.
    Routine TakeJumpClub(JumpClubJumper* iq);

private:
    // The missing spinner is told once.
    bool m_toldNoSpinner = false;
};
