#pragma once
// The football bot's brain. It watches the match's two balls and its own home spot and takes
// care of the ball nearer home: ball 0 whenever it is the nearer one, ball 1 only inside the
// bot's zone (ClosestDistance around home); with neither, it walks home and turns to its
// starting direction. It runs to one unit behind its ball on the line from the goal it
// attacks, kicks (and dives) when the ball lies ahead and it faces the goal within `angle`,
// and heads a ball that lands on it once it has arrived. The agent only plans; the character
// moves by physics through AIControl.

#include <cstdint>
#include <vector>

#include "level/BallChaser.h"
#include "platform/core/Math.h"

class NavMeshAgent;
class PlayerController;
class Transform;

class BallAi : public BallChaser {
public:
    // The steering agent, found at start on the bot's object or its children.
    NavMeshAgent* agent = nullptr;
    // Three entries: 0 and 1 the match's balls (the match writes them), 2 the home marker
    // (the bot makes it at start).
    std::vector<Transform*> ball;
    // The goal this bot attacks.
    Transform* goal = nullptr;
    // Reach of both kick probes, world units, > 0.
    float dis = 1.0f;
    // A kick is taken only while the bot faces the ball-to-goal direction closer than this,
    // degrees.
    float angle = 10.0f;
    // Kick strength, newtons over one physics step.
    float Force = 500.0f;
    // Requests handed to the controller every frame; set by the kick pulses.
    bool jump = false;
    bool dive = false;
    // From the chosen ball (or the home marker) to the goal.
    Vector3 balltogoal{0.0f};
    // Radius of the zone around home in which the bot goes for ball 1, world units.
    float ClosestDistance = 20.0f;
    // The layers the kick probes test (the balls' layer).
    uint32_t FootBallLayer = 0;
    // The target: 0 or 1 a ball, 2 the home marker.
    int closeball = 0;

    void Start() override;
    void Update() override;

    void SetBall(int index, Transform* t) override;
    void ForgetBall(const Transform* t) override;
    void Getball();
    // The answer to the respawn volume's "Reset": the agent is re-seated where the bot now
    // stands. The checkpoint is not used.
    void Reset(int i);
    // Kick pulses: the request on, 0.2 s of game time, off. Overlapping pulses are not
    // merged; the first to end clears the request.
    Routine TakeDive();
    Routine TakeJump();

    // Drives the character although it is no bot: the autoplayed player's pilot runs this
    // brain on the player's own character.
    void SetPiloting(bool on) { m_piloting = on; }

    PlayerController* controller() const { return player; }
    const Vector3& moveDirection() const { return MoveDirection; }

private:
    // One frame from step 3 on: false when the bot stands idle.
    bool Think();
    // The ball entry `i`, or null when the list is short or the entry empty.
    Transform* Entry(int i) const;

    PlayerController* player = nullptr;
    Vector3 MoveDirection{0.0f};
    bool m_piloting = false;
};
