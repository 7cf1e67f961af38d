#pragma once
// How a block-party character reads the walls coming at it, the same for the bots and the
// autoplayed player: a wall is a child of a train's object, facing the way it travels (its
// local +z), spanning its local x; its holes are its children tagged "Hole", each placed at the
// middle of its opening on the wall's floor line. Only what anyone on the arena sees is read:
// where a wall stands, which way it faces, where its holes are.

#include <span>

#include "platform/core/Math.h"

class Transform;

namespace WallReading {

// The tag of a hole's marker.
inline constexpr const char* kHoleTag = "Hole";

struct Sight {
    // The wall coming next, or null.
    const Transform* wall = nullptr;
    // How far ahead of the wall the point lies along its travel, world units (negative while
    // the wall passes over it).
    float distance = 0.0f;
};

// The nearest wall of the trains' active children that still comes at `position`: at the
// point's height (walls on their way back below the arena are not seen), with the point at most
// `lookAhead` in front of it and no more than `passing` behind its face.
Sight NextWall(std::span<Transform* const> trains, const Vector3& position, float lookAhead,
               float passing = 0.7f);

// The wall's holes, in child order (the count, and hole i; null past the end).
int HoleCount(const Transform& wall);
const Transform* Hole(const Transform& wall, int index);

// How far along the wall's right the middle of hole `index` lies from `position`, world units.
float Across(const Transform& wall, int index, const Vector3& position);

// The hole whose middle lies nearest `position` across the wall; -1 for a wall without holes.
int NearestHole(const Transform& wall, const Vector3& position);

}  // namespace WallReading

// A character's judgement of the walls: it notices a wall coming, takes a moment to react, then
// picks a hole (mostly the nearest across, now and then another one) and aims a little off its
// middle. Each wall gets a fresh reaction, choice and error, drawn from the level's random
// generator as the wall is judged.
class WallJudge {
public:
    struct Habits {
        // How far ahead a wall is noticed, world units, > 0.
        float lookAhead = 12.0f;
        // Seconds from noticing a wall to choosing its hole: at least `reactionTime`, up to
        // `reactionSpread` more, >= 0.
        float reactionTime = 0.3f;
        float reactionSpread = 0.4f;
        // Aim off the hole's middle, up to this either way, world units, >= 0.
        float aimError = 0.3f;
        // Chance of making for another hole than the nearest, 0..1.
        float wrongHoleChance = 0.1f;
    };

    // The point to make for across the next wall's path (level with `position`, in line with
    // the chosen hole); false while no wall comes or the character is still reacting.
    bool Judge(std::span<Transform* const> trains, const Vector3& position, const Habits& habits,
               Vector3& target);

    const Transform* wall() const { return m_wall; }
    int hole() const { return m_decided ? m_hole : -1; }

private:
    const Transform* m_wall = nullptr;
    double m_decideAt = 0.0;
    bool m_decided = false;
    int m_hole = -1;
    float m_error = 0.0f;
};
