#pragma once
// The autoplayed player on the levels of turning bars (the jump club's spinner, the island's
// sweepers). It stands at its start spot and watches each bar as a player does: where the bar
// points and how fast it turns, worked out from one frame to the next. A low bar is jumped
// when it is about to arrive; a high bar is kept away from by stepping out of its reach. Like
// a person it is not exact: every jump comes a little early or late, by a fresh amount each
// time, and the faster the bar the worse its guess. It reads no bot cue.

#include <vector>

#include "bots/PlayerPilot.h"
#include "platform/core/Math.h"

class PlayerController;
class Transform;

class BarPilot : public PlayerPilot {
public:
    // Pivots of the bars to jump. Each bar runs both ways along its pivot's local z axis.
    std::vector<Transform*> lowBars;
    // How far a low bar reaches from its pivot, world units, > 0.
    float lowReach = 10.0f;
    // Pivots of the bars too high to jump: the pilot keeps out of their reach.
    std::vector<Transform*> highBars;
    // How far a high bar reaches from its pivot, world units, > 0.
    float highReach = 5.0f;
    // Room kept between the character and a high bar's end, world units, >= 0.
    float keepClear = 1.2f;
    // How far from the character's middle a low bar first touches it: half the bar's
    // thickness and the character's radius, world units, >= 0.
    float clearance = 0.75f;
    // How long before a low bar touches the character the pilot jumps, seconds, > 0.
    float jumpLead = 0.12f;
    // A player's timing spread: each jump comes up to this much early or late when the bar
    // turns at `judgedSpeed`, seconds, >= 0. The spread grows with the square of the bar's
    // speed: a slow bar is easy to judge, a fast one much harder.
    float timingError = 0.1f;
    // The bar speed at which the spread is `timingError`, degrees a second, > 0.
    float judgedSpeed = 60.0f;
    // Off its spot by more than this, the pilot walks back, world units, > 0.
    float homeRadius = 0.8f;

    void Start() override;
    void Update() override;

    // Seconds until the nearest arm of low bar i touches the character; a large value when
    // the bar stands still or cannot reach it (negative while it sweeps through).
    float TimeToBar(size_t i) const;
    const Vector3& home() const { return m_home; }

private:
    PlayerController* m_player = nullptr;
    Vector3 m_home{0.0f};
    // Last frame's heading of each low bar, degrees, and its turning speed, degrees a second
    // (positive: clockwise seen from above).
    std::vector<float> m_heading;
    std::vector<float> m_speed;
    float m_error = 0.0f;
    bool m_wasGrounded = true;
};
