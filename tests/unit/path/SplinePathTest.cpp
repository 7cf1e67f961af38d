// Spline paths: lengths, the three position units and their standard ranges, position,
// tangent and orientation in world space, the closest point, degenerate paths and the
// distance table's upkeep.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/HeapCounter.h"
#include "platform/core/Log.h"
#include "platform/path/SplinePath.h"

namespace {

// Tests loop over this list to run the same assertions in each unit, so a new PositionUnits value
// gets no coverage from those loops until it is added here.
constexpr PositionUnits kAllUnits[] = {PositionUnits::PathUnits, PositionUnits::Distance,
                                       PositionUnits::Normalized};

// Gives failure messages a readable unit. The switch has no default case, which lets a compiler
// warn about an enumerator that was left out. A value matching no case falls through to "?".
const char* UnitName(PositionUnits u) {
    switch (u) {
        case PositionUnits::PathUnits:
            return "PathUnits";
        case PositionUnits::Distance:
            return "Distance";
        case PositionUnits::Normalized:
            return "Normalized";
    }
    return "?";
}

// Keeps the log off stderr for one test and puts it back after (other tests read stderr).
struct QuietLog {
    // Echo is a global switch, not a saved state: the destructor turns it on whatever it was
    // before. Copying is deleted because the death of a copy would turn echo back on while the
    // first instance was still in use.
    QuietLog() { Log::SetEcho(false); }
    ~QuietLog() { Log::SetEcho(true); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

// One path on its own object in a fresh engine.
struct PathRig {
    // Fills the component through its public fields after it has been added, with roll 0 on each
    // waypoint, so tests can edit the same fields later. The name "Route" matters: the resolution
    // test looks for it in the log message.
    explicit PathRig(const std::vector<Vector3>& points, bool looped = false) {
        object = engine.CreateObject("Route");
        path = object->AddComponent<SplinePath>();
        for (const Vector3& p : points) path->waypoints.push_back({p, 0.0f});
        path->looped = looped;
    }
    // Declared before the engine so that it is built first and destroyed last; the log therefore
    // stays quiet through the engine's construction and teardown too.
    QuietLog quiet;
    Engine engine;
    GameObject* object = nullptr;
    SplinePath* path = nullptr;
};

// Two points make one segment, so path units run from 0 to 1 here and equal the share of the
// length: x = 3 lies at 0.3.
const std::vector<Vector3> kStraight = {{0, 0, 0}, {10, 0, 0}};
// Evenly spaced and collinear: a straight line run at even speed, 10 units per path unit.
const std::vector<Vector3> kLine3 = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
// Along +x, then a right-angle turn toward +z.
const std::vector<Vector3> kCorner = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
// The first corner is not repeated at the end. Setting looped adds the closing side, which gives
// four segments and path units up to 4; left open, the same points have three segments.
const std::vector<Vector3> kSquare = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};

// Arc length of the curve itself, summed over fine steps in path units.
float FineLength(const SplinePath& path) {
    // Positions come back in world space, so the sum includes the object's scale and can be
    // compared directly with PathLength.
    const float end = path.MaxPos(PositionUnits::PathUnits);
    // Chords never exceed the arc they span, so a fine step keeps the shortfall tiny. On a path of
    // four segments this is 5000 chords for each one.
    const int steps = 20000;
    float sum = 0.0f;
    Vector3 prev = path.EvaluatePosition(0.0f, PositionUnits::PathUnits);
    for (int i = 1; i <= steps; ++i) {
        const float u = end * static_cast<float>(i) / static_cast<float>(steps);
        // The end of a loop is its start again: step onto it without wrapping.
        const Vector3 p = i == steps && path.looped
                              ? path.EvaluatePosition(0.0f, PositionUnits::PathUnits)
                              : path.EvaluatePosition(u, PositionUnits::PathUnits);
        sum += Math::Distance(prev, p);
        prev = p;
    }
    return sum;
}

// The tolerance applies to each component separately, so the distance between the two points may
// reach about 1.7 times tol. The checks are non-fatal, and the label is what tells loop iterations
// apart in the output.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tol,
                const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// Checks each length three ways: against an exact value where one is known, against bounds, and
// against a fine sum over the curve itself. The last catches a table that is consistent but
// measures the wrong curve.
TEST(SplinePathLength, MatchesTheCurve) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        bool looped;
        Vector3 scale;
        float expected;  // < 0: compare with the fine length of the curve only
        float lo, hi;    // bounds that hold whatever the smoothing
    };
    // The scale cases show that length is a world measure along the path's direction: tripling y
    // leaves a path along x at 10, while tripling x makes it 30. The loop's upper bound uses the
    // square's circumradius, 10 / sqrt(2) = 7.0711, giving a circle of about 44.4, or 46.7 with
    // the 5% margin.
    const Case cases[] = {
        {"StraightTwoPoints", kStraight, false, {1, 1, 1}, 10.0f, 10, 10},
        {"CollinearThree", kLine3, false, {1, 1, 1}, 20.0f, 20, 20},
        {"UnevenCollinear", {{0, 0, 0}, {2, 0, 0}, {10, 0, 0}}, false, {1, 1, 1}, 10.0f, 10, 10},
        {"ScaledTwice", kStraight, false, {2, 2, 2}, 20.0f, 20, 20},
        {"StretchedAcross", kStraight, false, {1, 3, 1}, 10.0f, 10, 10},
        {"StretchedAlong", kStraight, false, {3, 1, 1}, 30.0f, 30, 30},
        // Through the corners: at least the square's perimeter, about the circle through them.
        {"SquareLoop", kSquare, true, {1, 1, 1}, -1.0f, 40.0f, 2.0f * Math::kPi * 7.0711f * 1.05f},
        {"OpenSquare", kSquare, false, {1, 1, 1}, -1.0f, 30.0f, 36.0f},
        // There and back.
        {"TwoPointLoop", kStraight, true, {1, 1, 1}, -1.0f, 20.0f, 30.0f},
    };
    for (const Case& c : cases) {
        PathRig rig(c.points, c.looped);
        rig.object->transform().SetLocalScale(c.scale);
        const float length = rig.path->PathLength();
        // The curved cases carry -1 because their exact length depends on the smoothing; they rely
        // on the bounds and the fine sum below.
        if (c.expected >= 0.0f) {
            EXPECT_NEAR(length, c.expected, 1e-3f) << c.name;
        }
        EXPECT_GE(length, c.lo - 1e-3f) << c.name;
        EXPECT_LE(length, c.hi + 1e-3f) << c.name;
        // The table's chords may cut corners by a hair, never by more.
        EXPECT_NEAR(length, FineLength(*rig.path), 2e-3f * length) << c.name;
    }
}

// By symmetry the four sides of the looped square have the same length, so waypoint 3 must lie at
// 0.75 of the total. Waypoint 4 is the start again and converts to 0, not to the full length.
TEST(SplinePathLength, SquareLoopSegmentsAreEqual) {
    PathRig rig(kSquare, true);
    const float length = rig.path->PathLength();
    for (int i = 0; i <= 4; ++i)
        EXPECT_NEAR(rig.path->FromPathNativeUnits(static_cast<float>(i), PositionUnits::Distance),
                    i == 4 ? 0.0f : length * static_cast<float>(i) / 4.0f, 1e-3f)
            << "waypoint " << i;
}

// Converts each row in both directions and in both length-based units. For LineQuarter the length
// is 20, so path position 0.5 must give distance 5 and normalized 0.25, and both of those must
// lead back to 0.5.
TEST(SplinePathUnits, KnownConversions) {
    struct Case {
        const char* name;
        const std::vector<Vector3>* points;
        bool looped;
        float pathUnits;
        float distanceOverLength;  // expected distance as a share of the length
    };
    const Case cases[] = {
        {"LineStart", &kLine3, false, 0.0f, 0.0f},
        {"LineQuarter", &kLine3, false, 0.5f, 0.25f},
        {"LineMiddle", &kLine3, false, 1.0f, 0.5f},
        {"LineEnd", &kLine3, false, 2.0f, 1.0f},
        {"SquareHalf", &kSquare, true, 2.0f, 0.5f},
        {"SquareThreeQuarters", &kSquare, true, 3.0f, 0.75f},
        // The end of a loop is its start.
        {"SquareEnd", &kSquare, true, 4.0f, 0.0f},
    };
    for (const Case& c : cases) {
        PathRig rig(*c.points, c.looped);
        const float length = rig.path->PathLength();
        const SplinePath& p = *rig.path;
        EXPECT_NEAR(p.FromPathNativeUnits(c.pathUnits, PositionUnits::Distance),
                    c.distanceOverLength * length, 1e-3f)
            << c.name;
        EXPECT_NEAR(p.FromPathNativeUnits(c.pathUnits, PositionUnits::Normalized),
                    c.distanceOverLength, 1e-4f)
            << c.name;
        // The loop's end went out as share 0, so it can only come back as path position 0. The 4.0
        // is the segment count of kSquare, the one looped path in this table; an open path keeps
        // its end, as LineEnd does at 2.0.
        const float expectedUnits = c.looped && c.pathUnits >= 4.0f ? 0.0f : c.pathUnits;
        EXPECT_NEAR(p.ToNativePathUnits(c.distanceOverLength * length, PositionUnits::Distance),
                    expectedUnits, 1e-4f)
            << c.name;
        EXPECT_NEAR(p.ToNativePathUnits(c.distanceOverLength, PositionUnits::Normalized),
                    expectedUnits, 1e-4f)
            << c.name;
    }
}

// Unlike the known conversions, this needs no expected values: going to path units and back must
// return the input, even where segments have unequal lengths and the curve bends.
TEST(SplinePathUnits, RoundTripEveryUnit) {
    struct Case {
        const char* name;
        const std::vector<Vector3>* points;
        bool looped;
    };
    const Case cases[] = {
        {"Corner", &kCorner, false}, {"SquareLoop", &kSquare, true}, {"UnevenLoop", nullptr, true}};
    const std::vector<Vector3> uneven = {{0, 0, 0}, {1, 0, 0}, {9, 2, 3}, {4, -1, 12}};
    for (const Case& c : cases) {
        // A null points entry selects the uneven points, which are declared after the table and so
        // cannot be addressed from it.
        PathRig rig(c.points ? *c.points : uneven, c.looped);
        for (PositionUnits units : kAllUnits) {
            const float max = rig.path->MaxPos(units);
            // The shares stop short of 1 because on a loop the end standardizes to 0 and would not
            // come back as itself.
            for (float share : {0.0f, 0.013f, 0.25f, 0.5f, 0.61f, 0.999f}) {
                const float pos = share * max;
                const float native = rig.path->ToNativePathUnits(pos, units);
                // The tolerance grows with the unit's range, so a distance in world units and a
                // normalized share are held to the same relative precision.
                EXPECT_NEAR(rig.path->FromPathNativeUnits(native, units), pos, 1e-4f * max)
                    << c.name << " " << UnitName(units) << " at " << pos;
            }
        }
    }
}

// Open paths clamp to their ends; loops wrap into a range that includes 0 but not the end. On the
// square in path units, the last row feeds in -3.75 * 4 = -15, and adding four laps of 4 gives 1,
// which is 0.25 of the range.
TEST(SplinePathUnits, StandardizedPositions) {
    // Inputs and results as shares of the unit's end (MaxPos): the same table serves every
    // unit.
    struct Case {
        bool looped;
        float in;
        float out;
    };
    const Case cases[] = {
        {false, -0.5f, 0.0f},  {false, 0.0f, 0.0f},  {false, 0.25f, 0.25f}, {false, 1.0f, 1.0f},
        {false, 1.5f, 1.0f},   {false, 40.0f, 1.0f}, {true, 0.25f, 0.25f},  {true, 1.0f, 0.0f},
        {true, 1.25f, 0.25f},  {true, 2.5f, 0.5f},   {true, -0.25f, 0.75f}, {true, -1.0f, 0.0f},
        {true, -3.75f, 0.25f},
    };
    PathRig open(kLine3, false);
    PathRig loop(kSquare, true);
    for (PositionUnits units : kAllUnits) {
        for (const Case& c : cases) {
            const SplinePath& p = c.looped ? *loop.path : *open.path;
            const float max = p.MaxPos(units);
            EXPECT_EQ(p.MinPos(units), 0.0f);
            EXPECT_NEAR(p.StandardizeUnit(c.in * max, units), c.out * max, 1e-4f * max)
                << (c.looped ? "loop " : "open ") << UnitName(units) << " " << c.in;
        }
        // Neither clamping nor wrapping gives a usable answer for these inputs, so the expected
        // result is exactly 0. A NaN let through would fail here, since it compares unequal to
        // everything.
        EXPECT_EQ(open.path->StandardizeUnit(std::numeric_limits<float>::quiet_NaN(), units), 0.0f)
            << UnitName(units);
        EXPECT_EQ(loop.path->StandardizeUnit(std::numeric_limits<float>::infinity(), units), 0.0f)
            << UnitName(units);
    }
    // An open path has one segment fewer than its points, 3 - 1 = 2, while a loop has as many
    // segments as points, 4.
    EXPECT_FLOAT_EQ(open.path->MaxPos(PositionUnits::PathUnits), 2.0f);
    EXPECT_FLOAT_EQ(loop.path->MaxPos(PositionUnits::PathUnits), 4.0f);
    EXPECT_FLOAT_EQ(open.path->MaxPos(PositionUnits::Normalized), 1.0f);
    EXPECT_FLOAT_EQ(open.path->MaxPos(PositionUnits::Distance), open.path->PathLength());
}

// A path object placed, turned and scaled: evaluation is in world space.
TEST(SplinePathEvaluate, EndsAreTheEndPointsInWorldSpace) {
    for (bool looped : {false, true}) {
        PathRig rig(kCorner, looped);
        Transform& t = rig.object->transform();
        t.SetLocalPosition({5, 1, -3});
        t.SetLocalEulerAngles({0, 90, 0});
        t.SetLocalScale({2, 2, 2});
        // Expected points go through the object's own Transform, so the test does not repeat the
        // order of scale, turn and move. The first waypoint is the local origin and lands on the
        // object's position, {5, 1, -3}.
        const Vector3 first = t.TransformPoint(kCorner.front());
        const Vector3 last = t.TransformPoint(looped ? kCorner.front() : kCorner.back());
        for (PositionUnits units : kAllUnits) {
            const std::string what = std::string(looped ? "loop " : "open ") + UnitName(units);
            const float max = rig.path->MaxPos(units);
            ExpectNear(rig.path->EvaluatePosition(0.0f, units), first, 1e-3f, what + " start");
            ExpectNear(rig.path->EvaluatePosition(max, units), last, 1e-3f, what + " end");
            // Only open paths clamp outside their range. On a loop, -5 and max + 5 wrap to
            // somewhere along the curve, so there is no end point to compare with.
            if (!looped) {
                ExpectNear(rig.path->EvaluatePosition(-5.0f, units), first, 1e-3f,
                           what + " before the start");
                ExpectNear(rig.path->EvaluatePosition(max + 5.0f, units), last, 1e-3f,
                           what + " past the end");
            }
        }
        // Every waypoint lies on the curve.
        for (size_t i = 0; i < kCorner.size(); ++i)
            ExpectNear(rig.path->EvaluatePosition(static_cast<float>(i), PositionUnits::PathUnits),
                       t.TransformPoint(kCorner[i]), 1e-3f, "waypoint " + std::to_string(i));
    }
}

// Path units do not advance evenly over the ground on a bent curve, so a distance has to be mapped
// through the table. Four hundred steps are held to half a percent of a step each, which would
// show a lookup that jumps or bunches up between table entries.
TEST(SplinePathEvaluate, DistanceIsMeasuredAlongTheCurve) {
    PathRig rig(kCorner);
    const float length = rig.path->PathLength();
    Vector3 prev = rig.path->EvaluatePosition(0.0f, PositionUnits::Distance);
    float walked = 0.0f;
    for (int i = 1; i <= 400; ++i) {
        const float d = length * static_cast<float>(i) / 400.0f;
        const Vector3 p = rig.path->EvaluatePosition(d, PositionUnits::Distance);
        // Even steps in distance are even steps on the ground, within a table interval too.
        EXPECT_NEAR(Math::Distance(prev, p), length / 400.0f, 0.005f * length / 400.0f) << d;
        walked += Math::Distance(prev, p);
        prev = p;
    }
    // Small errors of the same sign could pass the check on single steps and still add up, so the
    // total is compared as well.
    EXPECT_NEAR(walked, length, 1e-3f * length);
}

TEST(SplinePathOrientation, FacesAlongAStraightPath) {
    struct Case {
        const char* name;
        // Passed unchanged to SetLocalEulerAngles as x, y, z: the second number is the yaw and the
        // third the roll, whatever order the name suggests.
        Vector3 yawPitchRoll;  // of the path object
        Vector3 forward;
        Vector3 up;
    };
    const Case cases[] = {
        {"Unturned", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {"Yawed90", {0, 90, 0}, {0, 0, -1}, {0, 1, 0}},
        // The path object's up is the path's up.
        {"Rolled90", {0, 0, 90}, {0, 1, 0}, {-1, 0, 0}},
    };
    // The ends are sampled along with the middle because the direction there has a neighbour on
    // one side only. Rolling the object by 90 turns its x axis to +y and its up to -x, so the path
    // itself then runs straight up.
    for (const Case& c : cases) {
        PathRig rig(kStraight);
        rig.object->transform().SetLocalEulerAngles(c.yawPitchRoll);
        for (float share : {0.0f, 0.3f, 0.5f, 1.0f}) {
            const std::string what = std::string(c.name) + " at " + std::to_string(share);
            const Quaternion q = rig.path->EvaluateOrientation(share, PositionUnits::Normalized);
            ExpectNear(q * Math::kForward, c.forward, 1e-4f, what + " forward");
            ExpectNear(q * Math::kUp, c.up, 1e-4f, what + " up");
            ExpectNear(rig.path->EvaluateTangent(share, PositionUnits::Normalized), c.forward,
                       1e-4f, what + " tangent");
        }
    }
}

// At the middle waypoint the path is symmetric between its neighbours, from {0, 0, 0} to {10, 0,
// 10}, so the facing there is the diagonal, heading 45.
TEST(SplinePathOrientation, TurnsAroundACorner) {
    PathRig rig(kCorner);
    constexpr PositionUnits kUnits = PositionUnits::PathUnits;
    // Facing +x (heading 90) at the start, +z (heading 0) at the end, half-way at the corner.
    EXPECT_NEAR(Math::Heading(rig.path->EvaluateOrientation(0.0f, PositionUnits::PathUnits)), 90.0f,
                0.01f);
    EXPECT_NEAR(Math::Heading(rig.path->EvaluateOrientation(1.0f, PositionUnits::PathUnits)), 45.0f,
                0.01f);
    EXPECT_NEAR(Math::Heading(rig.path->EvaluateOrientation(2.0f, PositionUnits::PathUnits)), 0.0f,
                0.01f);
    // Mostly turned toward +z by the middle of the second leg, not yet by the middle of the
    // first; upright all along a level path.
    const float early =
        Math::DeltaAngle(0.0f, Math::Heading(rig.path->EvaluateOrientation(0.5f, kUnits)));
    // The accepted window lies on both sides of 0, so the heading is taken as a signed difference;
    // otherwise a slight swing past +z could read as nearly 360 and fail.
    const float late =
        Math::DeltaAngle(0.0f, Math::Heading(rig.path->EvaluateOrientation(1.5f, kUnits)));
    EXPECT_GT(early, 45.0f);
    EXPECT_LT(early, 135.0f);
    EXPECT_GT(late, -45.0f);
    EXPECT_LT(late, 45.0f);
    for (int i = 0; i <= 50; ++i) {
        const Quaternion q =
            rig.path->EvaluateOrientation(static_cast<float>(i) / 50.0f, PositionUnits::Normalized);
        ExpectNear(q * Math::kUp, Math::kUp, 1e-4f, "up at " + std::to_string(i));
    }
}

// Compares the tangent with a central difference of the positions. The uneven scale is deliberate:
// a local tangent that was only rotated, without the scale, would point the wrong way in world
// space.
TEST(SplinePathOrientation, TangentFollowsTheCurve) {
    const std::vector<Vector3> bumpy = {{0, 0, 0}, {4, 3, 1}, {9, -2, 5}, {3, 1, 11}};
    for (bool looped : {false, true}) {
        PathRig rig(bumpy, looped);
        rig.object->transform().SetLocalScale({1, 2, 0.5f});
        const float max = rig.path->MaxPos(PositionUnits::PathUnits);
        // Staying 0.1 away from both ends keeps u - h and u + h inside the range, so no sample is
        // clamped on the open path or wrapped on the loop.
        for (float u = 0.1f; u < max - 0.1f; u += 0.37f) {
            const float h = 1e-3f;
            const Vector3 numeric =
                Math::Normalize(rig.path->EvaluatePosition(u + h, PositionUnits::PathUnits) -
                                rig.path->EvaluatePosition(u - h, PositionUnits::PathUnits));
            ExpectNear(rig.path->EvaluateTangent(u, PositionUnits::PathUnits), numeric, 2e-3f,
                       std::string(looped ? "loop" : "open") + " at " + std::to_string(u));
        }
    }
}

// Roll is in degrees and turns up around the direction of travel without changing forward.
// Half-way along, the roll is 45, so up is {-sin 45, cos 45, 0}, about {-0.707, 0.707, 0}.
TEST(SplinePathOrientation, RollRunsBetweenWaypoints) {
    // Along +z, roll 0 to 90: up turns from +y toward -x.
    PathRig rig({{0, 0, 0}, {0, 0, 10}});
    rig.path->waypoints[1].roll = 90.0f;
    const float s = std::sqrt(0.5f);
    const struct {
        float share;
        Vector3 up;
    } cases[] = {{0.0f, {0, 1, 0}}, {0.5f, {-s, s, 0}}, {1.0f, {-1, 0, 0}}};
    for (const auto& c : cases) {
        const Quaternion q = rig.path->EvaluateOrientation(c.share, PositionUnits::Normalized);
        ExpectNear(q * Math::kUp, c.up, 1e-4f, "up at " + std::to_string(c.share));
        ExpectNear(q * Math::kForward, Math::kForward, 1e-4f,
                   "forward at " + std::to_string(c.share));
    }
}

// The combined call must agree with the separate ones. The distances run from -7 to beyond one
// lap, which is under 47 for this square, so wrapping is compared on both sides of the range.
TEST(SplinePathOrientation, EvaluateMatchesItsParts) {
    PathRig rig(kSquare, true);
    for (float d = -7.0f; d < 60.0f; d += 3.3f) {
        Vector3 p;
        Quaternion q;
        rig.path->Evaluate(d, PositionUnits::Distance, p, q);
        ExpectNear(p, rig.path->EvaluatePosition(d, PositionUnits::Distance), 1e-5f, "position");
        EXPECT_LT(Math::Angle(q, rig.path->EvaluateOrientation(d, PositionUnits::Distance)), 0.01f);
    }
}

// The answer is in path units. On the ten-unit straight, {3, 5, 0} projects to x = 3 and gives
// 0.3, while {-6, 1, 0} projects before the start and must stop at 0.
TEST(SplinePathClosest, FindsTheNearestPosition) {
    struct Case {
        const char* name;
        const std::vector<Vector3>* points;
        bool looped;
        Vector3 world;
        float pathUnits;
    };
    const Case cases[] = {
        {"BesideStraight", &kStraight, false, {3, 5, 0}, 0.3f},
        {"BelowStraight", &kStraight, false, {7.5f, -2, 1}, 0.75f},
        {"BeforeTheStart", &kStraight, false, {-6, 1, 0}, 0.0f},
        {"PastTheEnd", &kStraight, false, {15, 0, 0}, 1.0f},
        {"OutsideACorner", &kSquare, true, {14, 0, 14}, 2.0f},
        {"OutsideTheFirstCorner", &kSquare, true, {-3, 0, -3}, 0.0f},
    };
    for (const Case& c : cases) {
        PathRig rig(*c.points, c.looped);
        // For a point near the loop's start the search may answer just under 4 instead of just
        // over 0. The adjustment turns 3.9995 into -0.0005; with an expected 2 its threshold is 5,
        // beyond the loop's range, so that row is left alone.
        float got = rig.path->FindClosestPoint(c.world);
        // The first point of a loop is also its end.
        if (c.looped && got > 2.0f * c.pathUnits + 1.0f) got -= 4.0f;
        EXPECT_NEAR(got, c.pathUnits, 1e-3f) << c.name;
    }
}

// Compares the places found, not the path positions, because a loop's start and end are one place
// with two numbers. The object is moved and turned so that a search done in local space without
// converting the query would miss.
TEST(SplinePathClosest, PointsOnTheCurveFindThemselves) {
    const std::vector<Vector3> bumpy = {{0, 0, 0}, {4, 3, 1}, {9, -2, 5}, {3, 1, 11}};
    for (bool looped : {false, true}) {
        PathRig rig(bumpy, looped);
        rig.object->transform().SetLocalPosition({-4, 2, 8});
        rig.object->transform().SetLocalEulerAngles({10, 30, 0});
        const float max = rig.path->MaxPos(PositionUnits::PathUnits);
        for (float u = 0.05f; u < max; u += 0.29f) {
            const Vector3 onCurve = rig.path->EvaluatePosition(u, PositionUnits::PathUnits);
            const float got = rig.path->FindClosestPoint(onCurve);
            ExpectNear(rig.path->EvaluatePosition(got, PositionUnits::PathUnits), onCurve, 1e-3f,
                       std::string(looped ? "loop" : "open") + " at " + std::to_string(u));
        }
    }
}

// Without points the path answers with the object's own origin, otherwise with the one place its
// points share; both pass through the object's transform.
TEST(SplinePathDegenerate, FewOrCoincidentPointsAnswerSanely) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        bool looped;
        Vector3 expected;  // local
    };
    const Case cases[] = {
        {"NoPoints", {}, false, {0, 0, 0}},
        {"NoPointsLooped", {}, true, {0, 0, 0}},
        {"OnePoint", {{3, 4, 5}}, false, {3, 4, 5}},
        {"OnePointLooped", {{3, 4, 5}}, true, {3, 4, 5}},
        {"TwoInOnePlace", {{1, 2, 3}, {1, 2, 3}}, false, {1, 2, 3}},
        {"ThreeInOnePlaceLooped", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, true, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        PathRig rig(c.points, c.looped);
        Transform& t = rig.object->transform();
        t.SetLocalPosition({10, 0, 0});
        t.SetLocalEulerAngles({0, 90, 0});
        const SplinePath& p = *rig.path;
        // Exact comparisons are intended here and below: a division by the zero length would
        // produce NaN or infinity, and neither equals 0.
        EXPECT_EQ(p.PathLength(), 0.0f) << c.name;
        for (PositionUnits units : kAllUnits) {
            const std::string what = std::string(c.name) + " " + UnitName(units);
            // With no length, the normalized end is 0 as well, not the usual 1. Path units do not
            // depend on length, so no end value is asserted for them.
            if (units != PositionUnits::PathUnits) {
                EXPECT_EQ(p.MaxPos(units), 0.0f) << what;
            }
            for (float pos : {-1.0f, 0.0f, 0.5f, 7.0f}) {
                if (units != PositionUnits::PathUnits) {
                    EXPECT_EQ(p.StandardizeUnit(pos, units), 0.0f) << what;
                }
                ExpectNear(p.EvaluatePosition(pos, units), t.TransformPoint(c.expected), 1e-4f,
                           what);
                const Quaternion q = p.EvaluateOrientation(pos, units);
                // A zero tangent normalized carelessly would yield NaN or a quaternion that is no
                // rotation; the unit length rules out both.
                EXPECT_NEAR(glm::length(q), 1.0f, 1e-4f) << what;
                // Nothing to follow: the path object's own forward.
                ExpectNear(p.EvaluateTangent(pos, units), t.forward(), 1e-4f, what);
            }
        }
        EXPECT_EQ(p.FindClosestPoint({5, 5, 5}), 0.0f) << c.name;
        EXPECT_EQ(p.FromPathNativeUnits(1.0f, PositionUnits::Normalized), 0.0f) << c.name;
    }
}

// The edits go straight into public fields with no notification, so PathLength itself has to
// notice that its table is stale. Each step starts from the state the previous one left, so the
// order matters.
TEST(SplinePathTable, FollowsEditsAndScaleButNotMoves) {
    PathRig rig(kStraight);
    EXPECT_NEAR(rig.path->PathLength(), 10.0f, 1e-4f);

    rig.path->waypoints[1].position = {20, 0, 0};
    EXPECT_NEAR(rig.path->PathLength(), 20.0f, 1e-4f) << "an edited point";
    // Straight legs of 20 and 5 are the shortest way through the points, so 25 is a lower bound;
    // the smoothed curve may be longer.
    rig.path->waypoints.push_back({{20, 0, 5}, 0.0f});
    EXPECT_GT(rig.path->PathLength(), 25.0f - 1e-3f) << "an added point";
    rig.path->waypoints.pop_back();
    EXPECT_NEAR(rig.path->PathLength(), 20.0f, 1e-4f) << "a removed point";
    rig.path->looped = true;
    EXPECT_GT(rig.path->PathLength(), 40.0f - 1e-3f) << "looped";
    rig.path->looped = false;

    GameObject* holder = rig.engine.CreateObject("Holder");
    rig.object->transform().SetParent(&holder->transform(), false);
    // The path's own scale is unchanged here. Halving the parent must still halve the length from
    // 20 to 10, so the table has to depend on the scale of the whole hierarchy.
    holder->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(rig.path->PathLength(), 10.0f, 1e-4f) << "a parent's scale";
    holder->transform().SetLocalScale({1, 1, 1});

    // Moving and turning keep the table (and allocate nothing).
    EXPECT_NEAR(rig.path->PathLength(), 20.0f, 1e-4f);
    // The length was asked for just before this, after the scale went back to 1, so that rebuild
    // is already paid for and the count covers only the move and the turn.
    const uint64_t before = HeapAllocationCount();
    holder->transform().SetLocalPosition({3, 4, 5});
    rig.object->transform().SetLocalEulerAngles({0, 45, 0});
    EXPECT_NEAR(rig.path->PathLength(), 20.0f, 1e-4f);
    EXPECT_EQ(HeapAllocationCount(), before);
    // Keeping the table must not mean keeping old world positions: the end point has to follow the
    // new transform.
    ExpectNear(rig.path->EvaluatePosition(1.0f, PositionUnits::Normalized),
               rig.object->transform().TransformPoint({20, 0, 0}), 1e-4f, "moved end");

    rig.path->InvalidateDistanceCache();
    EXPECT_NEAR(rig.path->PathLength(), 20.0f, 1e-4f) << "rebuilt on request";
}

TEST(SplinePathTable, ResolutionOutOfRangeIsClampedAndSaidOnce) {
    PathRig rig(kSquare, true);
    const float reference = rig.path->PathLength();
    // Cleared after the reference length was measured, so only messages from the out-of-range
    // values below are counted.
    Log::ClearHistory();
    rig.path->resolution = 0;
    // One sample per segment still measures the bends, only more coarsely.
    const float coarse = rig.path->PathLength();
    EXPECT_NEAR(coarse, reference, 0.06f * reference);
    // Straight chords between the four corners would add up to exactly 40, so a larger result
    // shows that even the coarsest table measures the curve and not just the gaps between
    // waypoints.
    EXPECT_GT(coarse, 40.0f);
    // Forces a rebuild with the same bad value: the length must repeat exactly and the message
    // must not. The fatal assertion after it protects the indexing of History()[0].
    rig.path->InvalidateDistanceCache();
    EXPECT_EQ(rig.path->PathLength(), coarse);
    ASSERT_EQ(Log::History().size(), 1u);
    EXPECT_NE(Log::History()[0].find("SplinePath on 'Route': resolution 0 is outside 1..1000"),
              std::string::npos)
        << Log::History()[0];
    // A different out-of-range value earns its own message, which brings the count to 2. Being
    // clamped to the upper end, it gives a finer table, hence the tight tolerance.
    rig.path->resolution = 1000000;
    EXPECT_NEAR(rig.path->PathLength(), reference, 0.05f);
    EXPECT_EQ(Log::History().size(), 2u);
}

TEST(SplinePathTable, AsksAllocateNothingOnceBuilt) {
    PathRig rig({{0, 0, 0}, {4, 3, 1}, {9, -2, 5}, {3, 1, 11}}, true);
    // Set before the warm-up call so that this edit cannot cause a rebuild inside the counted
    // section.
    rig.path->waypoints[2].roll = 30.0f;
    (void)rig.path->PathLength();
    const uint64_t before = HeapAllocationCount();
    float sink = 0.0f;
    for (int i = 0; i < 200; ++i) {
        // Runs from -20 to 119.3, so the queries wrap in both directions in each unit. The loop
        // creates no label strings, which could allocate and spoil the count.
        const float d = static_cast<float>(i) * 0.7f - 20.0f;
        for (PositionUnits units : kAllUnits) {
            sink += rig.path->StandardizeUnit(d, units);
            sink += rig.path->ToNativePathUnits(d, units);
            sink += rig.path->FromPathNativeUnits(d, units);
            sink += rig.path->EvaluatePosition(d, units).x;
            sink += rig.path->EvaluateTangent(d, units).y;
            sink += rig.path->EvaluateOrientation(d, units).w;
        }
        if (i % 20 == 0) sink += rig.path->FindClosestPoint({d, 0, 1});
    }
    EXPECT_EQ(HeapAllocationCount(), before);
    // Using the sum keeps the calls from being dropped as unused, and it also exposes a NaN or
    // infinity from any of the queries.
    EXPECT_TRUE(std::isfinite(sink));
}

}  // namespace
