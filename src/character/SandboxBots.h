#pragma once
// Keeps the sandbox busy without a bot brain: every frame it steers each listed character
// through the bot interface, so jumps, dives and running can be watched and tested on the
// real controller. Bot 0 runs a circle, bot 1 runs back and forth and jumps now and then,
// bot 2 wanders between random points and dives now and then; further bots repeat the three.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class PlayerController;

class SandboxBots : public Component {
public:
    std::vector<PlayerController*> bots;
    // Size of every pattern around the bot's start: circle radius, half the run, wander reach;
    // units, > 0.
    float radius = 2.5f;
    // Seconds between two jump requests of the back-and-forth bot, > 0.
    float jumpEvery = 1.5f;
    // Seconds between two dive requests of the wandering bot, > 0.
    float diveEvery = 2.0f;

    void Start() override;
    void Update() override;

private:
    // One bot's pattern state, made at start so the frame allocates nothing.
    struct Drive {
        Vector3 home{0.0f};
        Vector3 target{0.0f};
        // Seconds until the next jump or dive request.
        float actionTimer = 0.0f;
        // The request stays up until the controller has taken it (it may be mid-air or still
        // cooling down when the timer runs out).
        bool requesting = false;
        // Back and forth: heading to the +x end.
        bool outward = true;
        // Circle: angle of the run direction, radians.
        float angle = 0.0f;
    };
    std::vector<Drive> m_drives;

    void Circle(PlayerController& pc, Drive& d, float dt);
    void BackAndForth(PlayerController& pc, Drive& d, float dt);
    void Wander(PlayerController& pc, Drive& d, float dt);
    void PickTarget(Drive& d) const;
    Vector3 Toward(const PlayerController& pc, const Vector3& point) const;
};
