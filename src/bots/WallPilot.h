#pragma once
// The autoplayed player on the block party: reads the coming walls as the bots do (WallReading)
// and walks across to a hole of the next one, with a person's reaction time and aim. Between
// walls it walks back to its start spot. It knows nothing the bots do not.

#include <vector>

#include "bots/PlayerPilot.h"
#include "bots/WallReading.h"

class PlayerController;
class Transform;

class WallPilot : public PlayerPilot {
public:
    // The trains of walls, as the bots have them.
    std::vector<Transform*> trains;
    float lookAhead = 12.0f;
    float reactionTime = 0.35f;
    float reactionSpread = 0.5f;
    float aimError = 0.4f;
    float wrongHoleChance = 0.1f;
    // Closer than this to where it is going, the pilot stands, world units, > 0.
    float closeEnough = 0.3f;

    void Start() override;
    void Update() override;

    const WallJudge& judge() const { return m_judge; }

private:
    PlayerController* m_player = nullptr;
    WallJudge m_judge;
    Vector3 m_home{0.0f};
    Vector3 m_target{0.0f};
};
