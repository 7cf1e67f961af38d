#include "bots/BarPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(BarPilot) {
    WOBBLE_FIELD(lowBars);
    WOBBLE_FIELD(lowReach);
    WOBBLE_FIELD(highBars);
    WOBBLE_FIELD(highReach);
    WOBBLE_FIELD(keepClear);
    WOBBLE_FIELD(clearance);
    WOBBLE_FIELD(jumpLead);
    WOBBLE_FIELD(timingError);
    WOBBLE_FIELD(judgedSpeed);
    WOBBLE_FIELD(homeRadius);
}

namespace {
// A bar turning slower than this is standing still, degrees a second.
constexpr float kStill = 1.0f;
constexpr float kNever = std::numeric_limits<float>::max();

Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}
}  // namespace

void BarPilot::Start() {
    m_player = GetComponent<PlayerController>();
    m_home = transform().position();
    m_heading.assign(lowBars.size(), 0.0f);
    m_speed.assign(lowBars.size(), 0.0f);
    for (size_t i = 0; i < lowBars.size(); ++i)
        if (lowBars[i]) m_heading[i] = Math::Heading(lowBars[i]->rotation());
    m_error = 0.0f;
}

float BarPilot::TimeToBar(size_t i) const {
    const Transform* bar = lowBars[i];
    if (!bar || std::fabs(m_speed[i]) < kStill) return kNever;
    const Vector3 off = Flat(transform().position() - bar->position());
    if (Math::Magnitude(off) > lowReach + 0.5f) return kNever;
    // How far the bar still has to turn to point at the character, in its direction of turn;
    // a bar with two arms points at it twice a turn.
    const float bearing = Math::Heading(off);
    // The bar touches the character this far, in degrees, before it points at its middle.
    const float touch = clearance / std::max(Math::Magnitude(off), clearance) * Math::kRad2Deg;
    float ahead =
        Math::WrapAngle(m_speed[i] > 0.0f ? bearing - m_heading[i] : m_heading[i] - bearing);
    ahead = std::fmod(ahead, 180.0f);
    if (ahead > 180.0f - touch) ahead -= 180.0f;
    return (ahead - touch) / std::fabs(m_speed[i]);
}

void BarPilot::Update() {
    if (!m_player) return;
    const float dt = Time::DeltaTime();
    for (size_t i = 0; i < lowBars.size(); ++i) {
        if (!lowBars[i]) continue;
        const float heading = Math::Heading(lowBars[i]->rotation());
        if (dt > 0.0f) m_speed[i] = Math::DeltaAngle(m_heading[i], heading) / dt;
        m_heading[i] = heading;
    }
    if (!m_player->CanInput) return;

    const Vector3 position = transform().position();
    Vector3 move = Flat(m_home - position);
    if (Math::Magnitude(move) < homeRadius) move = Vector3(0.0f);
    // Inside a high bar's sweep: straight out of it, whatever the spot.
    for (const Transform* bar : highBars) {
        if (!bar) continue;
        const Vector3 out = Flat(position - bar->position());
        if (Math::Magnitude(out) < highReach + keepClear) move = out;
    }
    m_player->MoveDirection = Math::Normalize(move);

    const bool grounded = m_player->m_state == PlayerState::Grounded;
    // A fresh slip of timing for every jump, drawn as the character lands.
    if (grounded && !m_wasGrounded) {
        float fastest = 0.0f;
        for (float speed : m_speed) fastest = std::max(fastest, std::fabs(speed));
        const float judged = fastest / judgedSpeed;
        const float spread = timingError * judged * judged;
        m_error = Random::Range(-spread, spread);
    }
    m_wasGrounded = grounded;
    bool jump = false;
    for (size_t i = 0; i < lowBars.size(); ++i) jump |= TimeToBar(i) < jumpLead + m_error;
    m_player->JumpInput = jump;
    m_player->DiveInput = false;
}
