// The door dash: a row draws ActiveDoor distinct doors at the start and makes them passable
// (bouncer off, own colliders triggers, pieces free, obstacle off); the others stay solid. A
// race bot that runs into a solid door carves the mesh round it and switches off the link it
// was crossing, for every bot, and the bots after it go through another door; the player is
// thrown back but teaches nobody.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bots/DoorPilot.h"
#include "bots/MountainAi.h"
#include "bots/WaypointManager.h"
#include "character/PlayerController.h"
#include "level/LevelObserver.h"
#include "mechanics/DoorDash.h"
#include "mechanics/DoorPiece.h"
#include "mechanics/DoorSwitch.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeapCounter.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavModule.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/physics/Physics.h"
#include "ragdoll/Bounce.h"
#include "support/SceneHarness.h"

namespace {

// Loads the door scene with the given seed and steps one frame, so a test sees the rows after
// their draw has been made. The load is checked with EXPECT because a gtest ASSERT cannot return
// from a constructor; a failed load is reported but does not stop the test. Log echo stays off for
// as long as the fixture lives.
struct Doors {
    SceneHarness h;
    explicit Doors(uint64_t seed = 1) : h(seed) {
        Log::SetEcho(false);
        EXPECT_TRUE(h.Load("mechanics/Doors.json"));
        h.Frames(1);
    }
    ~Doors() { Log::SetEcho(true); }
    DoorSwitch* Door(const std::string& path) { return h.Find<DoorSwitch>(path); }
    NavModule& Nav() { return *h.engine().Module<NavModule>(); }
    // Makes the gate's right door passable, as a row's draw would.
    void OpenRight() {
        DoorSwitch* right = Door("Course/Gate/Right");
        right->Activate();
        right->Obstacle()->SetEnabled(false);
    }
    // The gate is crossed toward +z and characters approach it from negative z, so z above 1.5
    // means beyond the frame. The name must exist in the scene, as the result of the lookup is
    // used unchecked.
    bool Past(const char* who) { return h.Find(who)->transform().position().z > 1.5f; }
};

// What a passable door has changed, and a solid one kept.
struct DoorLook {
    // Held and free pieces are two separate flags because a half-opened door must fail both: with
    // one piece kinematic and one free, each of them is false.
    bool active, bounce, triggers, kinematicPieces, freePieces, obstacle;
};

// Reads a door's state into one value. Colliders are taken from the door's own object only, bodies
// from its children too. An empty list gives false, since all_of on nothing is true and a door
// without colliders or pieces would otherwise pass. A false `triggers` therefore means that at
// least one collider is solid, or that there is none.
DoorLook Look(DoorSwitch& d) {
    std::vector<Collider*> colliders;
    d.gameObject().GetComponents(colliders);
    std::vector<Rigidbody*> bodies;
    d.gameObject().GetComponentsInChildren(bodies, true);
    auto all = [](auto& v, auto pred) {
        return !v.empty() && std::all_of(v.begin(), v.end(), pred);
    };
    return {d.active,
            d.GetComponent<Bounce>()->enabled(),
            all(colliders, [](Collider* c) { return c->isTrigger; }),
            all(bodies, [](Rigidbody* b) { return b->isKinematic; }),
            all(bodies, [](Rigidbody* b) { return !b->isKinematic; }),
            d.GetComponent<NavMeshObstacle>()->enabled()};
}

// Counts bounces by object name. Reading a name that never bounced inserts it with 0, so a test
// can compare it with zero directly. The observer is registered by address, so it has to be
// unregistered before the counter goes out of scope.
struct BounceCounter : LevelObserver {
    std::map<std::string, int> bounces;
    void DoorBounced(const GameObject& who) override { ++bounces[who.name()]; }
};

}  // namespace

TEST(DoorDash, TheDrawOpensExactlyThatManyDistinctDoorsAndLeavesTheOthersAsTheyWere) {
    struct Case {
        const char* row;
        int passable;
    };
    // Each seed gets a fresh scene, and its four rows are checked together. "Over" asks for more
    // doors than the five it has, so it is expected to end like "All".
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        Doors s(seed);
        for (const Case c : {Case{"Two", 2}, Case{"None", 0}, Case{"All", 5}, Case{"Over", 5}}) {
            SCOPED_TRACE(std::string(c.row) + " seed " + std::to_string(seed));
            DoorDash* row = s.h.Find<DoorDash>(std::string("Rows/") + c.row);
            ASSERT_EQ(row->DoorList.size(), 5u) << "every door of the row, in hierarchy order";
            for (size_t i = 0; i < row->DoorList.size(); ++i)
                EXPECT_EQ(row->DoorList[i]->gameObject().name(), "Door" + std::to_string(i));
            // The set drops repeats, which is how a door drawn twice shows up: `use` holding 3 and
            // 3 has size 2 but leaves a set of 1.
            const std::set<int> drawn(row->use.begin(), row->use.end());
            EXPECT_EQ(row->use.size(), static_cast<size_t>(c.passable));
            EXPECT_EQ(drawn.size(), row->use.size()) << "distinct doors";
            for (size_t i = 0; i < row->DoorList.size(); ++i) {
                const DoorLook look = Look(*row->DoorList[i]);
                // `use` holds indices into DoorList, so the loop index decides which of the two
                // looks a door must have.
                if (drawn.count(static_cast<int>(i))) {
                    EXPECT_TRUE(look.active) << i;
                    EXPECT_FALSE(look.bounce) << i;
                    EXPECT_TRUE(look.triggers) << i;
                    EXPECT_TRUE(look.freePieces) << i;
                    EXPECT_FALSE(look.obstacle) << i;
                } else {
                    EXPECT_FALSE(look.active) << i;
                    EXPECT_TRUE(look.bounce) << i;
                    EXPECT_FALSE(look.triggers) << i << ": the solid collider stays solid";
                    EXPECT_TRUE(look.kinematicPieces) << i;
                    EXPECT_FALSE(look.obstacle) << i << ": as the scene gave it";
                }
            }
        }
    }
}

// Guards against a draw that can never reach some door, such as the last one. Thirty seeds with
// two doors each give 60 draws; the floor of 4 is a third of the average of 12, so an uneven but
// working draw still passes.
TEST(DoorDash, EveryDoorOfARowIsDrawnOverSeeds) {
    std::map<int, int> drawn;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        Doors s(seed);
        for (int i : s.h.Find<DoorDash>("Rows/Two")->use) ++drawn[i];
    }
    ASSERT_EQ(drawn.size(), 5u);
    // 60 draws over five doors: 12 each on average.
    for (const auto& [door, times] : drawn) EXPECT_GE(times, 4) << "door " << door;
}

TEST(DoorDash, MoreDoorsThanTheRowHasOpensThemAllAndSaysSoOnce) {
    // The history is cleared before the scene is built, because the draw and its message happen in
    // the fixture's first frame. Clearing it afterwards would wipe the line being counted.
    Log::ClearHistory();
    Doors s;
    const auto& log = Log::History();
    const auto told = [&](const char* row) {
        return std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            // A line counts only if it names both the row and the field, so other messages about
            // the same row do not disturb the count.
            return l.find(std::string("Rows/") + row) != std::string::npos &&
                   l.find("ActiveDoor") != std::string::npos;
        });
    };
    EXPECT_EQ(told("Over"), 1);
    EXPECT_EQ(told("All"), 0);
    EXPECT_EQ(told("Two"), 0);
    s.h.Seconds(1.0f);
    EXPECT_EQ(told("Over"), 1) << "the draw is made once";
}

TEST(DoorSwitch, ABotOnASolidDoorClosesItForEveryBotAndTheNextGoesThroughAnother) {
    Doors s;
    BounceCounter counter;
    LevelEvents::SetObserver(&counter);
    s.OpenRight();
    DoorSwitch* left = s.Door("Course/Gate/Left");
    DoorSwitch* right = s.Door("Course/Gate/Right");
    OffMeshLink* leftLink = left->GetComponent<OffMeshLink>();
    OffMeshLink* rightLink = right->GetComponent<OffMeshLink>();
    NavMeshAgent* agent = s.h.Find<MountainAi>("First")->agent;
    ASSERT_TRUE(leftLink->connected());
    ASSERT_TRUE(rightLink->connected());

    // The first bot heads for the nearer, left door: it does not know it is solid.
    ASSERT_TRUE(s.h.RunUntil([&] { return agent->currentOffMeshLink() == leftLink; }, 600));
    // Taken while the bot is still on the link and the door's obstacle is off, so the later
    // difference holds only the tiles rebuilt since then.
    const long long rebuiltBefore = s.Nav().tilesRebuilt();
    ASSERT_TRUE(s.h.RunUntil([&] { return left->Obstacle()->enabled(); }, 300));
    EXPECT_FALSE(leftLink->activated) << "switched off for every bot";
    EXPECT_FALSE(agent->isOnOffMeshLink()) << "thrown back, the bot gave up the crossing";
    // The carve comes at the next frame's start, the replanning with it.
    const uint64_t heapBefore = HeapAllocationCount();
    // Both allocation counters are read after the touch and before the frames that carve, so they
    // measure the carving and replanning and not the collision that led to them.
    const uint64_t libraryBefore = NavModule::LibraryAllocationCount();
    s.h.Frames(2);
    const long long carved = s.Nav().tilesRebuilt() - rebuiltBefore;
    EXPECT_GE(carved, 1);
    EXPECT_LE(carved, 4) << "only the tiles round the door";
    EXPECT_EQ(HeapAllocationCount() - heapBefore, 0u) << "carving a door in play allocates nothing";
    EXPECT_EQ(NavModule::LibraryAllocationCount() - libraryBefore, 0u);
    EXPECT_GE(counter.bounces["First"], 1);

    // It goes round through the right door, which bursts.
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Past("First"); }, 1200));
    EXPECT_TRUE(rightLink->activated);
    EXPECT_FALSE(right->Obstacle()->enabled()) << "a passable door is never carved";
    int burst = 0;
    // Each burst piece adds 1, so 2 means that both halves flew. Every child of a door must carry
    // a DoorPiece, as the component is used unchecked.
    for (const auto& piece : right->gameObject().children())
        burst += piece->GetComponent<DoorPiece>()->burst();
    EXPECT_EQ(burst, 2) << "the whole door flies";

    // The next bot plans through the right door from the start.
    s.h.Find("Next")->SetActive(true);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Past("Next"); }, 1200));
    EXPECT_EQ(counter.bounces["Next"], 0);
    LevelEvents::SetObserver(nullptr);
}

// The first bot closes the left door in the normal way, and a second bot's touch is then delivered
// by hand. Neither the mesh counters nor the door's state may move.
TEST(DoorSwitch, ASecondTouchOfAClosedDoorChangesNothingFurther) {
    Doors s;
    s.OpenRight();
    DoorSwitch* left = s.Door("Course/Gate/Left");
    ASSERT_TRUE(s.h.RunUntil([&] { return left->Obstacle()->enabled(); }, 900));
    // Lets the pending carve finish before the counters are read; otherwise the first touch's
    // rebuild would be taken for an effect of the second.
    s.h.Frames(2);
    const long long rebuilt = s.Nav().tilesRebuilt();
    const uint32_t revision = s.Nav().revision();
    s.h.Find("Next")->SetActive(true);
    s.h.Frames(1);
    // Calling the handler directly puts the touch at a known moment, without steering a bot to a
    // door its path now avoids.
    left->OnTriggerEnter(*s.h.Find<Collider>("Next"));
    s.h.Frames(2);
    EXPECT_TRUE(left->Obstacle()->enabled());
    EXPECT_FALSE(left->GetComponent<OffMeshLink>()->activated);
    EXPECT_EQ(s.Nav().tilesRebuilt(), rebuilt);
    EXPECT_EQ(s.Nav().revision(), revision);
}

TEST(DoorSwitch, TouchesThatTeachNothing) {
    struct Case {
        const char* what;
        const char* door;
        const char* who;
        bool open;
    };
    for (const Case c : {Case{"the player on a solid door", "Course/Gate/Left", "Runner", false},
                         Case{"a bot on a passable door", "Course/Gate/Right", "Next", true}}) {
        SCOPED_TRACE(c.what);
        Doors s;
        // The first bot is taken out because it would head for the left door and close it by
        // itself, which would change the very state compared here.
        s.h.Find("First")->SetActive(false);
        s.OpenRight();
        s.h.Find(c.who)->SetActive(true);
        s.h.Frames(2);
        DoorSwitch* door = s.Door(c.door);
        // Read after two settling frames, so the revision to compare with already includes
        // whatever opening the door and waking the character did to the mesh.
        const uint32_t revision = s.Nav().revision();
        door->OnTriggerEnter(*s.h.Find<Collider>(c.who));
        s.h.Frames(2);
        EXPECT_EQ(door->active, c.open);
        EXPECT_FALSE(door->Obstacle()->enabled());
        EXPECT_TRUE(door->GetComponent<OffMeshLink>()->activated);
        EXPECT_TRUE(s.Door("Course/Gate/Left")->GetComponent<OffMeshLink>()->activated);
        EXPECT_EQ(s.Nav().revision(), revision) << "the mesh is as it was";
    }
}

TEST(DoorSwitch, ThePlayerIsThrownBackByASolidDoorAndBurstsThroughAPassableOne) {
    struct Case {
        const char* door;
        float x;
        bool passable;
    };
    for (const Case c :
         {Case{"Course/Gate/Left", -1.8f, false}, Case{"Course/Gate/Right", 5.4f, true}}) {
        SCOPED_TRACE(c.door);
        Doors s;
        s.h.Find("First")->SetActive(false);
        s.OpenRight();
        GameObject* runner = s.h.Find("Runner");
        runner->transform().SetPosition(Vector3(c.x, 0.0f, -3.0f));
        runner->SetActive(true);
        auto* pc = runner->GetComponent<PlayerController>();
        pc->AI = true;
        pc->Speed = 5.0f;
        DoorSwitch* door = s.Door(c.door);
        BounceCounter counter;
        LevelEvents::SetObserver(&counter);
        bool thrown = false;
        // Drives the runner straight along +z until it is thrown, gets past z = 2 or 600 frames
        // have run. The frame limit keeps a runner stuck at the door from hanging the test.
        for (int f = 0; f < 600 && !thrown && runner->transform().position().z < 2.0f; ++f) {
            if (pc->CanInput) pc->AIControl(Math::kForward, false, false);
            s.h.Frames(1);
            // The runner is steered only toward +z, so a velocity below -2 on that axis is read as
            // the throw. A small push back from plain contact stays above that limit.
            thrown = runner->GetComponent<Rigidbody>()->velocity().z < -2.0f;
        }
        EXPECT_EQ(thrown, !c.passable);
        LevelEvents::SetObserver(nullptr);
        EXPECT_EQ(counter.bounces["Runner"], c.passable ? 0 : 1);
        EXPECT_EQ(runner->transform().position().z > 1.0f, c.passable) << "through the frame";
        int burst = 0;
        for (const auto& piece : door->gameObject().children())
            burst += piece->GetComponent<DoorPiece>()->burst();
        EXPECT_EQ(burst, c.passable ? 2 : 0);
        EXPECT_FALSE(s.Door("Course/Gate/Left")->Obstacle()->enabled())
            << "the player teaches nobody";
        EXPECT_TRUE(s.Door("Course/Gate/Left")->GetComponent<OffMeshLink>()->activated);
    }
}

TEST(DoorSwitch,
     TheAutoplayPilotDropsADoorThatWasDeactivatedOrDestroyedAndTakesBackOneThatReturns) {
    Doors s;
    s.h.Find("First")->SetActive(false);
    GameObject* runner = s.h.Find("Runner");
    runner->transform().SetPosition(Vector3(-1.8f, 0.0f, -3.0f));
    runner->SetActive(true);
    runner->GetComponent<PlayerController>()->AI = true;
    auto* pilot = runner->AddComponent<DoorPilot>();
    pilot->route = s.h.Find<WaypointManager>("Way");
    // The pilot gets the gate as its only row, so its choice is between these two doors. Starting
    // at x = -1.8, in front of the left one, makes that the nearer.
    pilot->rows = {&s.h.Find("Course/Gate")->transform()};
    const Transform* left = &s.Door("Course/Gate/Left")->transform();
    const Transform* right = &s.Door("Course/Gate/Right")->transform();
    s.h.Frames(2);
    EXPECT_EQ(pilot->door(), left) << "the nearer door, neither seen yet";
    left->gameObject().SetActive(false);
    s.h.Frames(1);
    EXPECT_EQ(pilot->door(), right) << "a deactivated door is no choice";
    left->gameObject().SetActive(true);
    s.h.Frames(1);
    EXPECT_EQ(pilot->door(), left) << "back again";
    // From here on `left` must not be dereferenced. The last check compares the pilot's door with
    // `right` only.
    s.h.engine().Destroy(&left->gameObject());
    s.h.Frames(2);
    EXPECT_EQ(pilot->door(), right) << "a destroyed door is no choice";
}
