/*
 * Turns wall transforms into a sideways target for a character. NextWall finds the wall at hand,
 * and the hole functions measure along that wall's right axis. WallJudge keeps the wall, hole and
 * error between calls, so Judge has to be called repeatedly: a new wall starts a delay, and once
 * that has run out the hole is chosen once and aimed at from then on.
 */
#include "bots/WallReading.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace WallReading {

namespace {
// A wall this far above or below the point is on another level (its way back), world units.
constexpr float kSameLevel = 2.0f;
}  // namespace

Sight NextWall(std::span<Transform* const> trains, const Vector3& position, float lookAhead,
               float passing) {
    Sight best;
    for (const Transform* train : trains) {
        if (!train || !train->gameObject().activeInHierarchy()) continue;
        for (size_t i = 0; i < train->childCount(); ++i) {
            const Transform& wall = train->GetChild(i);
            if (!wall.gameObject().activeInHierarchy()) continue;
            const Vector3 at = wall.position();
            if (std::fabs(at.y - position.y) > kSameLevel) continue;
            // Positive while the wall has yet to arrive: a wall at z 10 facing -z and a point at z
            // 4 give 6, while a point at z 10.5 is already behind the face and gives -0.5.
            const float ahead = glm::dot(position - at, wall.forward());
            if (ahead < -passing || ahead > lookAhead) continue;
            // A passing wall's negative distance beats one further off, so it stays the current
            // wall until the point is more than `passing` behind it.
            if (!best.wall || ahead < best.distance) {
                best.wall = &wall;
                best.distance = ahead;
            }
        }
    }
    return best;
}

int HoleCount(const Transform& wall) {
    int n = 0;
    for (size_t i = 0; i < wall.childCount(); ++i)
        n += wall.GetChild(i).gameObject().CompareTag(kHoleTag) ? 1 : 0;
    return n;
}

const Transform* Hole(const Transform& wall, int index) {
    int n = 0;
    for (size_t i = 0; i < wall.childCount(); ++i) {
        const Transform& child = wall.GetChild(i);
        if (!child.gameObject().CompareTag(kHoleTag)) continue;
        if (n++ == index) return &child;
    }
    return nullptr;
}

float Across(const Transform& wall, int index, const Vector3& position) {
    const Transform* hole = Hole(wall, index);
    return hole ? glm::dot(hole->position() - position, wall.right()) : 0.0f;
}

int NearestHole(const Transform& wall, const Vector3& position) {
    int best = -1;
    float nearest = 0.0f;
    const int n = HoleCount(wall);
    for (int i = 0; i < n; ++i) {
        const float d = std::fabs(Across(wall, i, position));
        if (best < 0 || d < nearest) {
            best = i;
            nearest = d;
        }
    }
    return best;
}

}  // namespace WallReading

bool WallJudge::Judge(std::span<Transform* const> trains, const Vector3& position,
                      const Habits& habits, Vector3& target) {
    const WallReading::Sight sight = WallReading::NextWall(trains, position, habits.lookAhead);
    if (sight.wall != m_wall) {
        m_wall = sight.wall;
        m_decided = false;
        m_hole = -1;
        m_decideAt = Time::GameTime() + habits.reactionTime +
                     Random::Range(0.0f, std::max(habits.reactionSpread, 0.0f));
    }
    if (!m_wall) return false;
    if (!m_decided) {
        if (Time::GameTime() < m_decideAt) return false;
        m_decided = true;
        m_hole = WallReading::NearestHole(*m_wall, position);
        const int holes = WallReading::HoleCount(*m_wall);
        if (holes > 1 && Random::Value() < habits.wrongHoleChance) {
            // Another hole than the nearest: one of the others, evenly.
            const int other = Random::Range(0, holes - 1);
            // Steps over the nearest hole: of 3 holes with nearest 1, a draw of 0 stays 0 and a
            // draw of 1 becomes 2.
            m_hole = other >= m_hole ? other + 1 : other;
        }
        // Drawn once per wall; a new draw on each call would make the aim jitter.
        m_error = Random::Range(-habits.aimError, habits.aimError);
    }
    if (m_hole < 0) return false;
    // Across is signed and measured from the current position, so the target stays on the hole's
    // line as the character moves.
    target =
        position + m_wall->right() * (WallReading::Across(*m_wall, m_hole, position) + m_error);
    return true;
}
