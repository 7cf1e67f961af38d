#pragma once
// The trigger volume inside a goal. A ball that enters is stopped, put back on the centre
// spot and counted for the team attacking this goal; whatever enters, ball or character, is
// then handed to a respawn volume's entry step, so a character that runs into the goal is
// put back as if it had fallen off, and scores nothing.

#include "platform/core/Component.h"

class DeathTrigger;
class FootBallMatch;

class GoalTrigger : public Component {
public:
    // The match. Required.
    FootBallMatch* manger = nullptr;
    // The respawn volume whose entry step handles everything that enters. Required; it must
    // sit on another object than this goal's volume (its own volume would handle it twice).
    DeathTrigger* trig = nullptr;
    // Which goal: 0 is red's goal (a ball in it scores for blue), any other value blue's.
    int i = 0;
    // Seconds; kept for the scene data, read by nothing.
    float WaitAfterDone = 2.0f;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    bool m_told = false;
};
