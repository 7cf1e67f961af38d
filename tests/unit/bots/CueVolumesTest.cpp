// The cue volumes with real triggers: which characters each one answers and what its cue
// does to them.

#include <gtest/gtest.h>

#include "bots/Dive.h"
#include "bots/HexagonAi.h"
#include "bots/JumpEnd.h"
#include "bots/JumpStart.h"
#include "bots/MountainAi.h"
#include "bots/ResetNav.h"
#include "bots/RollOutAI.h"
#include "bots/TipToeAI.h"
#include "unit/bots/BotWorld.h"

namespace {

// Places trigger volumes on a baked floor, sets characters down inside them and watches the
// request flags that follow. Volume builds a trigger box carrying the cue component under test,
// and StillBot builds a bot with whatever route its brain needs, far from the volumes. A test
// first runs two frames so that everything has started and the floor is baked, then uses Carry to
// put the characters in place. Further frames run the physics steps that deliver the cues.
// Expected pulse lengths are counted in frames of a 60th of a second, so 0.2 s is 12 frames.
class CueVolumes : public BotWorld {
protected:
    CueVolumes() { Floor(); }

    // A trigger box 4 units wide, 3 high, centred at `at` (on the floor).
    template <class T>
    T* Volume(const Vector3& at) {
        GameObject* go = engine->CreateObject(std::string(TypeRegistry::Of<T>()->name));
        go->SetLayer(13);
        // Raised by half its height, so the box spans y = 0 to 3.
        go->transform().SetPosition(at + Vector3(0.0f, 1.5f, 0.0f));
        auto* box = go->AddComponent<BoxCollider>();
        box->size = Vector3(4.0f, 3.0f, 4.0f);
        box->isTrigger = true;
        box->ApplyEdits();
        return go->AddComponent<T>();
    }

    // A bot standing still at its own way point far from every volume; tests carry it in.
    template <class T>
    T* StillBot(const std::string& name) {
        GameObject* go = Character(name, kAway);
        T* bot = go->AddComponent<T>();
        GameObject* spot = engine->CreateObject(name + "Spot");
        spot->transform().SetPosition(kAway);
        // Each brain keeps its route in a different member, so the choice has to be made at
        // compile time: a plain if would not compile for the types without that member.
        if constexpr (std::is_same_v<T, TipToeAI>) bot->way = {&spot->transform()};
        if constexpr (std::is_same_v<T, RollOutAI>) bot->WayPoint = {&spot->transform()};
        if constexpr (std::is_same_v<T, HexagonAi>) {
            // A hexagon bot takes its points from the children of layer objects, so the spot needs
            // a parent to list.
            spot->transform().SetParent(&engine->CreateObject(name + "Layer")->transform());
            bot->WaysParent = {spot->transform().parent()};
        }
        if constexpr (std::is_same_v<T, MountainAi>) {
            std::vector<Vector3> pts;
            // Ten nodes 3 units apart; the checkpoint test relies on indices 4 and 9 being there.
            for (int i = 0; i < 10; ++i) pts.push_back(kAway + Vector3(0, 0, 3.0f * float(i)));
            bot->m_waypointManager = {Graph(name + "Route", pts)};
        }
        return bot;
    }

    // Character sets up a bot, so the tag and the AI flag are turned back here, and no navigation
    // agent is added.
    GameObject* Player() {
        GameObject* go = Character("Player", kAway, false);
        go->SetTag("Player");
        go->GetComponent<PlayerController>()->AI = false;
        return go;
    }

    static void Carry(Component* c, const Vector3& to) { c->transform().SetPosition(to); }
    static void Carry(GameObject* go, const Vector3& to) { go->transform().SetPosition(to); }

    // On the floor, which reaches 30 units from the origin, and well clear of the volumes along x
    // = 0.
    const Vector3 kAway{20.0f, 0.0f, -20.0f};
};

}  // namespace

TEST_F(CueVolumes, ThePlayerPassesThroughEveryVolumeUnchanged) {
    Volume<Dive>({0, 0, 0});
    Volume<JumpStart>({0, 0, 8})->OnStay = true;
    Volume<JumpEnd>({0, 0, 16});
    Volume<ResetNav>({0, 0, 24})->checkPoint = 3;
    GameObject* player = Player();
    auto* pc = player->GetComponent<PlayerController>();
    Frames(2);
    // The volumes stand 8 apart and are 4 deep, so the player is in one at a time.
    for (float z : {0.0f, 8.0f, 16.0f, 24.0f}) {
        Carry(player, {0, 0, z});
        for (int f = 0; f < 20; ++f) {
            Frames(1);
            EXPECT_FALSE(pc->JumpInput) << z;
            EXPECT_FALSE(pc->DiveInput) << z;
            EXPECT_NE(pc->m_state, PlayerState::Diving) << z;
        }
    }
}

TEST_F(CueVolumes, DiveGivesATipToeBotAFifthOfASecondOfDiveAndAHexagonBotNothing) {
    Volume<Dive>({0, 0, 0});
    TipToeAI* tip = StillBot<TipToeAI>("Tip");
    HexagonAi* hex = StillBot<HexagonAi>("Hex");
    RollOutAI* roll = StillBot<RollOutAI>("Roll");
    Frames(2);
    // All three fit inside the box, and the closest pair is 1.41 apart, so their capsules of
    // radius 0.5 do not touch.
    Carry(tip, {-1, 0, 0});
    Carry(hex, {1, 0, 0});
    Carry(roll, {0, 0, 1});
    int tipFrames = 0;
    bool controllerSawDive = false;
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        tipFrames += tip->dive;
        controllerSawDive |= tip->controller()->DiveInput || tip->controller()->InDive;
        EXPECT_FALSE(hex->dive);
        EXPECT_FALSE(roll->dive);
    }
    // A fifth of a second is 12 frames; one either way allows for where the physics step falls
    // within the frame.
    EXPECT_GE(tipFrames, 11);
    EXPECT_LE(tipFrames, 13);
    EXPECT_TRUE(controllerSawDive);
}

TEST_F(CueVolumes, JumpStartCuesOncePerEntryOrEveryStepWithOnStay) {
    Volume<JumpStart>({0, 0, 0});
    JumpStart* stay = Volume<JumpStart>({0, 0, 10});
    stay->OnStay = true;
    // Tip-toe bots whose only way point is inside their volume: they stand there and hand
    // their requests to the controller every frame.
    TipToeAI* a = StillBot<TipToeAI>("A");
    TipToeAI* b = StillBot<TipToeAI>("B");
    a->way[0]->SetPosition({0, 0, 0});
    b->way[0]->SetPosition({0, 0, 10});
    Frames(2);
    Carry(a, {0, 0, 0});
    Carry(b, {0, 0, 10});
    int risesA = 0;
    int framesB = 0;
    bool lastA = false;
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        const bool jumpA = a->controller()->JumpInput;
        // Counts changes from off to on, so a request held for many frames is one.
        risesA += jumpA && !lastA;
        lastA = jumpA;
        framesB += b->controller()->JumpInput;
    }
    EXPECT_EQ(risesA, 1) << "one pulse for one entry";
    // Pulses begin in physics steps (50 a second) and the earliest ends in a frame's routine
    // pass, so a frame without a step can see the request drop for that one frame.
    EXPECT_GE(framesB, 45) << "renewed while it stays";
    // The way point moves first and Reset then takes it as the target; otherwise the bot would run
    // back into the volume.
    b->way[0]->SetPosition(kAway);
    b->Reset(0);
    Carry(b, kAway);
    Frames(1);
    int after = 0;
    for (int f = 0; f < 30; ++f) {
        Frames(1);
        after += b->controller()->JumpInput;
    }
    EXPECT_LE(after, 12) << "no request later than 0.2 s after its last step inside";
    EXPECT_FALSE(b->controller()->JumpInput);
}

TEST_F(CueVolumes, RollOutAndHexagonBotsHaveNoJumpReceiver) {
    // With OnStay the cue repeats while they are inside, so a single early miss cannot hide a
    // response.
    Volume<JumpStart>({0, 0, 0})->OnStay = true;
    RollOutAI* roll = StillBot<RollOutAI>("Roll");
    HexagonAi* hex = StillBot<HexagonAi>("Hex");
    Frames(2);
    Carry(roll, {-1, 0, 0});
    Carry(hex, {1, 0, 0});
    for (int f = 0; f < 30; ++f) {
        Frames(1);
        EXPECT_FALSE(roll->jump);
        EXPECT_FALSE(hex->jump);
    }
}

TEST_F(CueVolumes, JumpEndStopsAJumpRequestAtOnce) {
    Volume<JumpEnd>({0, 0, 0});
    MountainAi* m = StillBot<MountainAi>("M");
    Frames(2);
    m->MakeJump();
    ASSERT_TRUE(m->jump);
    Carry(m, {0, 0, 0});
    Frames(1);
    EXPECT_FALSE(m->jump) << "ended in the step it entered";
    // Twenty frames are 0.33 s, past the 0.2 s at which the pulse would have ended by itself.
    Frames(20);
    EXPECT_FALSE(m->jump) << "the pulse's own end changes nothing";
}

TEST_F(CueVolumes, ResetNavSendsARaceBotBackToItsCheckpointAndLeavesOthersAlone) {
    ResetNav* reset = Volume<ResetNav>({0, 0, 0});
    reset->checkPoint = 4;
    MountainAi* m = StillBot<MountainAi>("M");
    TipToeAI* tip = StillBot<TipToeAI>("Tip");
    Frames(2);
    // The last node, so an index of 4 afterwards can only come from the volume.
    m->currentIndex = 9;
    m->controller()->CanInput = false;
    Carry(m, {-1, 0, 0});
    Carry(tip, {1, 0, 0});
    Frames(2);
    EXPECT_EQ(m->currentIndex, 4);
    // Node 4 lies 4 * 3 = 12 beyond the start of the route; the tolerance covers the scatter
    // around a node.
    EXPECT_NEAR(m->target().z, kAway.z + 12.0f, 2.0f * m->m_nodeProximityDistance + 1e-4f);
    EXPECT_LT(std::abs(m->transform().position().x + 1.0f), 0.1f) << "the bot is not moved";
    EXPECT_EQ(tip->currentIndex, 0);
}
