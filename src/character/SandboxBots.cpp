/*
 * Steers the listed characters by sending each one a direction plus jump and dive flags through
 * AIControl once per frame. Start builds one Drive per list entry, and Update picks the pattern
 * from the entry's index modulo three. The circle pattern just turns a heading, while the other
 * two steer toward points placed around the recorded home.
 */
#include "character/SandboxBots.h"

#include <algorithm>
#include <cmath>

#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(SandboxBots) {
    WOBBLE_FIELD(bots);
    WOBBLE_FIELD(radius);
    WOBBLE_FIELD(jumpEvery);
    WOBBLE_FIELD(diveEvery);
}

namespace {

// Close enough to a point to turn for the next one, units.
constexpr float kArrived = 0.4f;

Vector3 Flat(const Vector3& v) {
    return Vector3(v.x, 0.0f, v.z);
}

}  // namespace

void SandboxBots::Start() {
    // Null entries get a Drive too, so index i means the same bot in both lists.
    m_drives.assign(bots.size(), Drive{});
    for (size_t i = 0; i < bots.size(); ++i) {
        if (!bots[i]) continue;
        Drive& d = m_drives[i];
        d.home = Flat(bots[i]->transform().position());
        d.target = d.home;
        if (i % 3 == 2) PickTarget(d);
        d.actionTimer = i % 3 == 1 ? jumpEvery : diveEvery;
    }
}

void SandboxBots::Update() {
    const float dt = Time::DeltaTime();
    // The second bound skips bots appended after Start, which have no Drive yet.
    for (size_t i = 0; i < bots.size() && i < m_drives.size(); ++i) {
        PlayerController* pc = bots[i];
        if (!pc) continue;
        switch (i % 3) {
            case 0:
                Circle(*pc, m_drives[i], dt);
                break;
            case 1:
                BackAndForth(*pc, m_drives[i], dt);
                break;
            default:
                Wander(*pc, m_drives[i], dt);
                break;
        }
    }
}

// Gives a unit direction on the ground plane, or zero when the bot stands on the point, where
// dividing by the length would blow up.
Vector3 SandboxBots::Toward(const PlayerController& pc, const Vector3& point) const {
    const Vector3 to = Flat(point - pc.transform().position());
    const float len = Math::Magnitude(to);
    return len > 1e-4f ? to / len : Vector3(0.0f);
}

void SandboxBots::PickTarget(Drive& d) const {
    const Vector2 p = Random::InsideUnitCircle() * radius;
    d.target = d.home + Vector3(p.x, 0.0f, p.y);
}

void SandboxBots::Circle(PlayerController& pc, Drive& d, float dt) {
    // Turning the run direction at speed / radius draws a circle of that radius.
    d.angle += dt * pc.Speed / std::max(radius, 0.1f);
    if (d.angle > 2.0f * Math::kPi) d.angle -= 2.0f * Math::kPi;
    pc.AIControl(Vector3(std::sin(d.angle), 0.0f, std::cos(d.angle)), false, false);
}

void SandboxBots::BackAndForth(PlayerController& pc, Drive& d, float dt) {
    const Vector3 end = d.home + Vector3(d.outward ? radius : -radius, 0.0f, 0.0f);
    // The flip takes effect next frame, because `end` was already computed from the old direction.
    if (Math::Magnitude(Flat(end - pc.transform().position())) < kArrived) d.outward = !d.outward;
    d.actionTimer -= dt;
    if (d.actionTimer <= 0.0f) {
        d.requesting = true;
        d.actionTimer = jumpEvery;
    }
    // Checked before AIControl, so the request drops in the first frame that shows the jump.
    if (d.requesting && pc.m_state == PlayerState::Jumping) d.requesting = false;
    pc.AIControl(Toward(pc, end), d.requesting, false);
}

void SandboxBots::Wander(PlayerController& pc, Drive& d, float dt) {
    if (Math::Magnitude(Flat(d.target - pc.transform().position())) < kArrived) PickTarget(d);
    d.actionTimer -= dt;
    if (d.actionTimer <= 0.0f) {
        d.requesting = true;
        d.actionTimer = diveEvery;
        // A point behind a box is never reached; each dive heads somewhere new.
        PickTarget(d);
    }
    if (d.requesting && pc.m_state == PlayerState::Diving) d.requesting = false;
    pc.AIControl(Toward(pc, d.target), false, d.requesting);
}
