// Turning obstacles: spinners (Rotater), swinging arms (LimtedRotater), the roll-out spinner
// (RollOutRotater) and the jump club's cue (JumpClubTrigger). They turn only while play is
// under way and keep their last angle after it; the chosen axis starts from 0; speeds ramp
// within their limits; angles keep their sign when wrapped; arms pause at their ends; the cue
// slides out with the club's speed and pulses a bot's jump once per entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bots/JumpClubAi.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "mechanics/JumpClubTrigger.h"
#include "mechanics/LimtedRotater.h"
#include "mechanics/RollOutRotater.h"
#include "mechanics/Rotater.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeapCounter.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneHarness.h"

namespace {

constexpr float kFrame = SceneHarness::kFrameSeconds;

struct Turners {
    SceneHarness h;
    GameManager* level = nullptr;
    explicit Turners(const char* scene = "mechanics/Rotaters.json") {
        Log::ClearHistory();
        EXPECT_TRUE(h.Load(scene));
        level = h.Find<GameManager>("Level");
        EXPECT_NE(level, nullptr);
    }
    void Play(bool on) { level->GameStart = on; }
    // The level is decided: the manager sets GameOver and clears GameStart.
    void End() {
        level->GameOver = true;
        level->GameStart = false;
    }
    const Transform& At(const char* path) const { return h.Find(path)->transform(); }
};

// Degrees between two rotations.
float Apart(const Quaternion& a, const Quaternion& b) {
    return Math::Angle(a, b);
}

bool Logged(const std::string& what) {
    for (const std::string& line : Log::History())
        if (line.find(what) != std::string::npos) return true;
    return false;
}

TEST(Turning, TheRemainderOfAnAngleKeepsItsSign) {
    struct Case {
        float in, out;
    };
    for (const Case c : {Case{370, 10}, Case{-370, -10}, Case{-10, -10}, Case{359, 359},
                         Case{720, 0}, Case{-725, -5}, Case{0, 0}}) {
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(Turning::Remainder360(c.in), c.out);
    }
}

const char* const kTurners[] = {"Spin",  "Snap",  "Clamp",  "Inverse",   "Ramp",
                                "Brake", "Swing", "Twitch", "SwingDown", "Roll"};

TEST(Turning, NothingTurnsBeforePlayAndEveryTurnerKeepsItsLastAngleOnceTheLevelIsDecided) {
    Turners s;
    std::vector<Quaternion> start;
    for (const char* name : kTurners) start.push_back(s.At(name).rotation());
    // Preview and countdown.
    s.h.Seconds(2.0f);
    for (size_t i = 0; i < std::size(kTurners); ++i)
        EXPECT_EQ(s.At(kTurners[i]).rotation(), start[i]) << kTurners[i];

    s.Play(true);
    s.h.Seconds(1.5f);
    std::vector<Quaternion> last;
    for (size_t i = 0; i < std::size(kTurners); ++i) {
        last.push_back(s.At(kTurners[i]).rotation());
        // Every one of them moved in play (the swinging arm started from -45 and the twitching
        // one left 0 in the first frame).
        EXPECT_GT(Apart(last.back(), start[i]), 0.1f) << kTurners[i];
    }
    s.End();
    s.h.Seconds(2.0f);
    for (size_t i = 0; i < std::size(kTurners); ++i)
        EXPECT_EQ(s.At(kTurners[i]).rotation(), last[i]) << kTurners[i];
}

TEST(Turning, TheRollOutSpinnerStopsInTheFrameTheLevelIsDecidedWhileASpinnerGoesOnUntilPlayEnds) {
    Turners s;
    s.Play(true);
    s.h.Seconds(1.0f);
    // GameOver is set; the manager clears GameStart only in its next frame.
    s.level->GameOver = true;
    const Quaternion roll = s.At("Roll").rotation();
    const Quaternion spin = s.At("Spin").rotation();
    s.h.Frames(1);
    EXPECT_EQ(s.At("Roll").rotation(), roll);
    EXPECT_GT(Apart(s.At("Spin").rotation(), spin), 0.1f);
}

TEST(Rotater, OnYFromNinetyItSnapsToZeroInTheFirstFrameOfPlayKeepingXAndZ) {
    Turners s;
    auto* snap = s.h.Find<Rotater>("Snap");
    ASSERT_NE(snap, nullptr);
    s.h.Frames(2);
    EXPECT_NEAR(snap->rot.y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(snap->rotateDegree, 0.0f);
    s.Play(true);
    s.h.Frames(1);
    const float step = 10.0f * kFrame;
    EXPECT_NEAR(snap->rotateDegree, step, 1e-5f);
    EXPECT_LT(Apart(s.At("Snap").rotation(), Math::Euler(20.0f, step, 30.0f)), 1e-2f);
    s.h.Seconds(1.0f);
    const Vector3 e = s.At("Snap").eulerAngles();
    EXPECT_NEAR(e.x, 20.0f, 1e-2f);
    EXPECT_NEAR(e.z, 30.0f, 1e-2f);
    EXPECT_NEAR(e.y, snap->rotateDegree, 1e-2f);
}

struct SpeedCase {
    const char* name;
    // StartSpeed after one frame, after one second and after three seconds of play.
    float firstFrame, oneSecond, threeSeconds;
};

class RotaterSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(RotaterSpeed, RampsByItsIncrementWithinItsLimits) {
    const SpeedCase& c = GetParam();
    Turners s;
    auto* r = s.h.Find<Rotater>(c.name);
    ASSERT_NE(r, nullptr);
    s.Play(true);
    s.h.Frames(1);
    EXPECT_NEAR(r->StartSpeed, c.firstFrame, 1e-4f);
    s.h.Frames(59);
    EXPECT_NEAR(r->StartSpeed, c.oneSecond, 1e-3f);
    s.h.Frames(120);
    EXPECT_NEAR(r->StartSpeed, c.threeSeconds, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Rotater, RotaterSpeed,
    ::testing::Values(
        // StartSpeed 20 above the default upper limit 10: clamped in the first frame.
        SpeedCase{"Clamp", 10, 10, 10},
        // 0 up by 5 per second, up to 10.
        SpeedCase{"Ramp", 5 * kFrame, 5, 10},
        // 10 down by 4 per second, down to 2.
        SpeedCase{"Brake", 10 - 4 * kFrame, 6, 2}),
    [](const ::testing::TestParamInfo<SpeedCase>& p) { return std::string(p.param.name); });

TEST(Rotater, StartingAtTwentyWithTheDefaultLimitsItTurnsTenDegreesASecondFromTheFirstFrame) {
    Turners s;
    auto* r = s.h.Find<Rotater>("Clamp");
    ASSERT_NE(r, nullptr);
    s.Play(true);
    s.h.Frames(1);
    EXPECT_NEAR(r->rotateDegree, 10.0f * kFrame, 1e-5f);
    s.h.Frames(59);
    EXPECT_NEAR(r->rotateDegree, 10.0f, 1e-3f);
    // On x: the object's pitch follows.
    EXPECT_LT(Apart(s.At("Clamp").rotation(), Math::Euler(10.0f, 0.0f, 0.0f)), 1e-2f);
}

TEST(Rotater, InverseRunsThroughNegativeAnglesTowardMinus360AndWrapsBackNearZero) {
    Turners s;
    auto* r = s.h.Find<Rotater>("Inverse");
    ASSERT_NE(r, nullptr);
    s.Play(true);
    // 180 degrees a second: three degrees a frame, a turn every two seconds.
    float lowest = 0.0f, previous = 0.0f;
    int wraps = 0;
    for (int f = 0; f < 300; ++f) {
        s.h.Frames(1);
        const float a = r->rotateDegree;
        ASSERT_LE(a, 0.0f) << "frame " << f;
        ASSERT_GT(a, -360.0f) << "frame " << f;
        if (a > previous + 1.0f) {
            ++wraps;
            EXPECT_LT(previous, -354.0f);
            EXPECT_GT(a, -6.0f);
        } else if (f > 0) {
            EXPECT_NEAR(a, previous - 3.0f, 1e-3f);
        }
        lowest = std::min(lowest, a);
        previous = a;
    }
    EXPECT_LT(lowest, -356.0f);
    EXPECT_EQ(wraps, 2);
    // The roll of the object is the running angle.
    EXPECT_LT(Apart(s.At("Inverse").rotation(), Math::Euler(0.0f, 0.0f, r->rotateDegree)), 1e-2f);
}

// One pause of a swinging arm: the frame (from the start of play) it began and the angle it
// holds.
struct Pause {
    int frame;
    float angle;
};

std::vector<Pause> Pauses(SceneHarness& h, const LimtedRotater& arm, float seconds) {
    std::vector<Pause> out;
    bool waiting = arm.iswaiting;
    for (int f = 1; f <= static_cast<int>(seconds / kFrame); ++f) {
        h.Frames(1);
        if (arm.iswaiting && !waiting) out.push_back({f, arm.rotateDegree});
        waiting = arm.iswaiting;
    }
    return out;
}

TEST(LimtedRotater, SwingsBetweenItsEndsPausingTwoSecondsAtEachAPeriodOfAboutSixSeconds) {
    Turners s;
    auto* arm = s.h.Find<LimtedRotater>("Swing");
    ASSERT_NE(arm, nullptr);
    s.h.Frames(1);
    // initialPos: the swing starts at min, before play.
    EXPECT_FLOAT_EQ(arm->rotateDegree, -45.0f);
    s.Play(true);
    const std::vector<Pause> p = Pauses(s.h, *arm, 13.0f);
    ASSERT_GE(p.size(), 4u);
    const float step = 90.0f * kFrame;
    // Up to 45 (at most one step past it) in about a second.
    EXPECT_GE(p[0].angle, 45.0f);
    EXPECT_LE(p[0].angle, 45.0f + step + 1e-3f);
    EXPECT_NEAR(p[0].frame * kFrame, 1.0f, 2 * kFrame);
    // Down to -45 after two seconds of pause and about a second of travel.
    EXPECT_LE(p[1].angle, -45.0f);
    EXPECT_GE(p[1].angle, -45.0f - step - 1e-3f);
    EXPECT_NEAR((p[1].frame - p[0].frame) * kFrame, 3.0f, 3 * kFrame);
    EXPECT_NEAR((p[2].frame - p[0].frame) * kFrame, 6.0f, 4 * kFrame);
    EXPECT_NEAR((p[3].frame - p[1].frame) * kFrame, 6.0f, 4 * kFrame);
    // The roll of the object follows the arm.
    EXPECT_LT(Apart(s.At("Swing").rotation(), Math::Euler(0.0f, 0.0f, arm->rotateDegree)), 1e-2f);
}

TEST(LimtedRotater, StaysPutThroughItsPauseAndSwingsBackTheFrameAfterItEnds) {
    Turners s;
    auto* arm = s.h.Find<LimtedRotater>("Swing");
    ASSERT_NE(arm, nullptr);
    s.Play(true);
    ASSERT_TRUE(s.h.RunUntil([&] { return arm->iswaiting; }, 120));
    const float held = arm->rotateDegree;
    EXPECT_TRUE(arm->Inverse);
    // The pause runs out in the frame its time reaches zero: about 2 s of frames.
    int frames = 0;
    while (arm->iswaiting && frames < 200) {
        s.h.Frames(1);
        ++frames;
        if (arm->iswaiting) {
            ASSERT_FLOAT_EQ(arm->rotateDegree, held);
        }
    }
    EXPECT_NEAR(frames * kFrame, 2.0f, 2 * kFrame);
    // That frame the arm still stood; the next one it moves down by a step.
    EXPECT_FLOAT_EQ(arm->rotateDegree, held);
    s.h.Frames(1);
    EXPECT_NEAR(arm->rotateDegree, held - 90.0f * kFrame, 1e-3f);
}

TEST(LimtedRotater, WithBothEndsAtZeroItTwitchesAboutZeroPausingTwoSecondsAtATime) {
    Turners s;
    auto* arm = s.h.Find<LimtedRotater>("Twitch");
    ASSERT_NE(arm, nullptr);
    s.Play(true);
    s.h.Frames(1);
    const float step = 10.0f * kFrame;
    // One step up past max 0, and a pause there, turned toward min.
    EXPECT_NEAR(arm->rotateDegree, step, 1e-5f);
    EXPECT_TRUE(arm->iswaiting);
    EXPECT_TRUE(arm->Inverse);
    // From then on it turns every two seconds, never leaving [0, one step]: a step back to 0
    // and a pause; at 0 both ends hold, so each pause that ends there starts the next one in
    // the same frame, turned the other way.
    std::vector<int> turns{0};
    bool inverse = arm->Inverse;
    for (int f = 1; f <= static_cast<int>(9.0f / kFrame); ++f) {
        s.h.Frames(1);
        ASSERT_GE(arm->rotateDegree, 0.0f) << "frame " << f;
        ASSERT_LE(arm->rotateDegree, step + 1e-5f) << "frame " << f;
        if (arm->Inverse != inverse) turns.push_back(f);
        inverse = arm->Inverse;
    }
    ASSERT_GE(turns.size(), 4u);
    for (size_t i = 1; i < turns.size(); ++i) {
        SCOPED_TRACE(i);
        const float gap = (turns[i] - turns[i - 1]) * kFrame;
        EXPECT_GE(gap, 2.0f - 0.5f * kFrame);
        EXPECT_LE(gap, 2.0f + 2.5f * kFrame);
    }
}

TEST(LimtedRotater, StartingInverseItSwingsDownFirst) {
    Turners s;
    auto* arm = s.h.Find<LimtedRotater>("SwingDown");
    ASSERT_NE(arm, nullptr);
    s.Play(true);
    const std::vector<Pause> p = Pauses(s.h, *arm, 2.0f);
    ASSERT_GE(p.size(), 1u);
    // 0 down to -30 at 60 degrees a second.
    EXPECT_LE(p[0].angle, -30.0f);
    EXPECT_NEAR(p[0].frame * kFrame, 0.5f, 2 * kFrame);
    EXPECT_FALSE(arm->Inverse);
}

TEST(RollOutRotater, SpinsOnFromWhereItStandsFasterAndFaster) {
    Turners s;
    auto* roll = s.h.Find<RollOutRotater>("Roll");
    ASSERT_NE(roll, nullptr);
    s.h.Frames(1);
    EXPECT_NEAR(roll->rotateDegree, 30.0f, 1e-3f);
    s.Play(true);
    const int playFrom = s.h.frames();
    s.h.Frames(1);
    // The speed grows first and the step uses it.
    EXPECT_NEAR(roll->StartSpeed, 5.0f * kFrame, 1e-5f);
    EXPECT_NEAR(roll->rotateDegree, 30.0f + 5.0f * kFrame * kFrame, 1e-4f);
    s.h.Seconds(10.0f);
    // 5 degrees a second more every second, without limit: 50 after ten seconds.
    EXPECT_NEAR(roll->StartSpeed, 5.0f * (s.h.frames() - playFrom) * kFrame, 0.01f);
    EXPECT_GE(roll->StartSpeed, 50.0f);
    EXPECT_LT(Apart(s.At("Roll").rotation(), Math::Euler(0.0f, roll->rotateDegree, 0.0f)), 1e-2f);
}

TEST(Rotater, RigidPushesItsBodyByTorqueInsteadOfPlacingIt) {
    Turners s;
    auto* r = s.h.Find<Rotater>("RigidSpin");
    auto* body = s.h.Find<Rigidbody>("RigidSpin");
    ASSERT_NE(r, nullptr);
    ASSERT_NE(body, nullptr);
    r->StartSpeed = 30.0f;
    r->Max_speed = 30.0f;
    s.h.Seconds(0.5f);
    EXPECT_EQ(body->angularVelocity(), Vector3(0.0f));
    s.Play(true);
    s.h.Seconds(1.0f);
    // Torque (angle, 0, 0) about the body's own x: it spins up about x, on its own.
    const Vector3 w = body->angularVelocity();
    EXPECT_GT(w.x, 1.0f);
    EXPECT_NEAR(w.y, 0.0f, 1e-3f);
    EXPECT_NEAR(w.z, 0.0f, 1e-3f);
    // Pushed, not placed: the body is well past the 30 degrees the angle reached.
    EXPECT_GT(Apart(s.At("RigidSpin").rotation(), Math::Euler(r->currentEular)), 5.0f);
}

TEST(Turning, ARigidTurnerWithoutABodySaysSoAndStandsStill) {
    Turners s;
    const Quaternion rotater = s.At("RigidNoBody").rotation();
    const Quaternion arm = s.At("SwingNoBody").rotation();
    s.h.Frames(1);
    EXPECT_TRUE(Logged("RigidNoBody: Rotater is rigid but has no Rigidbody"));
    EXPECT_TRUE(Logged("SwingNoBody: LimtedRotater is rigid but has no Rigidbody"));
    s.Play(true);
    s.h.Seconds(1.0f);
    EXPECT_EQ(s.At("RigidNoBody").rotation(), rotater);
    EXPECT_EQ(s.At("SwingNoBody").rotation(), arm);
}

TEST(Turning, SpinnersArmsAndTheRollOutSpinnerTurnWithoutTouchingTheHeap) {
    Turners s;
    s.Play(true);
    s.h.Seconds(3.0f);
    const uint64_t before = HeapAllocationCount();
    s.h.Seconds(10.0f);
    EXPECT_EQ(HeapAllocationCount(), before);
}

// --- The jump club's cue ----------------------------------------------------------------

struct CueCase {
    float speed, divider, x;
};

class CueOffset : public ::testing::TestWithParam<CueCase> {};

TEST_P(CueOffset, SitsOutAlongItsParentsXByTheSpinnersSpeedWhateverTheLevelState) {
    const CueCase& c = GetParam();
    Turners s("mechanics/JumpClub.json");
    auto* spinner = s.h.Find<RollOutRotater>("Club");
    auto* cue = s.h.Find<JumpClubTrigger>("Club/Cue");
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(cue, nullptr);
    spinner->StartSpeed = c.speed;
    cue->speedDivider = c.divider;
    // No play: the spinner stands, but the cue follows its speed.
    s.h.Frames(1);
    const Vector3 p = cue->transform().localPosition();
    EXPECT_NEAR(p.x, c.x, 1e-5f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 6.0f);
}

INSTANTIATE_TEST_SUITE_P(JumpClubTrigger, CueOffset,
                         ::testing::Values(CueCase{0, 16.5f, 0}, CueCase{33, 16.5f, 3},
                                           CueCase{11, 16.5f, 1}, CueCase{10, 3, 5}));

struct Club : Turners {
    JumpClubAi* bot = nullptr;
    PlayerController* player = nullptr;
    Club() : Turners("mechanics/JumpClub.json") {
        Log::SetEcho(false);
        bot = h.Find<JumpClubAi>("Bot");
        player = h.Find<PlayerController>("Player");
        EXPECT_NE(bot, nullptr);
        EXPECT_NE(player, nullptr);
        h.Frames(2);
        // Both stand where they are put: the bot steers nowhere.
        bot->controller()->CanInput = false;
        player->CanInput = false;
    }
    ~Club() { Log::SetEcho(true); }
    // Into the cue volume (it stands at (0, 1, 6) with the club at rest).
    static void Into(PlayerController& pc) { pc.transform().SetPosition(Vector3(0, 0, 6)); }
    static void Away(PlayerController& pc) { pc.transform().SetPosition(Vector3(0, 0, 20)); }
};

TEST(JumpClubTrigger, ABotEnteringTheCueJumpsOnceForAFifthOfASecond) {
    Club c;
    ASSERT_NE(c.bot->controller(), nullptr);
    Club::Into(*c.bot->controller());
    // Frames with the jump request on, counted in runs.
    int on = 0, runs = 0;
    bool was = false;
    for (int f = 0; f < 90; ++f) {
        c.h.Frames(1);
        if (c.bot->jump) ++on;
        if (c.bot->jump && !was) ++runs;
        was = c.bot->jump;
    }
    // Staying in the volume cues nothing more.
    EXPECT_EQ(runs, 1);
    EXPECT_NEAR(on * kFrame, 0.2f, 1.5f * kFrame);
}

TEST(JumpClubTrigger, TwoEntriesInQuickSuccessionEndWhenTheFirstPulseEnds) {
    Club c;
    PlayerController& pc = *c.bot->controller();
    Club::Into(pc);
    ASSERT_TRUE(c.h.RunUntil([&] { return c.bot->jump; }, 10));
    const int first = c.h.frames();
    c.h.Seconds(0.05f);
    Club::Away(pc);
    c.h.Seconds(0.05f);
    Club::Into(pc);
    ASSERT_TRUE(c.h.RunUntil([&] { return !c.bot->jump; }, 30));
    // Cleared by the first pulse, 0.2 s after the first entry, though the second runs on.
    EXPECT_NEAR((c.h.frames() - first) * kFrame, 0.2f, 1.5f * kFrame);
    c.h.Seconds(0.3f);
    EXPECT_FALSE(c.bot->jump);
}

TEST(JumpClubTrigger, TheTemplateClubsCueRidesOnItsBodyAndCuesABot) {
    Club c;
    auto* club = c.h.Find<RollOutRotater>("TemplateClub");
    auto* cue = c.h.Find<JumpClubTrigger>("TemplateClub/Cue");
    ASSERT_NE(club, nullptr);
    ASSERT_NE(cue, nullptr);
    // Beside the bar, inside the cue's box (its centre 0.9 ahead of the bar).
    c.bot->controller()->transform().SetPosition(Vector3(0.9f, 0.0f, -14.0f));
    ASSERT_TRUE(c.h.RunUntil([&] { return c.bot->jump; }, 10));
    ASSERT_TRUE(c.h.RunUntil([&] { return !c.bot->jump; }, 20));
    // Faster, the cue slides ahead along the club's x: 3 units at 33 degrees a second.
    club->StartSpeed = 33.0f;
    c.h.Frames(1);
    EXPECT_NEAR(cue->transform().localPosition().x, 3.0f, 1e-5f);
}

TEST(JumpClubTrigger, ThePlayerEnteringTheCueIsNotCued) {
    Club c;
    Club::Into(*c.player);
    c.h.Seconds(0.5f);
    EXPECT_FALSE(c.player->JumpInput);
    EXPECT_NE(c.player->m_state, PlayerState::Jumping);
    // The bot, far away, was not cued either.
    EXPECT_FALSE(c.bot->jump);
}

}  // namespace
