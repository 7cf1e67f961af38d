// The football bot's brain and the player's kicks on a flat field: which ball a bot takes
// care of, when it kicks and heads, that it never kicks on its way home, that a respawned
// bot plans from where it was put, and that the player's dive and jump kick on every frame
// the ball stays in reach.

#include <gtest/gtest.h>

#include <cmath>

#include "bots/BallAi.h"
#include "bots/BallKicks.h"
#include "bots/BallPlayer.h"
#include "character/PlayerController.h"
#include "level/FootBallTouch.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneHarness.h"

namespace {

constexpr uint32_t kBallLayer = 1u << 14;

// The field after its first frame: the bot has made its home marker at the origin.
struct Field {
    SceneHarness h;
    BallAi* bot = nullptr;
    Transform* spot0 = nullptr;
    Transform* spot1 = nullptr;
    Transform* goal = nullptr;
    GameObject* ball = nullptr;
    Rigidbody* body = nullptr;
    FootBallTouch* touch = nullptr;

    Field() {
        Log::SetEcho(false);
        EXPECT_TRUE(h.Load("bots/Football.json"));
        h.Frames(1);
        bot = h.Find<BallAi>("Bot");
        spot0 = &h.Find("Spot0")->transform();
        spot1 = &h.Find("Spot1")->transform();
        goal = &h.Find("Goal")->transform();
        ball = h.Find("Ball");
        body = ball->GetComponent<Rigidbody>();
        touch = ball->GetComponent<FootBallTouch>();
    }
    ~Field() { Log::SetEcho(true); }

    // Puts the ball at `p`, still, and runs one frame with the brain off so the physics
    // world has it there before the brain looks.
    void PutBall(const Vector3& p) {
        ball->transform().SetPosition(p);
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
        bot->SetEnabled(false);
        h.Frames(1);
        bot->SetEnabled(true);
    }
    // Lets the kick of the last frame act: the brain stops, a few physics steps run.
    Vector3 VelocityAfterKick() {
        bot->SetEnabled(false);
        h.Frames(3);
        return body->velocity();
    }
};

Vector3 Along(float degrees) {
    const float r = degrees * Math::kDeg2Rad;
    return Vector3(std::sin(r), 0.0f, std::cos(r));
}

}  // namespace

TEST(BallAiZone, TheNearerBallAtAnyDistanceBallOneOnlyInsideTheZoneElseHome) {
    struct Case {
        const char* name;
        float d0, d1;
        int closeball;
    };
    // ClosestDistance is 20.
    const Case cases[] = {
        {"ball 0 nearer is chased", 5.0f, 8.0f, 0},
        {"ball 0 nearer is chased even far outside the zone", 40.0f, 45.0f, 0},
        {"ball 1 nearer and inside the zone is chased", 30.0f, 12.0f, 1},
        {"ball 1 nearer but outside the zone: home", 30.0f, 25.0f, 2},
        {"equal distances inside the zone: ball 1", 10.0f, 10.0f, 1},
        {"equal distances outside the zone: home", 25.0f, 25.0f, 2},
    };
    Field f;
    ASSERT_NE(f.bot, nullptr);
    ASSERT_EQ(f.bot->ball.size(), 3u);
    ASSERT_NE(f.bot->ball[2], nullptr) << "the bot makes its home marker at start";
    EXPECT_LT(Math::Distance(f.bot->ball[2]->position(), Vector3(0.0f)), 1e-3f);
    f.bot->SetBall(0, f.spot0);
    f.bot->SetBall(1, f.spot1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opposite sides of home, so only the distances matter.
        f.spot0->SetPosition(Vector3(c.d0, 0.0f, 0.0f));
        f.spot1->SetPosition(Vector3(-c.d1, 0.0f, 0.0f));
        f.bot->Getball();
        EXPECT_EQ(f.bot->closeball, c.closeball);
    }
}

TEST(BallAiKick, AFootKickOnlyWhileFacingTheGoalWithinTheAngle) {
    struct Case {
        const char* name;
        float offLine;
        bool kicks;
    };
    const Case cases[] = {
        {"15 degrees off the ball-to-goal line: no kick", 15.0f, false},
        {"5 degrees off: kicked along the facing, and the bot dives", 5.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field f;
        EXPECT_FLOAT_EQ(f.bot->angle, 10.0f);
        EXPECT_FLOAT_EQ(f.bot->Force, 500.0f);
        // The bot stands at home facing +z; the ball lies just ahead, the goal 20 units
        // beyond it, `offLine` degrees to the side.
        const Vector3 ballAt(0.0f, 0.7f, 1.3f);
        f.PutBall(ballAt);
        f.goal->SetPosition(ballAt + 20.0f * Along(c.offLine));
        f.bot->SetBall(0, &f.ball->transform());
        f.bot->SetBall(1, f.spot1);
        ASSERT_NE(BallKicks::FootProbe(f.bot->transform(), f.bot->dis, kBallLayer), nullptr)
            << "the ball lies in the foot probe's reach";
        f.h.Frames(1);
        EXPECT_EQ(f.bot->closeball, 0);
        EXPECT_EQ(f.touch->kicks, c.kicks ? 1 : 0);
        EXPECT_EQ(f.bot->dive, c.kicks);
        const Vector3 v = f.VelocityAfterKick();
        if (c.kicks) {
            // 500 N over one 0.02 s step on a 1.5 kg ball: 6.7 m/s, along +z.
            EXPECT_NEAR(v.z, 500.0f * Time::FixedDeltaTime() / f.body->mass, 0.8f);
            EXPECT_LT(Math::Angle(Vector3(v.x, 0.0f, v.z), Math::kForward), 3.0f);
        } else {
            EXPECT_LT(Math::Magnitude(Vector3(v.x, 0.0f, v.z)), 0.5f);
        }
    }
}

TEST(BallAiKick, ABotGoingHomeNeverKicksABallInFrontOfIt) {
    Field f;
    // The bot stands 20 units from home; ball 1 lies right in front of it (just outside the
    // zone around home), ball 0 farther still, and the goal straight ahead.
    f.bot->transform().SetPosition(Vector3(20.0f, 0.0f, 0.0f));
    f.bot->Reset(0);
    const Vector3 ballAt(20.0f, 0.7f, 1.3f);
    f.PutBall(ballAt);
    f.goal->SetPosition(Vector3(20.0f, 0.7f, 30.0f));
    f.spot0->SetPosition(Vector3(-30.0f, 0.0f, 0.0f));
    f.bot->SetBall(0, f.spot0);
    f.bot->SetBall(1, &f.ball->transform());
    ASSERT_NE(BallKicks::FootProbe(f.bot->transform(), f.bot->dis, kBallLayer), nullptr);
    for (int frame = 0; frame < 5; ++frame) {
        f.h.Frames(1);
        EXPECT_EQ(f.bot->closeball, 2);
        EXPECT_FALSE(f.bot->dive);
        EXPECT_FALSE(f.bot->jump);
    }
    EXPECT_EQ(f.touch->kicks, 0);
}

TEST(BallAiKick, ABotAtItsDestinationHeadsABallOnItsHeadForwardAndJumps) {
    Field f;
    // Behind a ball on its head lies a unit back; with this stopping distance the bot has
    // arrived there.
    f.bot->agent->stoppingDistance = 1.5f;
    f.PutBall(Vector3(0.0f, 2.35f, 0.0f));
    f.goal->SetPosition(Vector3(0.0f, 0.7f, 30.0f));
    f.bot->SetBall(0, &f.ball->transform());
    f.bot->SetBall(1, f.spot1);
    ASSERT_NE(BallKicks::HeadProbe(f.bot->transform(), f.bot->dis, kBallLayer), nullptr);
    f.h.Frames(1);
    EXPECT_EQ(f.touch->kicks, 1);
    EXPECT_TRUE(f.bot->jump);
    EXPECT_FALSE(f.bot->dive);
    const Vector3 v = f.VelocityAfterKick();
    // Up + forward * 250: almost all forward.
    EXPECT_GT(v.z, 2.0f);
}

TEST(BallAiGoneBall, WithBallZeroGoneTheBotStandsIdleAndNothingFails) {
    Field f;
    f.PutBall(Vector3(0.0f, 0.7f, 6.0f));
    f.bot->SetBall(0, &f.ball->transform());
    f.bot->SetBall(1, f.spot1);
    f.h.Seconds(0.5f);
    ASSERT_GT(Math::Magnitude(f.bot->moveDirection()), 0.5f) << "it runs for the ball";
    Destroy(f.ball);
    f.h.Frames(2);
    EXPECT_EQ(f.bot->ball[0], nullptr) << "the brain forgot the ball that went";
    EXPECT_EQ(f.bot->ball[1], f.spot1);
    f.h.Seconds(0.5f);
    EXPECT_EQ(f.bot->moveDirection(), Vector3(0.0f));
    EXPECT_FALSE(f.bot->dive);
}

TEST(BallAiReset, ARespawnedBotPlansFromTheRespawnSpot) {
    Field f;
    f.bot->SetBall(0, &f.ball->transform());
    f.bot->SetBall(1, f.spot1);
    f.h.Frames(10);
    // Put back elsewhere as the respawn volume does: moved, then told "Reset".
    const Vector3 spot(12.0f, 0.0f, -9.0f);
    f.bot->transform().SetPosition(spot);
    f.bot->gameObject().SendMessage("Reset", MethodArg(0));
    EXPECT_TRUE(f.bot->agent->enabled());
    EXPECT_LT(Math::Distance(f.bot->agent->nextPosition(), spot), 0.3f);
    f.h.Frames(1);
    ASSERT_GE(f.bot->agent->corners().size(), 1u);
    EXPECT_LT(Math::Distance(f.bot->agent->corners()[0], f.bot->transform().position()), 0.5f)
        << "the path starts where the bot stands";
}

TEST(BallPlayerKicks, EveryFrameOfADiveOrJumpWithTheBallInReach) {
    struct Case {
        const char* name;
        bool dive;
        Vector3 ballOffset;
    };
    const Case cases[] = {
        {"a dive into a ball ahead kicks it every frame it stays in reach", true,
         Vector3(0.0f, 0.7f, 1.3f)},
        {"a jump under a ball heads it", false, Vector3(0.0f, 2.5f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field f;
        PlayerController* pc = f.h.Find<PlayerController>("Player");
        BallPlayer* kicker = f.h.Find<BallPlayer>("Player");
        ASSERT_TRUE(pc && kicker);
        f.bot->SetEnabled(false);
        // Settled on the ground, the dive's cool-down over.
        f.h.Seconds(1.0f);
        ASSERT_TRUE(pc->IsGrounded);
        f.PutBall(pc->transform().position() + c.ballOffset);
        if (c.dive)
            pc->DiveInput = true;
        else
            pc->JumpInput = true;
        int actionFrames = 0, kicks = 0;
        for (int frame = 0; frame < 60; ++frame) {
            const int before = f.touch->kicks;
            f.h.Frames(1);
            if (!c.dive) pc->JumpInput = false;
            const bool acting = c.dive ? pc->InDive : pc->InJump;
            const Transform& t = pc->transform();
            const bool inReach =
                (c.dive ? BallKicks::FootProbe(t, kicker->dis, kBallLayer)
                        : BallKicks::HeadProbe(t, kicker->dis, kBallLayer)) != nullptr;
            actionFrames += acting ? 1 : 0;
            kicks += f.touch->kicks - before;
            EXPECT_EQ(f.touch->kicks - before, acting && inReach ? 1 : 0) << "frame " << frame;
        }
        EXPECT_GE(actionFrames, 3);
        EXPECT_GE(kicks, c.dive ? 2 : 1);
    }
}
