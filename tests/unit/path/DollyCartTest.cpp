// Dolly carts: travel at their speed in their units, stop at the ends of an open path, wrap
// around a loop, run backward, hold under a time scale of 0, move in frames or physics steps
// as told, and stand still (saying so once) without a usable path. A preview scene file
// wires a cart to its path by name.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/HeapCounter.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/path/DollyCart.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

// Drives carts along paths by running whole engine frames, then compares the stored position with
// a sum worked out by hand and the object's transform with the point on the path. Most cases build
// path and cart in code through CartRig, while the scene cases load JSON through SceneHarness and
// so also cover references and field names. Frames last 1/60 s, so 60 of them make a second of
// travel at a time scale of 1. Log echo, log history and time scale are shared by the whole
// process, so a case has to set what it relies on.
constexpr float kFrame = 1.0f / 60.0f;

// Keeps the log off stderr for one test and puts it back after (other tests read stderr).
struct QuietLog {
    QuietLog() { Log::SetEcho(false); }
    // Turns the echo on whatever it was before, so one guard must not live inside another's scope.
    ~QuietLog() { Log::SetEcho(true); }
    // A copy's destructor would turn the echo back on while the first guard is still in use.
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

// A straight open path of 20 units along +x (10 per path unit), or a square loop of side
// 10, with a cart on its own object.
struct CartRig {
    // Speed, units and update method keep their defaults here, and a test that sets no units
    // counts in world distance. Three points give an open path the units 0 to 2; four points on a
    // loop give 0 to 4, because the way back to the start is a segment too.
    explicit CartRig(bool looped = false) {
        GameObject* route = engine.CreateObject("Route");
        path = route->AddComponent<SplinePath>();
        path->looped = looped;
        const std::vector<Vector3> points =
            looped ? std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}
                   : std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
        for (const Vector3& p : points) path->waypoints.push_back({p, 0.0f});
        cartObject = engine.CreateObject("Cart");
        cart = cartObject->AddComponent<DollyCart>();
        cart->m_Path = path;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // The cart's object sits where its position says, facing along the path.
    void ExpectPlaced(const std::string& what) const {
        // The pose is worked out afresh from the stored position, so this shows that the two
        // agree, not that the position is right; callers check the number themselves.
        const Vector3 expected = path->EvaluatePosition(cart->m_Position, cart->m_PositionUnits);
        const Vector3 actual = cartObject->transform().position();
        EXPECT_LT(Math::Distance(actual, expected), 1e-4f) << what;
        EXPECT_LT(Math::Angle(cartObject->transform().rotation(),
                              path->EvaluateOrientation(cart->m_Position, cart->m_PositionUnits)),
                  0.01f)
            << what;
    }

    // Declared before the engine so that the echo is off while the engine starts and, as members
    // are destroyed in reverse, until it is gone.
    QuietLog quiet;
    Engine engine;
    // These point at objects made in the engine above; the rig does not delete them.
    SplinePath* path = nullptr;
    GameObject* cartObject = nullptr;
    DollyCart* cart = nullptr;
};

TEST(DollyCartTravel, CoversSpeedTimesTimeInItsUnits) {
    struct Case {
        const char* name;
        bool looped;
        PositionUnits units;
        float start;
        float speed;
        float seconds;
        // Open paths clamp and loops wrap. From 15 at speed 5 for 3 s the sum is 30, held at 20;
        // from 0.5 at speed -1 on the loop of 4 it is -0.5, which becomes 3.5.
        float expected;  // position in the cart's units
    };
    // Open path: 20 units, path units 0..2. Loop: path units 0..4.
    const Case cases[] = {
        {"Distance", false, PositionUnits::Distance, 0.0f, 2.0f, 1.0f, 2.0f},
        {"DistanceFromMiddle", false, PositionUnits::Distance, 5.0f, 3.0f, 2.0f, 11.0f},
        {"Normalized", false, PositionUnits::Normalized, 0.0f, 0.1f, 3.0f, 0.3f},
        {"PathUnits", false, PositionUnits::PathUnits, 0.5f, 0.25f, 2.0f, 1.0f},
        {"Backward", false, PositionUnits::Distance, 10.0f, -2.0f, 1.0f, 8.0f},
        {"StopsAtTheEnd", false, PositionUnits::Distance, 15.0f, 5.0f, 3.0f, 20.0f},
        {"StopsAtTheStart", false, PositionUnits::Distance, 3.0f, -5.0f, 2.0f, 0.0f},
        {"StopsAtTheEndInPathUnits", false, PositionUnits::PathUnits, 1.5f, 1.0f, 1.0f, 2.0f},
        {"WrapsForward", true, PositionUnits::PathUnits, 3.5f, 1.0f, 1.0f, 0.5f},
        {"WrapsBackward", true, PositionUnits::PathUnits, 0.5f, -1.0f, 1.0f, 3.5f},
        {"WrapsNormalized", true, PositionUnits::Normalized, 0.9f, 0.2f, 1.0f, 0.1f},
        {"LapsTwice", true, PositionUnits::Normalized, 0.0f, 1.0f, 2.25f, 0.25f},
    };
    for (const Case& c : cases) {
        CartRig rig(c.looped);
        rig.cart->m_PositionUnits = c.units;
        rig.cart->m_Position = c.start;
        rig.cart->m_Speed = c.speed;
        // Rounded, not cut: the float quotient may fall just under a whole number and a cast alone
        // would lose a frame. 2.25 s gives 135 frames.
        rig.Frames(static_cast<int>(std::lround(c.seconds / kFrame)));
        // The tolerance covers the rounding that builds up when up to 180 small steps are added.
        EXPECT_NEAR(rig.cart->m_Position, c.expected, 1e-3f) << c.name;
        rig.ExpectPlaced(c.name);
    }
}

TEST(DollyCartTravel, DistanceIsWorldUnitsAlongABend) {
    CartRig rig(true);
    const float length = rig.path->PathLength();
    // The speed comes from the measured length, so one second is a quarter of the loop whatever
    // that length is.
    rig.cart->m_Speed = length / 4.0f;
    // A quarter of the loop in one second is one side of the square: corner to corner.
    rig.Frames(60);
    EXPECT_NEAR(rig.cart->m_Position, length / 4.0f, 1e-3f);
    EXPECT_LT(Math::Distance(rig.cartObject->transform().position(), {10, 0, 0}), 1e-3f);
    // Two more seconds bring the cart to three quarters of the loop, which is the fourth waypoint.
    rig.Frames(120);
    EXPECT_LT(Math::Distance(rig.cartObject->transform().position(), {0, 0, 10}), 1e-3f);
}

TEST(DollyCartTravel, StaysAtTheEndOfAnOpenPath) {
    CartRig rig;
    rig.cart->m_Speed = 10.0f;
    // 150 frames at speed 10 would cover 25 units, 5 more than the path has.
    rig.Frames(150);
    EXPECT_FLOAT_EQ(rig.cart->m_Position, 20.0f);
    EXPECT_LT(Math::Distance(rig.cartObject->transform().position(), {20, 0, 0}), 1e-4f);
    // The level preview's end test: the cart reaches the path's length.
    EXPECT_GE(rig.cart->m_Position, rig.path->PathLength() - 1.0f);
    // Half a second more at the end must neither push the cart on nor wrap it to the start.
    rig.Frames(30);
    EXPECT_FLOAT_EQ(rig.cart->m_Position, 20.0f);
}

TEST(DollyCartTravel, HeldByATimeScaleOfZero) {
    CartRig rig;
    rig.cart->m_Speed = 2.0f;
    rig.Frames(30);
    const float before = rig.cart->m_Position;
    EXPECT_NEAR(before, 1.0f, 1e-3f);
    for (CartUpdateMethod method : {CartUpdateMethod::Update, CartUpdateMethod::FixedUpdate}) {
        // Both methods are tried because frames and physics steps reach the cart by different
        // ways, and the scale has to stop each.
        rig.cart->m_UpdateMethod = method;
        Time::SetTimeScale(0.0f);
        rig.Frames(60);
        // Compared exactly: a held cart adds nothing, so there is no rounding to allow for.
        EXPECT_EQ(rig.cart->m_Position, before);
        Time::SetTimeScale(1.0f);
    }
    // Half speed at half the time scale.
    rig.cart->m_UpdateMethod = CartUpdateMethod::Update;
    Time::SetTimeScale(0.5f);
    // 60 frames at half scale are half a second of game time, which at speed 2 adds 1.
    rig.Frames(60);
    EXPECT_NEAR(rig.cart->m_Position, before + 1.0f, 1e-3f);
}

TEST(DollyCartTravel, FixedUpdateMovesInPhysicsSteps) {
    CartRig rig;
    rig.cart->m_UpdateMethod = CartUpdateMethod::FixedUpdate;
    rig.cart->m_Speed = 3.0f;
    // Less than one physics step of time: no step, no move.
    rig.engine.Frame(0.01f);
    EXPECT_EQ(rig.cart->m_Position, 0.0f);
    rig.Frames(60);
    // The number of steps is read from the clock, since time too short for a step is carried over
    // and 61 frames do not map to a fixed count by eye.
    const auto steps = static_cast<float>(rig.engine.clock().fixedSteps);
    // Without this, a run with no steps would pass the next check as 0 against 0.
    EXPECT_GT(steps, 0.0f);
    EXPECT_NEAR(rig.cart->m_Position, 3.0f * steps * Time::FixedDeltaTime(), 1e-4f);
    rig.ExpectPlaced("after the steps");
}

TEST(DollyCartTravel, ADisabledCartStandsStill) {
    CartRig rig;
    rig.cart->m_Speed = 4.0f;
    rig.Frames(15);
    rig.cart->SetEnabled(false);
    const Vector3 where = rig.cartObject->transform().position();
    rig.Frames(60);
    EXPECT_NEAR(rig.cart->m_Position, 1.0f, 1e-3f);
    EXPECT_EQ(rig.cartObject->transform().position(), where);
    rig.cart->SetEnabled(true);
    // Time spent disabled is not made up: 15 frames at speed 4 add 1, giving 2. Counting the 60
    // idle frames as well would give 6.
    rig.Frames(15);
    EXPECT_NEAR(rig.cart->m_Position, 2.0f, 1e-3f);
}

TEST(DollyCartTravel, FollowsAMovedPath) {
    CartRig rig;
    rig.cart->m_Position = 10.0f;
    rig.Frames(1);
    Transform& route = rig.path->transform();
    route.SetLocalPosition({0, 3, 0});
    route.SetLocalEulerAngles({0, -90, 0});
    // The cart has no speed here, so its new place shows that it is put on the path again each
    // frame, even when its position does not change.
    rig.Frames(1);
    // 10 along the path's +x, turned to world +z, raised by 3.
    EXPECT_LT(Math::Distance(rig.cartObject->transform().position(), {0, 3, 10}), 1e-4f);
    // Heading 0 is world +z, the way the path's +x points after the turn.
    EXPECT_NEAR(Math::Heading(rig.cartObject->transform().rotation()), 0.0f, 0.01f);
}

TEST(DollyCartTravel, SetCartPositionStandardizesAndPlaces) {
    CartRig rig(true);
    rig.cart->m_PositionUnits = PositionUnits::PathUnits;
    // No frame runs between this call and the checks, so the call itself must place the object. 6
    // on a loop of 4 wraps to 2, the corner at (10, 0, 10).
    rig.cart->SetCartPosition(6.0f);
    EXPECT_FLOAT_EQ(rig.cart->m_Position, 2.0f);
    EXPECT_LT(Math::Distance(rig.cartObject->transform().position(), {10, 0, 10}), 1e-4f);
    // Callable by name from data.
    ASSERT_NE(rig.cart->type(), nullptr);
    const MethodInfo* m = rig.cart->type()->FindMethod("SetCartPosition");
    ASSERT_NE(m, nullptr);
    // The call goes through the type's method table, and -1 wraps to 3 just as it would in a
    // direct call.
    m->invoke(static_cast<Component*>(rig.cart), MethodArg(-1.0f));
    EXPECT_FLOAT_EQ(rig.cart->m_Position, 3.0f);
}

TEST(DollyCartNoPath, StandsStillAndSaysSoOnce) {
    struct Case {
        // In the last two wirings the path would move along with the cart that follows it, so the
        // cart refuses it.
        const char* name;
        // 0: no path; 1: the path on the cart's own object; 2: the path on a child of the cart.
        int wiring;
        const char* line;
    };
    const Case cases[] = {
        {"NoPath", 0, "DollyCart on 'Cart' has no path (m_Path); it stays where it is"},
        {"PathOnTheCart", 1, "DollyCart on 'Cart' carries its own path 'Cart'"},
        {"PathBelowTheCart", 2, "DollyCart on 'Cart' carries its own path 'Cart/Track'"},
    };
    for (const Case& c : cases) {
        CartRig rig;
        if (c.wiring == 0) {
            rig.cart->m_Path = nullptr;
        } else {
            GameObject* holder =
                c.wiring == 1 ? rig.cartObject : rig.engine.CreateObject("Track", rig.cartObject);
            auto* own = holder->AddComponent<SplinePath>();
            // The points are copied so that the path is a good one in itself and where it sits is
            // the only reason to refuse it.
            own->waypoints = rig.path->waypoints;
            rig.cart->m_Path = own;
        }
        rig.cart->m_Speed = 5.0f;
        rig.cart->m_Position = 2.0f;
        rig.cartObject->transform().SetLocalPosition({1, 2, 3});
        // Cleared after the rig is built, so the single line counted below comes from the frames.
        Log::ClearHistory();
        rig.Frames(30);
        EXPECT_EQ(rig.cart->m_Position, 2.0f) << c.name;
        EXPECT_EQ(rig.cartObject->transform().position(), Vector3(1, 2, 3)) << c.name;
        // This must stop the case on failure, because the next check reads the first entry.
        ASSERT_EQ(Log::History().size(), 1u) << c.name;
        EXPECT_NE(Log::History()[0].find(c.line), std::string::npos)
            << c.name << ": " << Log::History()[0];
    }
}

TEST(DollyCartSteadyState, FramesAllocateNothing) {
    CartRig rig(true);
    // A roll on one waypoint makes the orientation work include banking.
    rig.path->waypoints[1].roll = 20.0f;
    rig.cart->m_Speed = 7.0f;
    std::vector<DollyCart*> carts{rig.cart};
    const PositionUnits units[] = {PositionUnits::PathUnits, PositionUnits::Normalized};
    // With the rig's own cart in distance units, these two complete the three units, and between
    // them they use both update methods.
    for (int i = 0; i < 2; ++i) {
        auto* c = rig.engine.CreateObject("Cart" + std::to_string(i))->AddComponent<DollyCart>();
        c->m_Path = rig.path;
        c->m_PositionUnits = units[i];
        // Running backward from 0 makes these carts wrap: about 5 seconds at 0.3 is some 1.5
        // units, more than one whole lap in normalized units.
        c->m_Speed = -0.3f;
        c->m_UpdateMethod = i == 0 ? CartUpdateMethod::FixedUpdate : CartUpdateMethod::Update;
        carts.push_back(c);
    }
    // Allocations made on first use belong to these frames and stay out of the count.
    rig.Frames(5);
    const uint64_t before = HeapAllocationCount();
    rig.Frames(300);
    EXPECT_EQ(HeapAllocationCount(), before);
    for (DollyCart* c : carts) EXPECT_TRUE(std::isfinite(c->m_Position));
}

TEST(DollyCartScene, PreviewFlightFromTheSceneFile) {
    QuietLog quiet;
    SceneHarness h;
    ASSERT_TRUE(h.Load("path/PreviewFlight.json"));
    auto* cart = h.Find<DollyCart>("Course/PreviewPath/Cart");
    auto* path = h.Find<SplinePath>("Course/PreviewPath");
    ASSERT_NE(cart, nullptr);
    ASSERT_NE(path, nullptr);
    // The file names the path by reference; loading must turn that into a pointer to this very
    // component.
    EXPECT_EQ(cart->m_Path, path);
    EXPECT_NEAR(path->PathLength(), 40.0f, 1e-3f);

    h.Frames(60);
    EXPECT_NEAR(cart->m_Position, 8.0f, 1e-3f);
    const Transform& t = cart->transform();
    // The object started at z = 5, so 8 units of travel put it at 13, and the full 40 put it at 45
    // below.
    EXPECT_LT(Math::Distance(t.position(), {0, 10, 13}), 1e-3f);
    EXPECT_NEAR(Math::Heading(t.rotation()), 0.0f, 0.01f);
    // At 8 units a second, the 31 left to reach 39 take about 233 frames, so the limit of 400
    // leaves room.
    ASSERT_TRUE(h.RunUntil([&] { return cart->m_Position >= path->PathLength() - 1.0f; }, 400));
    // The wait ends up to one unit short, and this extra second lets the cart reach the end and be
    // clamped there.
    h.Frames(60);
    EXPECT_FLOAT_EQ(cart->m_Position, path->PathLength());
    EXPECT_LT(Math::Distance(t.position(), {0, 10, 45}), 1e-3f);

    // The ring cart runs backward in fixed steps, in normalized units, from a quarter.
    auto* ring = h.Find<DollyCart>("RingCart");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->m_PositionUnits, PositionUnits::Normalized);
    EXPECT_EQ(ring->m_UpdateMethod, CartUpdateMethod::FixedUpdate);
    // The sum uses the steps the engine really ran, in double so that the test's own rounding
    // stays small.
    const double travelled = 0.5 * static_cast<double>(h.engine().clock().fixedSteps) *
                             static_cast<double>(Time::FixedDeltaTime());
    double expected = std::fmod(0.25 - travelled, 1.0);
    // fmod keeps the sign of its first argument: 0.25 - 2 = -1.75 leaves -0.75, and adding 1 gives
    // 0.25.
    if (expected < 0.0) expected += 1.0;
    EXPECT_NEAR(ring->m_Position, expected, 1e-3);
}

TEST(DollyCartScene, BadValuesNameTheField) {
    struct Case {
        const char* name;
        const char* cart;  // the cart component's JSON
        const char* expect;
    };
    // Each message must give the file and the path to the field. The last case differs from
    // m_Speed only in one letter's case, so names must match exactly and an unknown one is an
    // error.
    const Case cases[] = {
        {"UnknownUnits", R"({"type": "DollyCart", "m_PositionUnits": "Meters"})",
         "bad.json: /objects/1/components/0/m_PositionUnits: unknown PositionUnits \"Meters\""},
        {"UnknownMethod", R"({"type": "DollyCart", "m_UpdateMethod": "LateUpdate"})",
         "bad.json: /objects/1/components/0/m_UpdateMethod: unknown CartUpdateMethod"},
        {"PathIsNotAPath", R"({"type": "DollyCart", "m_Path": {"ref": "Cart"}})",
         "bad.json: /objects/1/components/0/m_Path: \"Cart\" has no SplinePath component"},
        {"MisspelledField", R"({"type": "DollyCart", "m_speed": 3})",
         "bad.json: /objects/1/components/0/m_speed"},
    };
    for (const Case& c : cases) {
        QuietLog quiet;
        TempDir dir;
        // Route comes first in the list, so the cart is object 1 and its only component is 0, as
        // the expected paths say.
        const std::string scene =
            std::string(R"({"objects": [{"name": "Route", "components": [{"type": "SplinePath",)"
                        R"( "waypoints": [{"position": [0, 0, 0]}, {"position": [1, 0, 0]}]}]},)"
                        R"( {"name": "Cart", "components": [)") +
            c.cart + "]}]}";
        SceneHarness h;
        const auto loaded = h.Load(dir.Write("bad.json", scene).string());
        // Loading must fail before the message is worth reading, so the case stops here if it
        // succeeds.
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_NE(std::string(loaded.message()).find(c.expect), std::string::npos)
            << c.name << ": " << loaded.message();
    }
}

}  // namespace
