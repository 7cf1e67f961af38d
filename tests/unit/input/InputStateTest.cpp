// The frame's input state from injected events: axes, key edges, mouse, touches, stick.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/HeapCounter.h"
#include "platform/core/Log.h"
#include "unit/input/InputFixture.h"

namespace {

// One row of the axis table: the keys go down together, and the two floats are the exact raw
// values expected after one frame.
struct AxisCase {
    std::vector<KeyCode> held;
    float horizontal;
    float vertical;
};

std::string Names(const std::vector<KeyCode>& keys) {
    std::string s;
    for (KeyCode k : keys) s += std::to_string(static_cast<int>(k)) + " ";
    return s;
}

}  // namespace

TEST_F(InputTest, RawAxesFromArrowsAndWasdAreMinusOneZeroOrOne) {
    using K = KeyCode;
    const std::vector<AxisCase> cases = {
        {{}, 0, 0},
        {{K::RightArrow}, 1, 0},
        {{K::D}, 1, 0},
        {{K::LeftArrow}, -1, 0},
        {{K::A}, -1, 0},
        {{K::UpArrow}, 0, 1},
        {{K::W}, 0, 1},
        {{K::DownArrow}, 0, -1},
        {{K::S}, 0, -1},
        {{K::LeftArrow, K::RightArrow}, 0, 0},
        {{K::A, K::D}, 0, 0},
        // Opposite keys cancel even across the two key sets.
        {{K::LeftArrow, K::D}, 0, 0},
        {{K::W, K::DownArrow}, 0, 0},
        // Both keys of one direction are still 1, not 2.
        {{K::RightArrow, K::D}, 1, 0},
        {{K::UpArrow, K::RightArrow}, 1, 1},
        {{K::S, K::A}, -1, -1},
        {{K::Space, K::F, K::C}, 0, 0},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE("keys " + Names(c.held));
        // All of a case's keys are queued before a single Frame(), so that frame sees them
        // together. With A and D queued this way the two directions sum to 0.
        for (KeyCode k : c.held) in->PressKey(k);
        Frame();
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
        // Every case runs on the same fixture, so its keys must come up and a frame must pass
        // before the next one. A key left down would add its direction to the following cases.
        for (KeyCode k : c.held) in->ReleaseKey(k);
        Frame();
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    }
    // RightArrow stays down so that a lookup ignoring letter case would give 1. With no key held,
    // the 0 for "horizontal" would prove nothing.
    in->PressKey(K::RightArrow);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("horizontal"), 0.0f) << "axis names are exact";
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
}

TEST_F(InputTest, KeyEdgesLastExactlyOneFrame) {
    struct Expect {
        bool held, down, up;
    };
    // anyKey and anyKeyDown are compared with the values expected of Space alone, which holds only
    // while no other key or button is pressed in this test.
    auto check = [](const char* when, Expect e) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Input::GetKey(KeyCode::Space), e.held);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), e.down);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), e.up);
        EXPECT_EQ(Input::anyKey(), e.held);
        EXPECT_EQ(Input::anyKeyDown(), e.down);
    };
    Frame();
    check("before", {false, false, false});
    in->PressKey(KeyCode::Space);
    // Injected events wait in a queue and change the state only when Frame() reads them, so a
    // press is invisible until then.
    check("queued, not yet read", {false, false, false});
    Frame();
    check("pressed", {true, true, false});
    Frame();
    check("held, second frame", {true, false, false});
    // A repeated "down" from a device is not a new press.
    in->PressKey(KeyCode::Space);
    Frame(5);
    check("held, later", {true, false, false});
    in->ReleaseKey(KeyCode::Space);
    Frame();
    check("released", {false, false, true});
    Frame();
    check("after", {false, false, false});
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F));
}

TEST_F(InputTest, TapWithinOneFrameIsHeldForThatFrameAndReleasedInTheNext) {
    // The tap queues a press and a release together. The first frame applies the press and holds
    // the release back, so code that polls once a frame still sees the key held; the release shows
    // one frame later.
    in->TapKey(KeyCode::C);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
    EXPECT_TRUE(Input::GetKey(KeyCode::C));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::C));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::C));
    EXPECT_FALSE(Input::GetKey(KeyCode::C));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::C));

    // Tapped again in the frame its release shows: released and pressed in one frame.
    in->TapKey(KeyCode::C);
    Frame();
    // The first tap's held-back release and the second tap's press land in the same frame. Up,
    // down and held are therefore all true at once, a combination that code reading these edges
    // must accept.
    in->TapKey(KeyCode::C);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
    EXPECT_TRUE(Input::GetKey(KeyCode::C));
}

// Ten frames take the axis from 0 to 0.5, so at 3 units per second each frame is a step of 0.05.
// The tolerances allow for float error adding up over the steps.
TEST_F(InputTest, SmoothedAxisMovesThreeUnitsPerSecondAndSnapsWhenReversed) {
    in->PressKey(KeyCode::RightArrow);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f * kDt, 1e-5f);
    Frame(9);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
    // Thirty more steps of 0.05 would carry 0.5 to 2.0. The value stops at exactly 1, which is why
    // this check uses equality and not a tolerance.
    Frame(30);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);

    in->ReleaseKey(KeyCode::RightArrow);
    Frame(10);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f) << "falls back at the same rate";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);

    in->PressKey(KeyCode::LeftArrow);
    // The axis stands at 0.5 when the left key goes down. Easing across would give 0.45 here;
    // instead it drops to 0 first and then takes one step, giving -0.05.
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f * kDt, 1e-5f) << "reversal passes 0 at once";
}

TEST_F(InputTest, MouseButtonsAndPosition) {
    in->MoveMouse({120, 40});
    in->MouseButton(1, true);
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vector2(120, 40));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    // A mouse button can also be read as a key: button 1 and KeyCode::Mouse1 report the same
    // press.
    EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    in->MouseButton(1, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // An index whose button was never pressed reads as up and needs no range check by the caller.
    EXPECT_FALSE(Input::GetMouseButton(7));
}

// --- Touches ---------------------------------------------------------------------------

namespace {

// The part of a touch that the list checks need, copied out so that later frames cannot change it.
struct Seen {
    int finger;
    TouchPhase phase;
    Vector2 position;
};

// Keeps the index order of GetTouch, because ExpectTouches checks the order as well as the
// contents.
std::vector<Seen> Touches() {
    std::vector<Seen> out;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        out.push_back({t.fingerId, t.phase, t.position});
    }
    return out;
}

// Gives text such as "3:Began 1:Stationary ". The phase's integer value indexes kPhase, so the
// table must follow the order of the TouchPhase enumerators and grow with them. Positions are left
// out of the text.
std::string Describe(const std::vector<Seen>& seen) {
    static const char* kPhase[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string s;
    for (const Seen& t : seen)
        s += std::to_string(t.finger) + ":" + kPhase[static_cast<int>(t.phase)] + " ";
    return s;
}

// Compares the two lists as text, so a wrong count, order, finger or phase fails the check and the
// message shows both lists in full. Positions are filled with {} because Describe does not print
// them; tests check those separately. An empty list must give an empty string.
void ExpectTouches(const std::vector<std::pair<int, TouchPhase>>& expected) {
    const std::vector<Seen> seen = Touches();
    std::vector<Seen> want;
    for (const auto& [f, p] : expected) want.push_back({f, p, {}});
    EXPECT_EQ(Describe(seen), Describe(want));
}

}  // namespace

TEST_F(InputTest, TouchListKeepsTheOrderFingersWentDownAndTheirPhases) {
    using P = TouchPhase;
    // Finger 3 goes down before finger 1, so sorting by id would give a different list from
    // arrival order.
    in->TouchDown(3, {100, 100});
    Frame();
    ExpectTouches({{3, P::Began}});
    in->TouchDown(1, {500, 300});
    Frame();
    ExpectTouches({{3, P::Stationary}, {1, P::Began}});
    in->TouchMove(3, {110, 95});
    Frame();
    ExpectTouches({{3, P::Moved}, {1, P::Stationary}});
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(110, 95));
    // The delta is the new position less the one of the frame before: 110 - 100 = 10 and 95 - 100
    // = -5. It returns to 0 in the next frame without a move.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -5));
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(0, 0));
    Frame();
    ExpectTouches({{3, P::Stationary}, {1, P::Stationary}});
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    // A lower finger id going down later is still listed after the earlier fingers.
    in->TouchDown(0, {10, 10});
    // An ended touch keeps its index for one frame and is then removed, which moves the later ones
    // down: finger 1 goes from index 1 to index 0. An index is therefore no lasting identity for a
    // touch; the finger id is.
    in->TouchUp(3, {120, 90});
    Frame();
    ExpectTouches({{3, P::Ended}, {1, P::Stationary}, {0, P::Began}});
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(120, 90));
    Frame();
    ExpectTouches({{1, P::Stationary}, {0, P::Stationary}});
    in->TouchCancel(1);
    Frame();
    ExpectTouches({{1, P::Canceled}, {0, P::Stationary}});
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(500, 300)) << "a cancel keeps its place";
    Frame();
    ExpectTouches({{0, P::Stationary}});
}

// The touch counterpart of a key tap: the end waits a frame so that Began is not lost. The
// position does not wait, so the Began entry already shows the last queued place, (58, 61).
TEST_F(InputTest, TouchDownAndUpInOneFrameShowsBeganThenEnded) {
    in->TouchDown(0, {50, 60});
    in->TouchMove(0, {55, 60});
    in->TouchUp(0, {58, 61});
    Frame();
    ExpectTouches({{0, TouchPhase::Began}});
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(58, 61));
    Frame();
    ExpectTouches({{0, TouchPhase::Ended}});
    Frame();
    ExpectTouches({});
}

TEST_F(InputTest, EventsForFingersThatAreNotDownChangeNothing) {
    in->TouchMove(4, {1, 1});
    in->TouchUp(5, {1, 1});
    in->TouchCancel(6);
    Frame();
    ExpectTouches({});
}

TEST_F(InputTest, OutOfRangeTouchIndexLogsAndReadsAsCancelled) {
    Log::SetEcho(false);
    // The history is shared by the whole program, so it is cleared to make the last entry belong
    // to the GetTouch call below. With echo off the message is still recorded.
    Log::ClearHistory();
    Frame();
    const Touch t = Input::GetTouch(2);
    // Echo is restored before the checks because a failing ASSERT returns from the test at once
    // and would leave it off for later tests.
    Log::SetEcho(true);
    EXPECT_EQ(t.phase, TouchPhase::Canceled);
    ASSERT_FALSE(Log::History().empty());
    EXPECT_NE(Log::History().back().find("index 2 is out of range (0 touches"), std::string::npos)
        << Log::History().back();
}

TEST_F(InputTest, MouseActsAsTouchWithFingerMinusOne) {
    using P = TouchPhase;
    ASSERT_TRUE(Input::simulateTouchWithMouse()) << "on by default";
    in->MoveMouse({200, 150});
    in->MouseButton(0, true);
    Frame();
    ExpectTouches({{-1, P::Began}});
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 150));
    in->MoveMouse({260, 150});
    Frame();
    ExpectTouches({{-1, P::Moved}});
    // 260 - 200 = 60: the mouse's touch gets its delta from mouse movement just as a finger does.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(60, 0));
    in->MouseButton(0, false);
    Frame();
    ExpectTouches({{-1, P::Ended}});
    Frame();
    ExpectTouches({});

    // The right button is no finger.
    in->MouseButton(1, true);
    Frame();
    ExpectTouches({});
    in->MouseButton(1, false);

    // Switched off mid-press, the mouse's touch ends as cancelled; then clicks make none.
    in->MouseButton(0, true);
    Frame();
    ExpectTouches({{-1, P::Began}});
    // The button is still down here, so the touch must be closed without a release event. It shows
    // as Canceled for one frame, not as Ended.
    Input::SetSimulateTouchWithMouse(false);
    Frame();
    ExpectTouches({{-1, P::Canceled}});
    in->MouseButton(0, false);
    in->Click({10, 10});
    Frame(2);
    ExpectTouches({});
    EXPECT_FALSE(Input::simulateTouchWithMouse());
}

TEST_F(InputTest, MouseTouchOptionOffFromTheStart) {
    // A second engine is set up while the fixture's own still exists. The static Input queries
    // then answer for the engine whose input modules were added last.
    auto e = std::make_unique<Engine>();
    InputOptions o;
    o.simulateTouchWithMouse = false;
    AddInputModules(*e, o);
    InputInjector mine(*e);
    mine.Click({5, 5});
    e->Frame(kDt);
    // Shows that the click did arrive, so the zero touch count below comes from the option and not
    // from a lost event.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, LosingFocusReleasesKeysAndCancelsTouches) {
    in->PressKey(KeyCode::W);
    in->TouchDown(0, {5, 5});
    // Together with W this makes both axes nonzero before focus goes, so the zeros afterwards show
    // that keys and stick were both dropped. No release event is sent for any of them.
    in->SetStick(1, 0);
    Frame();
    in->LoseFocus();
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    ExpectTouches({{0, TouchPhase::Canceled}});
}

// --- Gamepad stick ---------------------------------------------------------------------

TEST_F(InputTest, StickFeedsTheAxesPastTheDeadZone) {
    struct Case {
        float x, y;
        float horizontal, vertical;
    };
    // The expected values follow from the stick's length: (length - 0.2) / 0.8, limited to 0..1,
    // along the stick's direction. For 0.6 that is 0.4 / 0.8 = 0.5. For (0.15, 0.15) it is 0.0121
    // / 0.8 = 0.01517, and times 0.7071 gives 0.01072 on each axis. A length of exactly 0.2 still
    // gives 0.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {0.19f, 0.0f, 0.0f, 0.0f},
        {0.0f, -0.2f, 0.0f, 0.0f},
        // The dead zone is round: 0.15 on both axes is 0.212 from the centre, just past it.
        {0.15f, 0.15f, 0.01072f, 0.01072f},
        {0.6f, 0.0f, 0.5f, 0.0f},
        {0.0f, 1.0f, 0.0f, 1.0f},
        {-1.0f, 0.0f, -1.0f, 0.0f},
        {0.0f, -0.6f, 0.0f, -0.5f},
        // Past the rim (a square stick's corner) the length stays at most 1.
        {1.0f, 1.0f, 0.70711f, 0.70711f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stick " + std::to_string(c.x) + ", " + std::to_string(c.y));
        in->SetStick(c.x, c.y);
        Frame();
        EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.horizontal, 1e-3f);
        EXPECT_NEAR(Input::GetAxisRaw("Vertical"), c.vertical, 1e-3f);
        // Only one frame has passed since SetStick; a smoothed axis could have moved by just 0.05.
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-3f) << "a stick is not smoothed";
    }
}

TEST_F(InputTest, KeysOverrideTheStickOnTheirAxis) {
    in->SetStick(1.0f, 1.0f);
    in->PressKey(KeyCode::LeftArrow);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    // The vertical value is 0.70711 and not 1, so the stick's length is limited with its x still
    // counted, and the key replaces the horizontal result only.
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), 0.70711f, 1e-3f);
}

TEST_F(InputTest, NoEngineInputReadsNeutral) {
    // The injector was built on the engine, so it goes first.
    in.reset();
    engine.reset();
    Engine bare;
    InputInjector none(bare);
    Log::SetEcho(false);
    // The bare engine has no input modules, so this event has nowhere to go and is logged instead.
    // The reads further down add no message, which keeps this one last in the history.
    none.PressKey(KeyCode::Space);
    Log::SetEcho(true);
    bare.Frame(kDt);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    ASSERT_FALSE(Log::History().empty());
    EXPECT_NE(Log::History().back().find("no input module"), std::string::npos);
}

TEST_F(InputTest, SteadyInputAllocatesNothing) {
    // Warm up: every kind of event once, so capacities are reached.
    in->TouchDown(0, {1, 1});
    in->TouchDown(1, {2, 2});
    Frame(3);
    const uint64_t before = HeapAllocationCount();
    for (int i = 0; i < 120; ++i) {
        // Tapping every frame keeps the held-back release of the previous tap in play, so the
        // release-and-press path runs through the whole measurement.
        in->TapKey(KeyCode::Space);
        // A and D swap each frame: even i presses D and releases A, odd i the reverse. The
        // horizontal axis thus reverses all the time.
        in->PressKey(i % 2 ? KeyCode::A : KeyCode::D);
        in->ReleaseKey(i % 2 ? KeyCode::D : KeyCode::A);
        in->MoveMouse({static_cast<float>(i), 3});
        in->TouchMove(0, {static_cast<float>(i), 1});
        // Finger 1 goes up at i = 0, 10, 20 and comes down again at 5, 15, 25, so the touch list
        // shrinks and grows without passing the two touches of the warm-up.
        if (i % 10 == 0) in->TouchUp(1, {2, 2});
        if (i % 10 == 5) in->TouchDown(1, {2, 2});
        in->SetStick(0.5f, 0.0f);
        Frame();
        (void)Input::GetAxis("Horizontal");
        (void)Input::GetTouch(0);
    }
    // The count must be equal, so a single allocation in any of the 120 frames fails the test.
    EXPECT_EQ(HeapAllocationCount(), before);
}
