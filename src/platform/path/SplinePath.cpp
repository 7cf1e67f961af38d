/*
 * Turns waypoints into a smooth curve, one cubic polynomial per segment in local space, with a
 * table of accumulated world length that converts between distance and path units. Queries first
 * let EnsureTable compare the inputs with those of the last build and rebuild if they differ. A
 * position is then standardised in its own unit, converted to path units, split into segment and
 * fraction, evaluated locally and moved to world space. The helpers that index the segments or the
 * table don't refresh it, so a caller must have done so before.
 */
#include "platform/path/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

WOBBLE_ENUM(PositionUnits, {{"PathUnits", PositionUnits::PathUnits},
                            {"Distance", PositionUnits::Distance},
                            {"Normalized", PositionUnits::Normalized}});

WOBBLE_RECORD(SplineWaypoint) {
    WOBBLE_FIELD(position);
    WOBBLE_FIELD(roll);
}

WOBBLE_COMPONENT(SplinePath) {
    WOBBLE_FIELD(waypoints);
    WOBBLE_FIELD(looped);
    WOBBLE_FIELD(resolution);
    WOBBLE_METHOD(InvalidateDistanceCache);
}

namespace {

// Samples per segment. At least one keeps 1 / samples finite; the upper limit bounds the table,
// which holds segments x samples + 1 entries.
constexpr int kMinSamples = 1;
constexpr int kMaxSamples = 1000;
// Paths shorter than this have no usable length: every distance is 0.
constexpr float kMinLength = 0.00001f;
// Smallest knot interval (square root of a chord): keeps coincident points from dividing by
// zero; such a segment shrinks to its point.
constexpr float kMinKnot = 1e-4f;
// Refinement steps of the closest-point search (each shrinks the interval to 2/3).
constexpr int kClosestRefineSteps = 40;
// Newton steps from a distance back to path units within one table interval.
constexpr int kInverseSteps = 8;

int ClampedSamples(int resolution) {
    return std::clamp(resolution, kMinSamples, kMaxSamples);
}

// Transpose(M) x M gives squared world lengths straight from local vectors: dot(d, metric x d).
// Rotation cancels out and the mat3 drops translation, so only scale and shear remain. A uniform
// scale of 2 gives 4 on the diagonal, and a local length of 1 measures sqrt(4) = 2.
glm::mat3 MetricOf(const Transform& t) {
    const glm::mat3 m(t.localToWorldMatrix());
    return glm::transpose(m) * m;
}

// The tolerance grows with the largest entry, so the rounding noise of a turning object doesn't
// count as a new scale and force a rebuild.
bool SameMetric(const glm::mat3& a, const glm::mat3& b) {
    float scale = 1.0f;
    float diff = 0.0f;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            scale = std::max(scale, std::fabs(a[c][r]));
            diff = std::max(diff, std::fabs(a[c][r] - b[c][r]));
        }
    return diff <= 1e-6f * scale;
}

// Remainder of x in [0, period], as the loop wraps positions.
float Wrap(float x, float period) {
    // fmod keeps the sign of x: with period 4, -1 stays -1 and becomes 3 here. A tiny negative x
    // can round up to the period itself, which Locate maps to the end of the last segment, the
    // same point as the start.
    float r = std::fmod(x, period);
    if (r < 0.0f) r += period;
    return Math::Clamp(r, 0.0f, period);
}

}  // namespace

// Four waypoints give three segments when open and four when looped, the last one leading back to
// waypoint 0. Fewer than two give none, and the queries handle that case separately.
int SplinePath::SegmentCount() const {
    const int n = static_cast<int>(waypoints.size());
    if (n < 2) return 0;
    return looped ? n : n - 1;
}

void SplinePath::Awake() {
    EnsureTable();
}

// Only marks the table; the next query that calls EnsureTable rebuilds it. Edits to waypoints,
// looped, resolution or the object's scale are noticed without this call.
void SplinePath::InvalidateDistanceCache() {
    m_dirty = true;
}

void SplinePath::EnsureTable() const {
    if (!m_dirty) {
        // The clamped resolution is compared because m_samples holds the clamped value. Comparing
        // the raw one would rebuild on each query while resolution is out of range.
        if (waypoints.size() != m_builtFrom.size() || looped != m_builtLooped ||
            ClampedSamples(resolution) != m_samples) {
            m_dirty = true;
        } else {
            for (size_t i = 0; i < waypoints.size(); ++i)
                if (waypoints[i].position != m_builtFrom[i].position ||
                    waypoints[i].roll != m_builtFrom[i].roll) {
                    m_dirty = true;
                    break;
                }
        }
    }
    if (!m_dirty) {
        // Moving or turning the object keeps every length; only a new scale changes them.
        const uint32_t version = transform().version();
        // When the metric is unchanged, remembering the version spares later queries the matrix
        // work until the transform changes again. A rebuild records the version itself.
        if (version != m_seenVersion) {
            if (!SameMetric(MetricOf(transform()), m_builtMetric))
                m_dirty = true;
            else
                m_seenVersion = version;
        }
    }
    if (m_dirty) BuildTable();
}

// The order matters: SpeedAt reads m_segments and m_builtMetric, so both must be in place before
// lengths are summed. Without segments the table still gets its single 0 entry, which keeps
// m_cumulative.back() valid.
void SplinePath::BuildTable() const {
    const int n = static_cast<int>(waypoints.size());
    const int segments = SegmentCount();
    const int samples = ClampedSamples(resolution);
    // Warns once per out-of-range value, not once per rebuild.
    if (samples != resolution && (!m_warned || m_warnedResolution != resolution)) {
        m_warned = true;
        m_warnedResolution = resolution;
        Log::Warn("SplinePath on '" + gameObject().Path() + "': resolution " +
                  std::to_string(resolution) + " is outside 1.." + std::to_string(kMaxSamples) +
                  "; using " + std::to_string(samples));
    }

    // Control point i, with mirrored phantoms beyond the ends of an open path.
    auto point = [&](int i) -> Vector3 {
        // The double remainder handles negative indices: with n = 4, -1 % 4 is -1 in C++, and (-1
        // + 4) % 4 gives 3.
        if (looped) return waypoints[static_cast<size_t>(((i % n) + n) % n)].position;
        // Mirroring continues the end in a straight line: points at x = 0 and 2 give a phantom at
        // -2. This is reached only with a segment to build, so at least two waypoints exist.
        if (i < 0) return 2.0f * waypoints[0].position - waypoints[1].position;
        if (i >= n)
            return 2.0f * waypoints[static_cast<size_t>(n - 1)].position -
                   waypoints[static_cast<size_t>(n - 2)].position;
        return waypoints[static_cast<size_t>(i)].position;
    };
    auto knot = [](const Vector3& a, const Vector3& b) {
        return std::max(std::sqrt(Math::Magnitude(b - a)), kMinKnot);
    };

    m_segments.resize(static_cast<size_t>(segments));
    for (int s = 0; s < segments; ++s) {
        const Vector3 p0 = point(s - 1), p1 = point(s), p2 = point(s + 1), p3 = point(s + 2);
        const float d01 = knot(p0, p1), d12 = knot(p1, p2), d23 = knot(p2, p3);
        // Centripetal Catmull-Rom as a cubic Hermite segment: end tangents from the
        // non-uniform knots, scaled to the segment's own parameter range.
        const Vector3 m1 = ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12) * d12;
        // For equally spaced points on a line, say x = 0, 4, 8, each knot interval is 2 and the
        // tangent is (2 - 2 + 2) x 2 = 4, the chord itself, so such a run has constant speed.
        const Vector3 m2 = ((p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23) * d12;
        Segment& seg = m_segments[static_cast<size_t>(s)];
        // Coefficients of a t^3 + b t^2 + c t + d. At t = 0 this is p1 and at t = 1 the terms sum
        // to p2, so neighbouring segments meet.
        seg.a = 2.0f * p1 - 2.0f * p2 + m1 + m2;
        seg.b = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
        seg.c = m1;
        seg.d = p1;
    }

    m_builtMetric = MetricOf(transform());
    m_seenVersion = transform().version();
    // Entry k is the world length from the start to path units k / samples, hence one entry more
    // than there are intervals.
    m_cumulative.resize(static_cast<size_t>(segments * samples + 1));
    m_cumulative[0] = 0.0f;
    // Three-point Gauss-Legendre over each interval: exact for the straight runs, and far
    // closer to the arc than chords on the bends.
    const float h = 1.0f / static_cast<float>(samples);
    const float offset = 0.5f * h * std::sqrt(0.6f);
    size_t k = 0;
    for (int s = 0; s < segments; ++s) {
        for (int j = 0; j < samples; ++j) {
            const float mid = (static_cast<float>(j) + 0.5f) * h;
            // The weights add up to 2, so a constant speed v yields h x v. The result is never
            // negative, which keeps the table in the ascending order that DistanceToPathUnits
            // searches.
            const float len =
                0.5f * h *
                (5.0f / 9.0f * SpeedAt(s, mid - offset) + 8.0f / 9.0f * SpeedAt(s, mid) +
                 5.0f / 9.0f * SpeedAt(s, mid + offset));
            m_cumulative[k + 1] = m_cumulative[k] + len;
            ++k;
        }
    }

    m_builtFrom = waypoints;
    m_builtLooped = looped;
    m_samples = samples;
    m_dirty = false;
}

Vector3 SplinePath::LocalPoint(int segment, float t) const {
    const Segment& s = m_segments[static_cast<size_t>(segment)];
    return ((s.a * t + s.b) * t + s.c) * t + s.d;
}

// Change of local position per path unit, not per unit of distance; its length varies along a
// segment.
Vector3 SplinePath::LocalDerivative(int segment, float t) const {
    const Segment& s = m_segments[static_cast<size_t>(segment)];
    return (3.0f * s.a * t + 2.0f * s.b) * t + s.c;
}

// The remainder lets the closing segment of a loop blend back to waypoint 0. Degrees are blended
// as plain numbers, not the short way round: 350 to 10 passes 180 halfway, and 0 to 720 makes two
// full turns.
float SplinePath::RollAt(int segment, float t) const {
    const size_t n = waypoints.size();
    const float from = waypoints[static_cast<size_t>(segment) % n].roll;
    const float to = waypoints[static_cast<size_t>(segment + 1) % n].roll;
    return Math::LerpUnclamped(from, to, t);
}

void SplinePath::Locate(float pathUnits, int& segment, float& t) const {
    const int segments = static_cast<int>(m_segments.size());
    segment = std::clamp(static_cast<int>(std::floor(pathUnits)), 0, segments - 1);
    t = Math::Clamp01(pathUnits - static_cast<float>(segment));
}

float SplinePath::PathLength() const {
    EnsureTable();
    return m_cumulative.back();
}

float SplinePath::MinPos(PositionUnits /*units*/) const {
    return 0.0f;
}

// Refreshes the table, and through it StandardizeUnit and both unit conversions do too. The
// PathUnits maximum counts segments, so four waypoints give 4 when looped and 3 when open.
float SplinePath::MaxPos(PositionUnits units) const {
    EnsureTable();
    const int segments = static_cast<int>(m_segments.size());
    if (segments == 0) return 0.0f;
    switch (units) {
        case PositionUnits::PathUnits:
            return static_cast<float>(segments);
        case PositionUnits::Distance:
            return m_cumulative.back();
        case PositionUnits::Normalized:
            return m_cumulative.back() < kMinLength ? 0.0f : 1.0f;
    }
    return 0.0f;
}

// With a maximum of 10, 12.5 becomes 2.5 on a loop and 10 on an open path; exactly 10 becomes 0 on
// a loop. Infinity has no remainder, so a loop sends it to 0, while an open path clamps it to an
// end.
float SplinePath::StandardizeUnit(float pos, PositionUnits units) const {
    const float hi = MaxPos(units);
    if (hi <= 0.0f || std::isnan(pos)) return 0.0f;
    if (m_builtLooped) return std::isfinite(pos) ? Wrap(pos, hi) : 0.0f;
    return Math::Clamp(pos, 0.0f, hi);
}

// World units travelled per path unit, measured with the metric of the build so that slopes agree
// with the table. The max stops rounding from handing sqrt a negative number.
float SplinePath::SpeedAt(int segment, float t) const {
    const Vector3 d = LocalDerivative(segment, t);
    return std::sqrt(std::max(glm::dot(d, m_builtMetric * d), 0.0f));
}

SplinePath::Interval SplinePath::IntervalAt(int k) const {
    // With 20 samples, interval 45 is segment 2, sample 5. Slopes are multiplied by h to count per
    // interval instead of per path unit, as the cubic runs over f in 0..1.
    const int segment = k / m_samples;
    const int j = k % m_samples;
    const float h = 1.0f / static_cast<float>(m_samples);
    Interval in;
    in.s0 = m_cumulative[static_cast<size_t>(k)];
    in.s1 = m_cumulative[static_cast<size_t>(k) + 1];
    // End slopes kept within three times the mean slope: the cubic then never runs backward.
    const float span = in.s1 - in.s0;
    in.v0 = Math::Clamp(SpeedAt(segment, static_cast<float>(j) * h) * h, 0.0f, 3.0f * span);
    in.v1 = Math::Clamp(SpeedAt(segment, static_cast<float>(j + 1) * h) * h, 0.0f, 3.0f * span);
    return in;
}

// Cubic Hermite between two table entries: f = 0 gives s0 and f = 1 gives s1 exactly, so distances
// join without a jump from one interval to the next.
float SplinePath::IntervalDistance(const Interval& in, float f) {
    const float f2 = f * f, f3 = f2 * f;
    return (2.0f * f3 - 3.0f * f2 + 1.0f) * in.s0 + (f3 - 2.0f * f2 + f) * in.v0 +
           (3.0f * f2 - 2.0f * f3) * in.s1 + (f3 - f2) * in.v1;
}

// Derivative of IntervalDistance by f. The two must change together, because the Newton steps in
// DistanceToPathUnits divide by it.
float SplinePath::IntervalSlope(const Interval& in, float f) {
    const float f2 = f * f;
    return (6.0f * f2 - 6.0f * f) * (in.s0 - in.s1) + (3.0f * f2 - 4.0f * f + 1.0f) * in.v0 +
           (3.0f * f2 - 2.0f * f) * in.v1;
}

float SplinePath::PathUnitsToDistance(float pathUnits) const {
    const int last = static_cast<int>(m_cumulative.size()) - 2;
    if (last < 0) return 0.0f;
    const float x = pathUnits * static_cast<float>(m_samples);
    const int k = std::clamp(static_cast<int>(std::floor(x)), 0, last);
    const float f = Math::Clamp01(x - static_cast<float>(k));
    return IntervalDistance(IntervalAt(k), f);
}

float SplinePath::DistanceToPathUnits(float distance) const {
    const int last = static_cast<int>(m_cumulative.size()) - 2;
    if (last < 0) return 0.0f;
    // Finds the last entry not above the distance. In a table 0, 2, 5 a distance of 3 gives
    // interval 1; 5 finds nothing greater and is clamped to interval 1 as well.
    const auto it = std::upper_bound(m_cumulative.begin(), m_cumulative.end(), distance);
    const int k = std::clamp(static_cast<int>(it - m_cumulative.begin()) - 1, 0, last);
    const Interval in = IntervalAt(k);
    const float span = in.s1 - in.s0;
    // A stretch without length, such as coincident waypoints at the end, can't be divided; its
    // start stands for all of it.
    if (span <= 0.0f) return static_cast<float>(k) / static_cast<float>(m_samples);
    // Newton on the interval's monotone cubic, kept inside a shrinking bracket.
    float lo = 0.0f, hi = 1.0f;
    float f = Math::Clamp01((distance - in.s0) / span);
    const float tolerance = 1e-6f * std::max(1.0f, std::fabs(distance));
    for (int i = 0; i < kInverseSteps; ++i) {
        const float error = IntervalDistance(in, f) - distance;
        if (std::fabs(error) <= tolerance) break;
        // Distance doesn't fall within the interval, so the sign of the error tells which side of
        // f the answer lies on.
        if (error > 0.0f)
            hi = f;
        else
            lo = f;
        const float slope = IntervalSlope(in, f);
        // A nearly flat slope yields -1, which fails the bracket test below and so halves the
        // bracket instead, as does a Newton step that leaves it.
        const float next = slope > 1e-12f ? f - error / slope : -1.0f;
        f = next >= lo && next <= hi ? next : 0.5f * (lo + hi);
    }
    return (static_cast<float>(k) + f) / static_cast<float>(m_samples);
}

// Normalized is a fraction of the length, not of the segment count: 0.25 on a path of length 8
// means distance 2, wherever that falls among the waypoints.
float SplinePath::ToNativePathUnits(float pos, PositionUnits units) const {
    const float p = StandardizeUnit(pos, units);
    switch (units) {
        case PositionUnits::PathUnits:
            return p;
        case PositionUnits::Distance:
            return DistanceToPathUnits(p);
        case PositionUnits::Normalized:
            return DistanceToPathUnits(p * m_cumulative.back());
    }
    return 0.0f;
}

float SplinePath::FromPathNativeUnits(float pathUnits, PositionUnits units) const {
    const float u = StandardizeUnit(pathUnits, PositionUnits::PathUnits);
    switch (units) {
        case PositionUnits::PathUnits:
            return u;
        case PositionUnits::Distance:
            return PathUnitsToDistance(u);
        case PositionUnits::Normalized: {
            // A path without usable length reports 0 rather than dividing by almost nothing.
            const float length = m_cumulative.back();
            return length < kMinLength ? 0.0f : PathUnitsToDistance(u) / length;
        }
    }
    return 0.0f;
}

Quaternion SplinePath::OrientationAt(int segment, float t) const {
    const glm::mat3 linear(transform().localToWorldMatrix());
    Vector3 forward = linear * LocalDerivative(segment, t);
    // Coincident control points can leave no derivative. The segment's chord is tried next, then
    // the object's own forward, so LookRotation gets a direction to work with.
    if (Math::SqrMagnitude(forward) < 1e-12f)
        forward = linear * (LocalPoint(segment, 1.0f) - LocalPoint(segment, 0.0f));
    const Quaternion objectRotation = transform().rotation();
    if (Math::SqrMagnitude(forward) < 1e-12f) forward = objectRotation * Math::kForward;
    const Quaternion roll = glm::angleAxis(RollAt(segment, t) * Math::kDeg2Rad, Math::kForward);
    // Roll is multiplied on the right, so it turns about the path's own forward. Taking up from
    // the object makes the whole path bank with it.
    return Math::LookRotation(forward, objectRotation * Math::kUp) * roll;
}

void SplinePath::Evaluate(float pos, PositionUnits units, Vector3& position,
                          Quaternion& rotation) const {
    // Must come before the empty check, which would otherwise look at segments from older
    // waypoints. A single waypoint still gives its own place and roll; none gives the object's
    // pose.
    EnsureTable();
    if (m_segments.empty()) {
        if (waypoints.empty()) {
            position = transform().position();
            rotation = transform().rotation();
        } else {
            position = transform().TransformPoint(waypoints[0].position);
            rotation = transform().rotation() *
                       glm::angleAxis(waypoints[0].roll * Math::kDeg2Rad, Math::kForward);
        }
        return;
    }
    int segment = 0;
    float t = 0.0f;
    Locate(ToNativePathUnits(pos, units), segment, t);
    position = transform().TransformPoint(LocalPoint(segment, t));
    rotation = OrientationAt(segment, t);
}

Vector3 SplinePath::EvaluatePosition(float pos, PositionUnits units) const {
    EnsureTable();
    if (m_segments.empty())
        return waypoints.empty() ? transform().position()
                                 : transform().TransformPoint(waypoints[0].position);
    int segment = 0;
    float t = 0.0f;
    Locate(ToNativePathUnits(pos, units), segment, t);
    return transform().TransformPoint(LocalPoint(segment, t));
}

Quaternion SplinePath::EvaluateOrientation(float pos, PositionUnits units) const {
    Vector3 position;
    Quaternion rotation;
    Evaluate(pos, units, position, rotation);
    return rotation;
}

Vector3 SplinePath::EvaluateTangent(float pos, PositionUnits units) const {
    // Roll turns about forward and leaves it unchanged, so this is the travel direction, including
    // OrientationAt's fallbacks for points without a derivative.
    return EvaluateOrientation(pos, units) * Math::kForward;
}

// The result is in path units; FromPathNativeUnits converts it to another unit.
float SplinePath::FindClosestPoint(const Vector3& worldPoint) const {
    EnsureTable();
    // Without a length every position is the same point.
    if (m_segments.empty() || m_cumulative.back() < kMinLength) return 0.0f;
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    const float end = static_cast<float>(m_segments.size());
    auto distanceSq = [&](float u) {
        int segment = 0;
        float t = 0.0f;
        // On a loop the search may step outside 0..end, so u is wrapped before it is located.
        Locate(m_builtLooped ? Wrap(u, end) : u, segment, t);
        const Vector3 p(toWorld * glm::vec4(LocalPoint(segment, t), 1.0f));
        return Math::SqrMagnitude(p - worldPoint);
    };

    // Nearest table sample first, then a ternary search over the samples either side of it.
    const float step = 1.0f / static_cast<float>(m_samples);
    const size_t count = m_cumulative.size();
    float best = 0.0f;
    float bestSq = distanceSq(0.0f);
    for (size_t k = 1; k < count; ++k) {
        const float u = static_cast<float>(k) * step;
        const float d = distanceSq(u);
        // Strictly less keeps the earliest of equal samples, so on a loop the closing sample
        // doesn't replace the start it coincides with.
        if (d < bestSq) {
            bestSq = d;
            best = u;
        }
    }
    // With 20 samples a best of 2.0 searches 1.95 to 2.05. On a loop a best of 0 searches -0.05 to
    // 0.05, across the seam; an open path is cut at its ends.
    float lo = best - step, hi = best + step;
    if (!m_builtLooped) {
        lo = std::max(lo, 0.0f);
        hi = std::min(hi, end);
    }
    // Each step drops the outer third next to the worse probe, which assumes a single minimum
    // between the neighbouring samples. Forty steps leave about 9e-8 of the starting width.
    for (int i = 0; i < kClosestRefineSteps; ++i) {
        const float a = lo + (hi - lo) / 3.0f, b = hi - (hi - lo) / 3.0f;
        if (distanceSq(a) <= distanceSq(b))
            hi = b;
        else
            lo = a;
    }
    const float u = 0.5f * (lo + hi);
    return m_builtLooped ? Wrap(u, end) : Math::Clamp(u, 0.0f, end);
}
