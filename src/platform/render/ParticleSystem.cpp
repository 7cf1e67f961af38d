/*
 * Simulates particles in a buffer of fixed capacity: the first m_count slots of m_particles are
 * alive, and emission stops when the buffer is full instead of growing it. Awake() sizes the
 * buffer and may start playback; Update() then steps the simulation, ageing and moving the living
 * before emitting new ones. After Stop(), m_playing lasts until the last particle has died.
 * Recycle() puts an instance back to its first settings, ready for another Awake().
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(ParticleSystem) {
    WOBBLE_FIELD(maxParticles);
    WOBBLE_FIELD(burstCount);
    WOBBLE_FIELD(emissionRate);
    WOBBLE_FIELD(duration);
    WOBBLE_FIELD(lifetime);
    WOBBLE_FIELD(startSpeed);
    WOBBLE_FIELD(spread);
    WOBBLE_FIELD(gravity);
    WOBBLE_FIELD(startColor);
    WOBBLE_FIELD(endColor);
    WOBBLE_FIELD(startSize);
    WOBBLE_FIELD(endSize);
    WOBBLE_FIELD(looping);
    WOBBLE_FIELD(playOnAwake);
    WOBBLE_METHOD(Play);
    WOBBLE_METHOD(Stop);
}

namespace {
constexpr int kMaxCapacity = 100000;

// The enabled particle systems of the engine running now.
const std::vector<ParticleSystem*>& Enabled() {
    return Engine::LiveOnCurrent<ParticleSystem>();
}
}  // namespace

void ParticleSystem::OnEnable() {
    gameObject().engine()->Live<ParticleSystem>().push_back(this);
}

void ParticleSystem::OnDisable() {
    std::erase(gameObject().engine()->Live<ParticleSystem>(), this);
}

const std::vector<ParticleSystem*>& ParticleSystem::enabledSystems() {
    return Enabled();
}

void ParticleSystem::Awake() {
    // Taken at the first Awake() only, so later wakes do not overwrite what Recycle() restores.
    // The values go by position and must follow the order of the members of Settings.
    if (!m_hasBuilt) {
        m_built = {maxParticles, burstCount, emissionRate, duration,   lifetime,
                   startSpeed,   spread,     gravity,      startColor, endColor,
                   startSize,    endSize,    looping,      playOnAwake};
        m_hasBuilt = true;
    }
    m_particles.resize(static_cast<size_t>(Math::Clamp(maxParticles, 1, kMaxCapacity)));
    m_awake = true;
    if (playOnAwake || m_playWhenAwake) Play();
}

bool ParticleSystem::Recycle() {
    // Restored first, because the buffer below is sized from maxParticles. Without a snapshot the
    // fields stand as they are.
    if (m_hasBuilt) {
        const Settings& b = m_built;
        maxParticles = b.maxParticles;
        burstCount = b.burstCount;
        emissionRate = b.emissionRate;
        duration = b.duration;
        lifetime = b.lifetime;
        startSpeed = b.startSpeed;
        spread = b.spread;
        gravity = b.gravity;
        startColor = b.startColor;
        endColor = b.endColor;
        startSize = b.startSize;
        endSize = b.endSize;
        looping = b.looping;
        playOnAwake = b.playOnAwake;
    }
    // A fresh instance put aside for later takes its buffer now, and the engine its list of
    // systems, so that its first use in play allocates nothing.
    m_particles.resize(static_cast<size_t>(Math::Clamp(maxParticles, 1, kMaxCapacity)));
    if (Engine* engine = Engine::CurrentOrNull()) engine->Live<ParticleSystem>();
    m_count = 0;
    m_awake = false;
    m_playing = false;
    m_emitting = false;
    m_playWhenAwake = false;
    m_cycleTime = 0.0f;
    m_emitDebt = 0.0f;
    return true;
}

void ParticleSystem::Play() {
    if (!m_awake) {
        // Asked before the object was ever active: the buffer does not exist yet.
        m_playWhenAwake = true;
        return;
    }
    // Particles still alive from an earlier run are kept; the new burst joins them while there is
    // room.
    m_playing = true;
    m_emitting = true;
    m_cycleTime = 0.0f;
    m_emitDebt = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    m_emitting = false;
    m_playWhenAwake = false;
    if (m_count == 0) m_playing = false;
}

void ParticleSystem::Clear() {
    Stop();
    m_count = 0;
    m_playing = false;
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f || !m_awake) return;
    // Age and move; the dead give their slot to the last living particle.
    const Vector3 fall(0.0f, -gravity * dt, 0.0f);
    for (int i = 0; i < m_count;) {
        Particle& p = m_particles[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Slot i now holds a particle not yet aged in this step, so i stays put.
            p = m_particles[static_cast<size_t>(--m_count)];
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * dt;
        ++i;
    }
    if (m_emitting) {
        const float cycle = std::max(duration, 1e-3f);
        float emitTime = dt;
        m_cycleTime += dt;
        // With duration 1, emissionRate 20, no debt and a step of 0.25 from cycle time 0.875,
        // 0.125 s still belong to this cycle: the debt of 2.5 emits 2 and keeps 0.5. A loop
        // restarts at 0.125 with its burst and adds 2.5, and the 3 now owed are emitted below.
        if (m_cycleTime >= cycle) {
            // Emission runs to the end of the cycle; a loop starts the next with its burst.
            emitTime -= m_cycleTime - cycle;
            m_emitDebt += std::max(emissionRate, 0.0f) * std::max(emitTime, 0.0f);
            Emit(static_cast<int>(m_emitDebt));
            m_emitDebt -= std::floor(m_emitDebt);
            if (looping) {
                m_cycleTime = std::fmod(m_cycleTime - cycle, cycle);
                Emit(burstCount);
                m_emitDebt += std::max(emissionRate, 0.0f) * m_cycleTime;
            } else {
                m_emitting = false;
            }
        } else {
            m_emitDebt += std::max(emissionRate, 0.0f) * emitTime;
        }
        if (m_emitting) {
            // Only whole particles are emitted and the fraction carries over. The debt is paid
            // even when the buffer is full, so particles that found no room do not pile up for
            // later.
            const int n = static_cast<int>(m_emitDebt);
            Emit(n);
            m_emitDebt -= static_cast<float>(n);
        }
    }
    if (!m_emitting && m_count == 0) m_playing = false;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const Transform& t = transform();
    const Vector3 origin = t.position();
    const Vector3 up = Math::Normalize(t.up());
    // Any two axes across `up` will do for the cone.
    const Vector3 side =
        Math::Normalize(std::fabs(up.y) < 0.99f ? glm::cross(up, Math::kUp) : Math::kRight);
    const Vector3 third = glm::cross(up, side);
    // The spread is measured from `up` to the cone's edge: 0 sends everything along `up`, 180
    // covers the whole sphere.
    const float cosSpread = std::cos(Math::Clamp(spread, 0.0f, 180.0f) * Math::kDeg2Rad);
    const float life = std::max(lifetime, 1e-3f);
    const int capacity = static_cast<int>(m_particles.size());
    for (int i = 0; i < count && m_count < capacity; ++i) {
        // Uniform over the cone's cap of the unit sphere.
        const float cosT = 1.0f - Random::Value() * (1.0f - cosSpread);
        // With spread 60, cosSpread is 0.5 and a random value of 0.5 gives cosT 0.75, about 41
        // degrees from `up`. The max keeps rounding from handing sqrt a negative number.
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = Random::Range(0.0f, 2.0f * Math::kPi);
        const Vector3 dir = up * cosT + (side * std::cos(phi) + third * std::sin(phi)) * sinT;
        Particle& p = m_particles[static_cast<size_t>(m_count++)];
        p.position = origin;
        p.velocity = dir * std::max(startSpeed, 0.0f);
        p.age = 0.0f;
        // Each particle keeps its own copy, so changing `lifetime` later affects only new ones.
        p.lifetime = life;
    }
}

Vector4 ParticleSystem::ColorAt(const Particle& p) const {
    // Blends the current field values, so changing a colour also recolours living particles.
    return glm::mix(startColor, endColor, Math::Clamp01(p.life()));
}

float ParticleSystem::SizeAt(const Particle& p) const {
    // The blend may go below zero, as with startSize 1 and endSize -1 at life 0.75, which gives
    // -0.5; such a particle gets size 0.
    return std::max(0.0f, Math::LerpUnclamped(startSize, endSize, Math::Clamp01(p.life())));
}
