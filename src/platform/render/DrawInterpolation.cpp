/*
 * Keeps each body's poses from before and after the latest physics step and turns them into
 * matrices that shift drawing between the two. Around a step, BeforeStep marks records whose
 * transform version has changed, then AfterStep makes the old end pose the new start pose. For a
 * frame, StepFraction gives the alpha, Prepare builds sorted entries and Correction searches them,
 * so its answers hold for the bodies and alpha of the last Prepare.
 */
#include "platform/render/DrawInterpolation.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Below these a body counts as still: it draws where it is.
constexpr float kStillDistance = 1e-5f;
// Compared with 1 - |cos(half the turn)|, so this is a turn of about 0.0009 radians.
constexpr float kStillTurn = 1e-7f;
// Further than this in one step is a jump, not motion (a trigger that sends a character
// back to its spawn point moves it inside the step): the body starts afresh there.
constexpr float kMaxStepTravel = 2.0f;

}  // namespace

DrawInterpolation::Record* DrawInterpolation::Find(uint64_t serial) {
    auto it = std::lower_bound(m_records.begin(), m_records.end(), serial,
                               [](const Record& r, uint64_t s) { return r.serial < s; });
    return it != m_records.end() && it->serial == serial ? &*it : nullptr;
}

void DrawInterpolation::BeforeStep(const std::vector<Rigidbody*>& bodies) {
    // This has to run before the step: AfterStep stores whatever version it finds, so an earlier
    // move by hand would no longer show.
    for (const Rigidbody* b : bodies)
        if (Record* r = Find(b->serial()); r && b->transform().version() != r->version)
            r->snap = true;
}

void DrawInterpolation::AfterStep(const std::vector<Rigidbody*>& bodies) {
    m_next.clear();
    for (const Rigidbody* b : bodies) {
        const Transform& t = b->transform();
        Record now;
        now.serial = b->serial();
        now.transform = &t;
        now.toPosition = t.position();
        now.toRotation = t.rotation();
        now.version = t.version();
        const Record* before = Find(now.serial);
        // A body new to the world, or moved by hand, starts where it is.
        const bool fresh = !before || before->snap || before->transform != &t ||
                           glm::distance(before->toPosition, now.toPosition) > kMaxStepTravel;
        now.fromPosition = fresh ? now.toPosition : before->toPosition;
        now.fromRotation = fresh ? now.toRotation : before->toRotation;
        m_next.push_back(now);
    }
    // Find searches m_records by halves, so the new list must be sorted before the swap. Until
    // then Find still sees the previous step's records. Bodies absent from the list drop out here.
    std::sort(m_next.begin(), m_next.end(),
              [](const Record& a, const Record& b) { return a.serial < b.serial; });
    std::swap(m_records, m_next);
}

void DrawInterpolation::Clear() {
    m_records.clear();
    m_next.clear();
    m_entries.clear();
    m_corrected = 0;
}

float DrawInterpolation::StepFraction(const Engine& engine) {
    const Engine::Clock& clock = engine.clock();
    // A zero, negative or NaN step length gives 1, the latest pose. Otherwise 0.005 s left over
    // from a 0.02 s step gives 0.25.
    if (!(clock.fixedDeltaTime > 0.0f)) return 1.0f;
    const double f = clock.accumulator / static_cast<double>(clock.fixedDeltaTime);
    return static_cast<float>(std::clamp(f, 0.0, 1.0));
}

void DrawInterpolation::Prepare(const std::vector<Rigidbody*>& bodies, float alpha) {
    m_entries.clear();
    m_corrected = 0;
    if (m_records.empty()) return;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (const Rigidbody* b : bodies) {
        const Transform& t = b->transform();
        Entry e{&t, false, glm::mat4(1.0f)};
        const Record* r = Find(b->serial());
        if (r && !r->snap && r->transform == &t && t.version() == r->version) {
            const Vector3 move = r->toPosition - r->fromPosition;
            // The absolute value is needed because q and -q are the same rotation.
            const float turn = 1.0f - std::fabs(glm::dot(r->fromRotation, r->toRotation));
            if (glm::dot(move, move) >= kStillDistance * kStillDistance || turn >= kStillTurn) {
                const Vector3 p = r->fromPosition + move * alpha;
                const Quaternion q = glm::slerp(r->fromRotation, r->toRotation, alpha);
                // From the step pose back to the body's own frame, then out at the drawn pose.
                const glm::mat4 drawn = glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q);
                const glm::mat4 step =
                    glm::translate(glm::mat4(1.0f), r->toPosition) * glm::mat4_cast(r->toRotation);
                e.apply = true;
                // Moving from x = 1 to x = 2 without turning, alpha 0.25 draws at 1.25, so the
                // correction shifts by -0.75.
                e.correction = drawn * glm::inverse(step);
                ++m_corrected;
            }
        }
        // Bodies without a correction are entered too, so that Correction stops at them instead of
        // taking the one of a body further up.
        m_entries.push_back(e);
    }
    if (m_corrected == 0) {
        m_entries.clear();
        return;
    }
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.transform < b.transform; });
}

bool DrawInterpolation::Correction(const Transform& t, glm::mat4& correction) const {
    if (m_entries.empty()) return false;
    for (const Transform* at = &t; at; at = at->parent()) {
        auto it = std::lower_bound(
            m_entries.begin(), m_entries.end(), at,
            [](const Entry& e, const Transform* key) { return e.transform < key; });
        if (it == m_entries.end() || it->transform != at) continue;
        if (!it->apply) return false;
        correction = it->correction;
        return true;
    }
    return false;
}
