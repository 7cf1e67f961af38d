#pragma once
// Fire-and-forget effects that only the player sees: puffs of dust, hit stars, flashes,
// splashes, camera shake and hit-stop. They are no part of the scene (no object, no
// component) and draw their own random numbers, so firing one changes nothing that the
// simulation, the game's random generator or the state hash sees: a headless run with them
// is the run without them, frame for frame.
//
// One module per engine (in every engine, so tests can see what fired); its particles live in
// one buffer made with it, and a burst that finds it full takes what room there is.
//
// Camera shake moves only the picture (the renderer offsets its view); hit-stop slows the
// window's real-time frames for a moment (RunSession::RunRealTime asks TakeHitStop), never a
// run of fixed frames, so headless, autoplayed and pictured runs are untouched by it. The
// player can switch both off (kShakeOffPref, read when the engine is made).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

enum class FxKind : int {
    // A ring of dust at the feet (landing).
    Dust,
    // Yellow stars over the head (knocked down).
    Stars,
    // A short bright flash (knocked down).
    Flash,
    // Water thrown up (a fall into water).
    Splash,
    // Green goo thrown up (a fall into slime).
    Slime,
};
inline constexpr int kFxKinds = 5;

struct FxParticle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    Vector4 color0{1.0f}, color1{1.0f};
    float size0 = 0.2f, size1 = 0.0f;
    float age = 0.0f, lifetime = 1.0f;
    float gravity = 0.0f;
    float life() const { return age / lifetime; }
    Vector4 color() const;
    float size() const;
};

class FxModule : public EngineModule {
public:
    static constexpr ModuleSlot kSlot = ModuleSlot::Game;
    static constexpr int kMaxParticles = 1024;
    // Preference: 1 turns camera shake and hit-stop off; a missing key (0) keeps them on.
    static constexpr std::string_view kShakeOffPref = "settings.cameraShakeOff";

    explicit FxModule(Engine& engine);

    static FxModule* Current();

    // A burst of `kind` at `at`; `strength` (0.2..3) scales how many and how fast.
    void Burst(FxKind kind, const Vector3& at, float strength = 1.0f);
    // Shakes the picture by up to `amplitude` world units, dying away over `seconds`. A shake
    // during a stronger one leaves the stronger.
    void Shake(float amplitude, float seconds);
    // Slows the window's frames to a crawl for `seconds` of real time.
    void HitStop(float seconds);

    // Camera shake and hit-stop (the player's setting). Off, Shake and HitStop still count.
    void SetShakeEnabled(bool on);
    bool shakeEnabled() const { return m_shakeOn; }

    // The picture's offset now, view space (x right, y up), world units.
    Vector3 ShakeOffset() const;
    // The factor for the coming real-time frame of `realDt` seconds (1 outside a hit-stop);
    // the stop runs down by real time.
    float TakeHitStop(float realDt);

    std::span<const FxParticle> particles() const {
        return {m_particles.data(), static_cast<size_t>(m_count)};
    }
    // What fired since the engine was made, for tests.
    int bursts(FxKind kind) const { return m_bursts[static_cast<size_t>(kind)]; }
    int shakes() const { return m_shakes; }
    int hitStops() const { return m_hitStops; }

    // Particles move with the frame's scaled time, so a paused game holds them.
    void OnLateUpdate(float dt) override;
    void OnSceneUnloading() override;

private:
    FxParticle* Spawn();
    float Rand(float lo, float hi);

    Engine& m_engine;
    std::vector<FxParticle> m_particles;
    int m_count = 0;
    // Our own generator: the game's must not see a draw.
    Rng m_rng{0x5eedf00dull};
    std::array<int, kFxKinds> m_bursts{};
    int m_shakes = 0;
    int m_hitStops = 0;
    bool m_shakeOn = true;
    float m_shakeAmplitude = 0.0f;
    float m_shakeSeconds = 0.0f;
    float m_shakeLeft = 0.0f;
    float m_shakeTime = 0.0f;
    float m_stopLeft = 0.0f;
};

void AddFxModule(Engine& engine);

namespace Fx {
// The current engine's effects, when it has them (a bare engine in a test may not).
void Burst(FxKind kind, const Vector3& at, float strength = 1.0f);
void Shake(float amplitude, float seconds);
void HitStop(float seconds);
}  // namespace Fx
