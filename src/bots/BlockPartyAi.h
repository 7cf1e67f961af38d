#pragma once
// The block-party bot: watches the walls coming across the arena and makes for a hole in the
// next one, across the wall's path from where it stands. It reacts like a person: a moment
// after it notices a wall, mostly to the nearest hole, sometimes to another, and never quite to
// its middle. With no wall coming it goes back to its start spot. It reads the walls as anyone
// sees them (WallReading), no cue.

#include <vector>

#include "bots/NavBot.h"
#include "bots/WallReading.h"

class Transform;

class BlockPartyAi : public NavBot {
public:
    // The trains of walls: every follower's object whose children are walls.
    std::vector<Transform*> trains;
    // How far ahead a wall is noticed, world units, > 0.
    float lookAhead = 12.0f;
    // Seconds from noticing a wall to choosing a hole (at least, and the random extra), >= 0;
    // each bot adds 0..0.2 to the first at start.
    float reactionTime = 0.3f;
    float reactionSpread = 0.5f;
    // Aim off the hole's middle, up to this either way, world units, >= 0.
    float aimError = 0.4f;
    // Chance of choosing another hole than the nearest, 0..1.
    float wrongHoleChance = 0.12f;

    void Start() override;
    void Update() override;
    // Put back (a respawn): the bot heads for its start spot again until the next wall.
    void Reset(int i);

    const Vector3& target() const { return m_target; }
    const WallJudge& judge() const { return m_judge; }

private:
    WallJudge::Habits Habits() const;

    WallJudge m_judge;
    Vector3 m_home{0.0f};
    Vector3 m_target{0.0f};
};
