#pragma once
// The football level's match: two balls at once, red against blue, against the clock. At
// start it puts both balls on the centre spot and hands them to every bot of both teams; while
// play runs it counts the clock down and shows the score and the time left; when the time is
// up red wins the level on at least as many goals as blue (a draw is a win) and loses
// otherwise. Goals are counted by the goal volumes (GoalTrigger) in every phase of the level.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

class BallChaser;
class GameObject;
class Template;
class Text;
class Transform;

class FootBallMatch : public Component {
public:
    // The ball: tagged "FootBall", with a physics body, on the layer the kick probes test.
    Template* Ball = nullptr;
    // Where the balls appear and come back after a goal.
    Transform* SpawnPoint = nullptr;
    // The bots of each team (their BallAi brains).
    std::vector<BallChaser*> RedTeam;
    std::vector<BallChaser*> BlueTeam;
    // Length of the match, minutes, > 0.
    float MatchTimeInMin = 1.999f;
    // Goals scored by each team, >= 0.
    int GoalsteamRed = 0;
    int GoalsteamBlue = 0;
    // Time left, seconds; counts down while play runs and stops at or just below 0.
    float Timer = 0.0f;
    // The score panel and its labels.
    GameObject* GoalUI = nullptr;
    Text* RedText = nullptr;
    Text* BlueText = nullptr;
    Text* TimerText = nullptr;

    void Start() override;
    void Update() override;

    // Counts a goal in goal `i`: 0 is red's goal (blue scores), any other blue's (red scores).
    void GoalDone(int i);

    // The balls made at start (null before).
    GameObject* ball(size_t i) const { return i < 2 ? m_balls[i] : nullptr; }

    // The clock's label for `seconds` left: minutes, a colon and two-digit seconds, rounded
    // to the nearest whole second ("1:35" for 95.2). A time within half a second of a whole
    // minute reads as that minute ("1:00", never "0:60"), and a time below zero as "0:00".
    // Writes into `out` (room for 16 characters) and returns the text.
    static std::string_view TimeLabel(float seconds, char (&out)[16]);

private:
    GameObject* m_balls[2] = {nullptr, nullptr};
};
