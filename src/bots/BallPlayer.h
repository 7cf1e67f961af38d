#pragma once
// The human player's kicks in the football level: while the character dives, the foot probe
// kicks a ball lying ahead; while it jumps, the head probe heads a ball above. The kicks
// repeat every frame the dive or jump lasts and the ball stays in reach, whatever the level
// is doing; there is no angle test and no zone.

#include <cstdint>

#include "platform/core/Component.h"

class PlayerController;

class BallPlayer : public Component {
public:
    // Reach of both kick probes, world units, > 0.
    float dis = 1.0f;
    // Kick strength, newtons over one physics step.
    float Force = 500.0f;
    // The layers the kick probes test (the balls' layer).
    uint32_t FootBallLayer = 0;

    void Start() override;
    void Update() override;

private:
    PlayerController* player = nullptr;
};
