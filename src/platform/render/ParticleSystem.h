#pragma once
// Puffs, sparks and confetti: a CPU particle system drawn as camera-facing quads. It
// simulates in Update, so it behaves the same headless, and it allocates only in Awake
// (a buffer of maxParticles): emitting and dying particles cost no heap.
//
// Play() emits `burstCount` at once and then `emissionRate` per second for `duration`
// seconds (over and over with `looping`). Particles leave along the object's up axis within
// `spread` degrees, fall with `gravity`, and fade from the start to the end colour and size.

#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

struct Particle {
    // World position, units.
    Vector3 position{0.0f};
    // World velocity, units per second.
    Vector3 velocity{0.0f};
    // Seconds since it was emitted, and seconds it lives in all (> 0).
    float age = 0.0f;
    float lifetime = 1.0f;
    // 0 when emitted .. 1 when it dies.
    float life() const { return age / lifetime; }
};

class ParticleSystem : public Component {
public:
    // Most particles alive at once, 1..100000; fixed at Awake.
    int maxParticles = 256;
    // Particles emitted at once when playing starts (and at each loop), >= 0.
    int burstCount = 0;
    // Particles per second while emitting, >= 0.
    float emissionRate = 10.0f;
    // Seconds one emission cycle lasts, > 0.
    float duration = 1.0f;
    // Seconds a particle lives, > 0.
    float lifetime = 1.0f;
    // Units per second at emission, >= 0.
    float startSpeed = 2.0f;
    // Half-angle of the emission cone around the object's up axis, degrees 0..180.
    float spread = 20.0f;
    // Downward acceleration, units per second squared (9.81 falls like a stone; negative
    // rises).
    float gravity = 0.0f;
    // Colour (r, g, b, a), each 0..1, from emission to death.
    Vector4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    // Quad edge, world units, from emission to death; >= 0.
    float startSize = 0.3f;
    float endSize = 0.1f;
    bool looping = true;
    bool playOnAwake = true;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Back as built, for the object pool: the buffer is kept (made, for a fresh instance put
    // aside), the particles go.
    bool Recycle() override;

    void Play();
    // Emission ends; particles alive live out their lives.
    void Stop();
    // Stop, and every particle goes at once.
    void Clear();
    // From Play until Stop, or until a cycle without looping is over and its last particle
    // has died.
    bool isPlaying() const { return m_playing; }
    bool isEmitting() const { return m_emitting; }
    int particleCount() const { return m_count; }
    std::span<const Particle> particles() const {
        return {m_particles.data(), static_cast<size_t>(m_count)};
    }
    Vector4 ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;
    // Advances by `dt` seconds (what Update does with the frame's time).
    void Simulate(float dt);

    // Enabled systems of the running engine, in the order they were enabled (the renderer
    // draws these).
    static const std::vector<ParticleSystem*>& enabledSystems();

private:
    void Emit(int count);

    // The authored fields as they were at the first Awake (as built), for Recycle.
    struct Settings {
        int maxParticles, burstCount;
        float emissionRate, duration, lifetime, startSpeed, spread, gravity;
        Vector4 startColor, endColor;
        float startSize, endSize;
        bool looping, playOnAwake;
    };
    Settings m_built{};
    bool m_hasBuilt = false;

    std::vector<Particle> m_particles;
    int m_count = 0;
    bool m_awake = false;
    bool m_playing = false;
    bool m_emitting = false;
    bool m_playWhenAwake = false;
    // Seconds into the current emission cycle.
    float m_cycleTime = 0.0f;
    // Fractional particles owed by the emission rate.
    float m_emitDebt = 0.0f;
};
