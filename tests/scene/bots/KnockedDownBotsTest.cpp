// A bot of every kind that runs into a ragdoll bumper on its way: it lies where the knock
// and the fall put it, gets up, and only then goes on toward its goal. Its navigation agent
// plans the way but never carries the fallen body along it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bots/HexagonAi.h"
#include "bots/JumpClubAi.h"
#include "bots/MountainAi.h"
#include "bots/RollOutAI.h"
#include "bots/TipToeAI.h"
#include "bots/WaypointManager.h"
#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "ragdoll/RagdollSystem.h"
#include "support/SceneHarness.h"

namespace {

// Where every kind's route leads in the fixture: past the bumper, 12 units up the floor.
const Vector3 kGoal(0.0f, 0.0f, 12.0f);

struct BotCase {
    const char* name;
    // Puts the bot brain on the character and hands it the fixture's route.
    void (*equip)(GameObject& bot, SceneHarness& h);
};

void Mountain(GameObject& bot, SceneHarness& h) {
    bot.AddComponent<MountainAi>()->m_waypointManager = {h.Find<WaypointManager>("Route")};
}
void TipToe(GameObject& bot, SceneHarness& h) {
    bot.AddComponent<TipToeAI>()->way = {&h.Find("Route/N0")->transform(),
                                         &h.Find("Route/N1")->transform()};
}
void RollOut(GameObject& bot, SceneHarness& h) {
    bot.AddComponent<RollOutAI>()->WayPoint = {&h.Find("Route/N0")->transform(),
                                               &h.Find("Route/N1")->transform()};
}
void Hexagon(GameObject& bot, SceneHarness& h) {
    bot.AddComponent<HexagonAi>()->WaysParent = {&h.Find("FloorLayer")->transform()};
}
// Wanders between the characters' start spots: its own and the goal's.
void JumpClub(GameObject& bot, SceneHarness&) {
    bot.AddComponent<JumpClubAi>();
}

class KnockedDownBot : public ::testing::TestWithParam<BotCase> {};

float HorizontalDistance(const Vector3& a, const Vector3& b) {
    return glm::length(Vector3(a.x - b.x, 0.0f, a.z - b.z));
}

}  // namespace

TEST_P(KnockedDownBot, LiesWhereItFellGetsUpAndOnlyThenGoesOn) {
    Log::SetEcho(false);
    SceneHarness h;
    ASSERT_TRUE(h.Load("bots/KnockDown.json"));
    GameObject& bot = *h.Find("Bot");
    NavMeshAgent* agent = bot.AddComponent<NavMeshAgent>();
    agent->radius = 0.5f;
    agent->height = 1.6f;
    GetParam().equip(bot, h);
    auto* pc = bot.GetComponent<PlayerController>();
    auto* rs = bot.GetComponent<RagdollSystem>();
    const Transform& root = bot.transform();

    // It sets off toward its goal and runs into the bumper, which throws it back and over.
    ASSERT_TRUE(h.RunUntil([&] { return pc->m_state == PlayerState::Ragdoll; }, 60 * 4));
    // Gone now, so that the way to the goal is clear once the bot is up again.
    h.Find("Knock")->SetActive(false);
    const Vector3 knocked = root.position();
    const float knockedToGoal = HorizontalDistance(knocked, kGoal);
    EXPECT_LT(knocked.z, 4.0f) << "it never got past the bumper";

    // While it lies it stays in the ragdoll and comes no nearer its goal: the knock threw it
    // away from there. Once the body is still (the get-up countdown runs) the root rests.
    int frames = 0;
    float nearest = knockedToGoal;
    Vector3 restedAt = knocked;
    bool resting = false;
    float restingMoved = 0.0f;
    while (rs->m_State == PlayerStates::RagdollMode && frames < 60 * 10) {
        const float timer = rs->Timer;
        h.Frames(1);
        ++frames;
        EXPECT_EQ(pc->m_state, PlayerState::Ragdoll) << "frame " << frames;
        nearest = std::min(nearest, HorizontalDistance(root.position(), kGoal));
        if (!resting && rs->Timer < timer && timer < rs->WaitForGetUp - 0.5f) {
            resting = true;
            restedAt = root.position();
        }
        if (resting)
            restingMoved = std::max(restingMoved, HorizontalDistance(root.position(), restedAt));
    }
    EXPECT_GT(nearest, knockedToGoal - 0.3f) << "carried toward its goal while lying";
    EXPECT_TRUE(resting) << "the body never came to rest";
    EXPECT_LT(restingMoved, 0.3f) << "moved while lying still";
    ASSERT_NE(rs->m_State, PlayerStates::RagdollMode) << "it never got up";

    // It gets up where it lay; the blend back to its feet moves it nowhere either.
    const Vector3 lay = root.position();
    ASSERT_TRUE(h.RunUntil([&] { return rs->m_State == PlayerStates::Animated; }, 60));
    EXPECT_EQ(pc->m_state, PlayerState::Grounded);
    EXPECT_LT(HorizontalDistance(root.position(), lay), 0.3f);

    // Up again, it runs on toward its goal.
    const float upToGoal = HorizontalDistance(root.position(), kGoal);
    EXPECT_GT(upToGoal, 4.0f);
    h.Seconds(2.0f);
    EXPECT_LT(HorizontalDistance(root.position(), kGoal), upToGoal - 3.0f);
    EXPECT_EQ(pc->m_state, PlayerState::Grounded);
    Log::SetEcho(true);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, KnockedDownBot,
    ::testing::Values(BotCase{"MountainAi", Mountain}, BotCase{"HexagonAi", Hexagon},
                      BotCase{"TipToeAI", TipToe}, BotCase{"JumpClubAi", JumpClub},
                      BotCase{"RollOutAI", RollOut}),
    [](const ::testing::TestParamInfo<BotCase>& p) { return std::string(p.param.name); });
