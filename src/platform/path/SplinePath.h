#pragma once
// A smooth path through control points, open or looped, for camera flights and things that
// ride a route (preview cameras, wall trains).
//
// The curve is a centripetal Catmull-Rom spline (knot spacing the square root of the chord
// length): it passes through every waypoint, never overshoots into loops or cusps at sharp
// corners, and is straight between two points. An open path's ends continue their first and
// last segment (mirrored phantom points), so a two-point path is a straight line run at
// even speed.
//
// Positions along the path come in three units (PositionUnits):
//   PathUnits   waypoint index plus fraction: 0 at the first point, 1 at the second, ...;
//               an open path of n points spans [0, n - 1], a looped one [0, n) (n is the
//               first point again).
//   Distance    world units along the curve from the first point, [0, PathLength()].
//   Normalized  distance over the whole length, [0, 1].
// A standardised position lies in that range: clamped to it on an open path, wrapped into
// it on a looped one (a position equal to the end of a loop is its start).
//
// Orientation: forward is the curve's tangent (in world space); up is the path object's up
// axis (world up for an unrotated path) turned about forward by the roll, which runs
// linearly from one waypoint's roll to the next. Positive roll turns as Euler(0, 0, roll)
// does in the moving frame: facing +z, roll 90 puts up toward -x.
//
// Distances are world distances: they are measured through the object's transform
// (scale included), and change only when its scale does. The distance table is built when
// the path is first asked something and rebuilt only when its points, `looped`,
// `resolution` or the object's scale changed; asking never allocates once it is built.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

enum class PositionUnits { PathUnits, Distance, Normalized };

// One control point of a path.
struct SplineWaypoint {
    // Local to the path object's transform.
    Vector3 position{0.0f};
    // Degrees about the direction of travel, any value (interpolated as a number, so
    // 350 -> 10 turns the long way; write -10 for the short one).
    float roll = 0.0f;
};

class SplinePath : public Component {
public:
    std::vector<SplineWaypoint> waypoints;
    // The last point joins back to the first.
    bool looped = false;
    // Samples per segment for the distance table, 1..1000 (values outside are clamped, with a
    // log line). More samples give distances closer to the true arc length.
    int resolution = 20;

    // World units, >= 0; 0 with fewer than two points.
    float PathLength() const;
    float MinPos(PositionUnits units) const;
    float MaxPos(PositionUnits units) const;
    // The position brought into [MinPos, MaxPos]: clamped on an open path, wrapped on a
    // looped one. 0 on a path shorter than 0.00001 (distance and normalized units) or with
    // fewer than two points.
    float StandardizeUnit(float pos, PositionUnits units) const;
    // Conversions between path units and the other units; both standardise first.
    float ToNativePathUnits(float pos, PositionUnits units) const;
    float FromPathNativeUnits(float pathUnits, PositionUnits units) const;

    // World position at a position (standardised first). No points: the object's position;
    // one point: that point.
    Vector3 EvaluatePosition(float pos, PositionUnits units) const;
    // World direction of travel, length 1. Where the curve has none (fewer than two points,
    // all points in one place) the object's forward.
    Vector3 EvaluateTangent(float pos, PositionUnits units) const;
    // World rotation: forward along the tangent, up from the roll (see the top of this file).
    Quaternion EvaluateOrientation(float pos, PositionUnits units) const;
    // Position and rotation at once (one lookup of the segment).
    void Evaluate(float pos, PositionUnits units, Vector3& position, Quaternion& rotation) const;

    // The path position (path units) nearest to a world point; 0 on a path without length.
    float FindClosestPoint(const Vector3& worldPoint) const;

    // Forces the table to be rebuilt on the next question (the path notices added and
    // removed points, edited points and a new scale by itself; this is for tools that want
    // the rebuild to happen at a moment of their choosing).
    void InvalidateDistanceCache();

    // Segments of the curve: n - 1 for an open path, n for a looped one, 0 below two points.
    int SegmentCount() const;

    // Builds the distance table while the scene loads, so a path first ridden in play (a
    // wall train setting off) does not take its table from the heap then.
    void Awake() override;

private:
    // One segment as a cubic in t in [0, 1], local space: ((a t + b) t + c) t + d.
    struct Segment {
        Vector3 a, b, c, d;
    };

    void EnsureTable() const;
    void BuildTable() const;
    // Splits standardised path units into a segment index and a fraction in [0, 1].
    void Locate(float pathUnits, int& segment, float& t) const;
    Vector3 LocalPoint(int segment, float t) const;
    Vector3 LocalDerivative(int segment, float t) const;
    float RollAt(int segment, float t) const;
    Quaternion OrientationAt(int segment, float t) const;
    // World distance per path unit at a point of a segment.
    float SpeedAt(int segment, float t) const;
    // Distance along table interval k at a fraction f of it: a cubic through the interval's
    // end distances with the curve's speed there, so distance and path units map onto each
    // other smoothly, without a change of pace at every sample.
    struct Interval {
        float s0, s1, v0, v1;
    };
    Interval IntervalAt(int k) const;
    static float IntervalDistance(const Interval& in, float f);
    static float IntervalSlope(const Interval& in, float f);
    float DistanceToPathUnits(float distance) const;
    float PathUnitsToDistance(float pathUnits) const;

    mutable bool m_dirty = true;
    mutable std::vector<Segment> m_segments;
    // Arc length from the first point to each sample, segments * samples + 1 entries.
    mutable std::vector<float> m_cumulative;
    mutable std::vector<SplineWaypoint> m_builtFrom;
    mutable bool m_builtLooped = false;
    mutable int m_samples = 0;
    // The object's linear part as a metric (M^T M): lengths depend on it, not on where the
    // path is or how it is turned.
    mutable glm::mat3 m_builtMetric{1.0f};
    mutable uint32_t m_seenVersion = 0;
    // The last out-of-range resolution said in the log (each bad value is said once).
    mutable bool m_warned = false;
    mutable int m_warnedResolution = 0;
};
