/*
 * Loads the Race.json scene and checks what its finish, elimination and respawn volumes do to the
 * characters or the ball that enter them. The finish and pit tests move characters in with
 * Rig::Into, then read the outcome from the game manager's reach and GameOver and from the result
 * windows. The respawn tests start a body below the floor with a falling velocity, step the scene
 * and compare the result with the Spawn transform. Character tests run UntilPlay before entering a
 * volume. ResetProbe is added to a bot to record the checkpoint call and the position at that
 * moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelRig.h"
#include "level/DeathTrigger.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Text.h"

using levelrig::Rig;

// Stands in for a bot's route logic: notes each "Reset" and where its character stood then.
class ResetProbe : public Component {
public:
    std::vector<int> checkpoints;
    std::vector<Vector3> positions;
    // The position is read inside the call, so a Reset sent before the move would record a spot
    // near y -11.5 instead of one beside the spawn.
    void Reset(int i) {
        checkpoints.push_back(i);
        positions.push_back(transform().position());
    }
};

WOBBLE_COMPONENT(ResetProbe) {
    WOBBLE_METHOD(Reset);
}

namespace {

Transform& Spawn(const Rig& r) {
    return r.Obj("Spawn")->transform();
}

// Drops a character into the respawn volume below the floor, moving fast.
void Drop(Rig& r, const std::string& who) {
    GameObject* go = r.Obj(who);
    go->transform().SetPosition({3.0f, -11.5f, 3.0f});
    // Speed is given on all three axes, so an at-rest check after the respawn fails if even one
    // component is kept.
    go->GetComponent<Rigidbody>()->SetVelocity({4.0f, -20.0f, 1.0f});
}

}  // namespace

TEST(WinTrigger, CountsABotThenThePlayerAndThePlayerWins) {
    Rig r;
    ASSERT_TRUE(r.Load("Race.json"));
    ASSERT_TRUE(r.UntilPlay());
    r.Into("Bot2", "Finish");
    r.h.Frames(2);
    EXPECT_EQ(r.gm()->reach, 1);
    // A bot's arrival raises reach but must leave the race open; only the player's arrival below
    // ends it.
    EXPECT_FALSE(r.gm()->GameOver);
    r.Into("Player", "Finish");
    r.h.Frames(2);
    EXPECT_EQ(r.gm()->reach, 2);
    EXPECT_TRUE(r.gm()->GameOver);
    EXPECT_TRUE(r.Obj("WinWindow")->activeSelf());
    EXPECT_FALSE(r.Obj("Player")->activeSelf());
}

TEST(ElimintedTrigger, RemovesABotUncountedAndThePlayerLoses) {
    Rig r;
    ASSERT_TRUE(r.Load("Race.json"));
    ASSERT_TRUE(r.UntilPlay());
    r.Into("Bot3", "Pit");
    r.h.Frames(2);
    EXPECT_FALSE(r.Obj("Bot3")->activeSelf());
    // The bot is deactivated here just as a finisher could be, so reach and the counter text are
    // what tell elimination from finishing.
    EXPECT_EQ(r.gm()->reach, 0);
    EXPECT_EQ(r.Obj("CounterWindow/Count")->GetComponent<Text>()->text, "0/3");
    EXPECT_FALSE(r.gm()->GameOver);
    r.Into("Player", "Pit");
    r.h.Frames(2);
    EXPECT_TRUE(r.gm()->GameOver);
    EXPECT_TRUE(r.Obj("LoseWindow")->activeSelf());
    EXPECT_TRUE(r.Obj("Player")->activeSelf()) << "a lost player is not taken out";
}

TEST(DeathTrigger, PutsThePlayerBackBesideTheSpawnFacingItsWayAtRest) {
    // Several seeds give the random scatter different draws, so the one-unit limit is not judged
    // on a single offset.
    for (uint64_t seed : {1u, 7u, 21u, 99u}) {
        Rig r;
        r.h.engine().rng().Seed(seed);
        ASSERT_TRUE(r.Load("Race.json"));
        ASSERT_TRUE(r.UntilPlay());
        // A limb body under the character, as a ragdoll has them.
        GameObject* player = r.Obj("Player");
        GameObject* limb = r.h.engine().CreateObject("Limb", player);
        limb->SetLayer(r.h.engine().layers().NameToLayer("Ragdoll"));
        limb->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        auto* limbBody = limb->AddComponent<Rigidbody>();
        limb->AddComponent<SphereCollider>()->radius = 0.2f;
        r.h.Frames(1);
        // The limb gets a speed of its own, about 15.3, because stopping only the character's main
        // body would leave the limb flying and fail the 0.25 limit below.
        limbBody->SetVelocity({0.0f, -15.0f, 3.0f});
        Drop(r, "Player");
        // Taken before the frame because the respawn also turns the character; the scatter is
        // measured against the right it had on entering.
        const Vector3 right = player->transform().right();
        r.h.engine().Frame(SceneHarness::kFrameSeconds);
        auto* pc = player->GetComponent<PlayerController>();
        const Vector3 offset = player->transform().position() - Spawn(r).position();
        // The scatter runs along the character's own right, at most one unit.
        EXPECT_LE(glm::length(offset), 1.0f + 1e-3f) << "seed " << seed;
        // Subtracting the part of the offset along right leaves the sideways error. With right (1,
        // 0, 0), an offset of (0.6, 0, 0) leaves 0, while (0.6, 0, 0.3) leaves 0.3 and fails.
        EXPECT_NEAR(glm::length(offset - glm::dot(offset, right) * right), 0.0f, 0.05f);
        EXPECT_FLOAT_EQ(pc->currentYRotation, 90.0f);
        // Not exactly zero: one 0.02 s physics step of gravity can add about 9.81 x 0.02 = 0.2.
        EXPECT_NEAR(glm::length(player->GetComponent<Rigidbody>()->velocity()), 0.0f, 0.25f);
        EXPECT_NEAR(glm::length(limbBody->velocity()), 0.0f, 0.25f);
        EXPECT_FALSE(player->GetComponent<Rigidbody>()->isKinematic);
        r.h.Frames(1);
        // Facing the spawn's forward shows after the next after-animation update.
        EXPECT_GT(glm::dot(player->transform().forward(), Spawn(r).forward()), 0.999f);
    }
}

TEST(DeathTrigger, HoldsTheCameraBehindAndAboveTheSpawnForTheWait) {
    Rig r;
    ASSERT_TRUE(r.Load("Race.json"));
    ASSERT_TRUE(r.UntilPlay());
    auto* cam = r.Obj("MainCamera")->GetComponent<CameraControl>();
    Transform& camera = r.Obj("MainCamera")->transform();
    // A non-zero value, so the check for 0 below proves that the respawn reset it.
    cam->x = 40.0f;
    Drop(r, "Player");
    r.h.Frames(1);
    const Transform& spawn = Spawn(r);
    const Vector3 placed = spawn.position() - 5.0f * spawn.forward() + 2.0f * spawn.up();
    EXPECT_FALSE(cam->enabled());
    EXPECT_FLOAT_EQ(cam->x, 0.0f);
    EXPECT_FLOAT_EQ(cam->Xaxis, 90.0f);
    int still = 0;
    // The cap of 60 frames ends the loop if the camera is never enabled again; the count check
    // after it then fails.
    while (!cam->enabled() && still < 60) {
        EXPECT_NEAR(glm::length(camera.position() - placed), 0.0f, 1e-4f) << "frame " << still;
        // The absolute value is needed because a quaternion and its negative describe the same
        // rotation.
        EXPECT_GT(std::abs(glm::dot(camera.rotation(), spawn.rotation())), 0.99999f);
        r.h.Frames(1);
        ++still;
    }
    // 0.2 s at 60 frames a second, counted from the frame of the respawn.
    EXPECT_NEAR(still, 12, 1);
    r.h.Frames(1);
    EXPECT_GT(glm::length(camera.position() - placed), 0.1f) << "following again";
}

TEST(DeathTrigger, MovesABotThenSendsItTheCheckpointAndLeavesTheCamera) {
    Rig r;
    ASSERT_TRUE(r.Load("Race.json"));
    ASSERT_TRUE(r.UntilPlay());
    auto* probe = r.Obj("Bot4")->AddComponent<ResetProbe>();
    auto* cam = r.Obj("MainCamera")->GetComponent<CameraControl>();
    Drop(r, "Bot4");
    r.h.Frames(1);
    // Comparing the whole vector also rejects a second Reset, not just a wrong checkpoint number.
    ASSERT_EQ(probe->checkpoints, (std::vector<int>{2}));
    EXPECT_LE(glm::length(probe->positions[0] - Spawn(r).position()), 1.0f + 1e-3f)
        << "the bot hears Reset where it was put back";
    EXPECT_TRUE(cam->enabled());
}

TEST(DeathTrigger, PutsABallExactlyOnTheSpawnAtRest) {
    Rig r;
    ASSERT_TRUE(r.Load("Race.json"));
    GameObject* ball = r.h.engine().CreateObject("Ball");
    ball->SetTag("FootBall");
    ball->transform().SetPosition({6.0f, -11.5f, -2.0f});
    auto* body = ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->radius = 0.4f;
    r.h.Frames(1);
    body->SetVelocity({2.0f, -18.0f, 0.0f});
    // The 0.5 radius only detects arrival. The tighter check after it rules out a scatter: a ball
    // put back 0.3 away would stop the wait but fail at 1e-3.
    ASSERT_TRUE(r.h.RunUntil(
        [&] { return glm::length(ball->transform().position() - Spawn(r).position()) < 0.5f; },
        30));
    EXPECT_NEAR(glm::length(ball->transform().position() - Spawn(r).position()), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 0.25f);
}
