#pragma once
// A bot brain that the jump club's cue volume can make jump. The cue is a level mechanic and
// mechanics sit beside the bots, not above them, so the cue cannot name the jump-club bot:
// the bot answers through this small interface instead, found on a character like any
// component (GetComponentInParent<JumpClubJumper>()). The human player has no such brain and
// is never cued.

class JumpClubJumper {
public:
    // Sets or clears the brain's jump request, which it hands to its character every frame.
    virtual void SetJumpClubJump(bool jump) = 0;

protected:
    // Never deleted through this interface; its owner is a component.
    ~JumpClubJumper() = default;
};
