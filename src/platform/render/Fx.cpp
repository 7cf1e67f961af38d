#include "platform/render/Fx.h"

#include <algorithm>
#include <cmath>

namespace {

// How each kind looks. Counts and speeds are for strength 1.
struct FxStyle {
    int count;
    float speedLo, speedHi;
    // Share of the speed that goes up (the rest spreads sideways).
    float lift;
    float lifeLo, lifeHi;
    float size0, size1;
    float gravity;
    Vector4 color0, color1;
    // Spawned around the point within this radius, units.
    float scatter;
};

constexpr FxStyle kStyles[kFxKinds] = {
    // Dust: a low, wide, soft ring that settles.
    {18,
     1.4f,
     3.0f,
     0.25f,
     0.4f,
     0.7f,
     0.5f,
     0.15f,
     1.5f,
     {0.86f, 0.8f, 0.7f, 0.9f},
     {0.92f, 0.88f, 0.82f, 0.0f},
     0.3f},
    // Stars: a few bright sparks that fly up over the head and fade.
    {10,
     1.5f,
     3.0f,
     0.7f,
     0.6f,
     0.9f,
     0.38f,
     0.14f,
     2.0f,
     {1.0f, 0.86f, 0.1f, 1.0f},
     {1.0f, 0.7f, 0.1f, 0.0f},
     0.25f},
    // Flash: one big quad that pops and goes at once.
    {1,
     0.0f,
     0.0f,
     0.0f,
     0.12f,
     0.12f,
     1.6f,
     2.6f,
     0.0f,
     {1.0f, 1.0f, 1.0f, 0.85f},
     {1.0f, 1.0f, 0.9f, 0.0f},
     0.0f},
    // Splash: a column of drops thrown up that falls back.
    {34,
     4.0f,
     9.0f,
     0.85f,
     0.6f,
     1.1f,
     0.42f,
     0.16f,
     14.0f,
     {0.92f, 0.97f, 1.0f, 1.0f},
     {0.6f, 0.85f, 1.0f, 0.0f},
     0.6f},
    // Slime: heavier, greener, fewer and slower.
    {26,
     3.0f,
     6.5f,
     0.8f,
     0.6f,
     1.0f,
     0.48f,
     0.18f,
     12.0f,
     {0.55f, 0.95f, 0.3f, 1.0f},
     {0.35f, 0.75f, 0.2f, 0.0f},
     0.6f},
};

// A hit-stop slows frames to this share of real time.
constexpr float kHitStopScale = 0.05f;
// The longest hit-stop and shake anyone may ask for, seconds.
constexpr float kMaxStop = 0.25f;
constexpr float kMaxShake = 1.5f;

}  // namespace

Vector4 FxParticle::color() const {
    const float t = std::clamp(life(), 0.0f, 1.0f);
    return color0 + (color1 - color0) * t;
}

float FxParticle::size() const {
    const float t = std::clamp(life(), 0.0f, 1.0f);
    return size0 + (size1 - size0) * t;
}

FxModule::FxModule(Engine& engine)
    : m_engine(engine), m_particles(static_cast<size_t>(kMaxParticles)) {}

FxModule* FxModule::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Module<FxModule>() : nullptr;
}

float FxModule::Rand(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(m_rng.NextDouble());
}

FxParticle* FxModule::Spawn() {
    if (m_count >= static_cast<int>(m_particles.size())) return nullptr;
    return &m_particles[static_cast<size_t>(m_count++)];
}

void FxModule::Burst(FxKind kind, const Vector3& at, float strength) {
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= kFxKinds) return;
    ++m_bursts[static_cast<size_t>(k)];
    const FxStyle& s = kStyles[k];
    const float power = std::clamp(strength, 0.2f, 3.0f);
    const int count = std::max(1, static_cast<int>(std::lround(s.count * std::sqrt(power))));
    for (int i = 0; i < count; ++i) {
        FxParticle* p = Spawn();
        if (!p) return;
        const float around = Rand(0.0f, 2.0f * Math::kPi);
        const Vector3 side(std::cos(around), 0.0f, std::sin(around));
        const float speed = Rand(s.speedLo, s.speedHi) * std::sqrt(power);
        const float up = s.lift * Rand(0.7f, 1.0f);
        p->position = at + side * (s.scatter * Rand(0.3f, 1.0f));
        p->velocity = (side * (1.0f - up) + Vector3(0.0f, up, 0.0f)) * speed;
        p->color0 = s.color0;
        p->color1 = s.color1;
        p->size0 = s.size0 * (kind == FxKind::Flash ? power : Rand(0.7f, 1.2f));
        p->size1 = s.size1 * (kind == FxKind::Flash ? power : 1.0f);
        p->age = 0.0f;
        p->lifetime = Rand(s.lifeLo, s.lifeHi);
        p->gravity = s.gravity;
    }
}

void FxModule::Shake(float amplitude, float seconds) {
    ++m_shakes;
    if (!(amplitude > 0.0f) || !(seconds > 0.0f)) return;
    seconds = std::min(seconds, kMaxShake);
    // What is left of the shake running now.
    const float now =
        m_shakeSeconds > 0.0f ? m_shakeAmplitude * (m_shakeLeft / m_shakeSeconds) : 0.0f;
    if (amplitude < now) return;
    m_shakeAmplitude = amplitude;
    m_shakeSeconds = seconds;
    m_shakeLeft = seconds;
}

void FxModule::HitStop(float seconds) {
    ++m_hitStops;
    if (!(seconds > 0.0f)) return;
    m_stopLeft = std::max(m_stopLeft, std::min(seconds, kMaxStop));
}

void FxModule::SetShakeEnabled(bool on) {
    m_shakeOn = on;
    if (!on) {
        m_shakeLeft = 0.0f;
        m_stopLeft = 0.0f;
    }
}

Vector3 FxModule::ShakeOffset() const {
    if (!m_shakeOn || m_shakeLeft <= 0.0f || m_shakeSeconds <= 0.0f) return Vector3(0.0f);
    const float fall = m_shakeLeft / m_shakeSeconds;
    const float a = m_shakeAmplitude * fall * fall;
    // Two unrelated wobbles per axis, so the shake does not look like a circle.
    const float t = m_shakeTime;
    const float x = std::sin(t * 71.0f) * 0.6f + std::sin(t * 113.0f + 1.3f) * 0.4f;
    const float y = std::sin(t * 89.0f + 0.7f) * 0.6f + std::sin(t * 131.0f + 2.1f) * 0.4f;
    return Vector3(x * a, y * a, 0.0f);
}

float FxModule::TakeHitStop(float realDt) {
    if (!m_shakeOn || m_stopLeft <= 0.0f) return 1.0f;
    m_stopLeft = std::max(0.0f, m_stopLeft - realDt);
    return kHitStopScale;
}

void FxModule::OnLateUpdate(float dt) {
    const float real = m_engine.clock().unscaledDeltaTime;
    m_shakeTime += real;
    m_shakeLeft = std::max(0.0f, m_shakeLeft - real);
    if (m_count == 0 || !(dt > 0.0f)) return;
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        FxParticle p = m_particles[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity.y -= p.gravity * dt;
        // Dust and stars drift to a stop rather than flying on.
        p.velocity *= std::max(0.0f, 1.0f - 1.5f * dt);
        p.position += p.velocity * dt;
        m_particles[static_cast<size_t>(kept++)] = p;
    }
    m_count = kept;
}

void FxModule::OnSceneUnloading() {
    m_count = 0;
    m_shakeLeft = 0.0f;
    m_stopLeft = 0.0f;
}

void AddFxModule(Engine& engine) {
    if (!engine.Module<FxModule>()) engine.AddModule(std::make_unique<FxModule>(engine));
}

namespace Fx {
void Burst(FxKind kind, const Vector3& at, float strength) {
    if (FxModule* fx = FxModule::Current()) fx->Burst(kind, at, strength);
}
void Shake(float amplitude, float seconds) {
    if (FxModule* fx = FxModule::Current()) fx->Shake(amplitude, seconds);
}
void HitStop(float seconds) {
    if (FxModule* fx = FxModule::Current()) fx->HitStop(seconds);
}
}  // namespace Fx
