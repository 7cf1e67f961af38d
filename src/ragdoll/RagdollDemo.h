#pragma once
// Keeps the ragdoll demo scene moving without a bot brain: the listed runners run straight
// ahead (into the bumpers set before them) and are sent back to their start once they are up
// again; the listed fallers are knocked over, again and again, `knockEvery` seconds apart.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class PlayerController;
class RagdollSystem;

class RagdollDemo : public Component {
public:
    std::vector<PlayerController*> runners;
    std::vector<RagdollSystem*> fallers;
    // Seconds between two knock-downs of a faller (counted from standing again), > 0.
    float knockEvery = 1.0f;
    // Speed of the knock-down impact, units/s, >= 0.
    float knockSpeed = 6.0f;
    // Seconds a runner waits at its start before it runs again, >= 0.
    float restAtStart = 1.0f;

    void Start() override;
    void Update() override;

private:
    struct Runner {
        Vector3 home{0.0f};
        Quaternion facing{1.0f, 0.0f, 0.0f, 0.0f};
        float rest = 0.0f;
        bool wasDown = false;
    };
    std::vector<Runner> m_runners;
    std::vector<float> m_fallerTimers;
    int m_knocks = 0;
};
