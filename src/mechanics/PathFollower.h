#pragma once
// A train of objects on a spline path: every child of the follower's object rides the path,
// the first at m_Position and each further one `offset` further along (behind it with a
// negative offset), all facing along the path. While play is under way the train travels
// m_Speed a second; it stands at its scene place during the preview and the countdown and stops
// once the level is decided. Children past the end of an open path bunch up there; on a looped
// path they wrap round to its start.
//
// A child with a kinematic body rides through the physics step (MovePosition, MoveRotation),
// so a wall pushes the characters in its way with its real speed. The first placement after the
// follower is switched on puts its children straight where they belong instead: a train that
// appears (the second half of a level) appears in place, it does not sweep in from wherever
// its walls stood in the scene.
//
// A follower without children has nowhere to put a position, so its m_Position never moves.

#include "platform/core/Component.h"
#include "platform/path/SplinePath.h"

class PathFollower : public Component {
public:
    // The route; null leaves the train standing.
    SplinePath* m_Path = nullptr;
    // The unit of m_Position, m_Speed and offset.
    PositionUnits m_PositionUnits = PositionUnits::Distance;
    // Travel, units a second, any sign (negative travels toward the path's start).
    float m_Speed = 0.0f;
    // Where the first child is, in m_PositionUnits; standardised by the path as it moves.
    float m_Position = 0.0f;
    // Spacing from one child to the next along the path, units, any sign.
    float offset = 0.0f;

    void OnEnable() override;
    void Update() override;

    // Places every child for the first child's position `distanceAlongPath`, standardising it
    // into m_Position (left alone without children or without a path).
    void SetCartPosition(float distanceAlongPath);

private:
    void Place(Transform& child, const Vector3& position, const Quaternion& rotation) const;

    // The next placement puts children in place rather than moving them there.
    bool m_jump = true;
};
