#pragma once
// The jump-club level's bot: wanders between the start spots of every character of the
// level (its own twice). The club's cue volume makes it jump; a dive cue makes it dive. It
// has no route to go back on, so a respawn leaves its target as it was.

#include <vector>

#include "bots/NavBot.h"
#include "character/JumpClubJumper.h"

class JumpClubAi : public NavBot, public JumpClubJumper {
public:
    // The point headed for.
    Vector3 currentNodeTarget{0.0f};

    void Start() override;
    void Update() override;

    void GetTarget();
    float CompareDistance() const;
    void MakeJump();
    // The club's cue volume sets and clears the jump request through this.
    void SetJumpClubJump(bool on) override { jump = on; }

    const std::vector<Vector3>& targets() const { return target; }
    int targetIndex() const { return index; }

private:
    std::vector<Vector3> target;
    int index = 0;
};
