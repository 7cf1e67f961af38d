#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>
#include <vector>

#include "bots/MountainAi.h"
#include "character/PlayerController.h"
#include "level/DeathTrigger.h"
#include "level/ElimintedTrigger.h"
#include "level/GameManager.h"
#include "level/WinTrigger.h"
#include "mechanics/DoorDash.h"
#include "mechanics/DoorSwitch.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "support/SceneHarness.h"

namespace {

struct Course {
    const char* file;
    // Whether the course has volumes that take a character out instead of putting it back.
    bool eliminates;
};

const Course kCourses[] = {
    {"RaceHills.json", false},     {"RaceBridges.json", true}, {"RaceDrums.json", false},
    {"RacePendulums.json", false}, {"RaceDoors.json", false},  {"RaceBelts.json", false},
    {"RaceBumpers.json", false},   {"RaceWalls.json", false},  {"RaceGauntlet.json", false}};

std::string ScenePath(const Course& c) {
    return std::string(WOBBLE_ASSET_DIR) + "/scenes/" + c.file;
}

}  // namespace

TEST(RaceCourses, TwentyRunnersAPreviewACountdownAndPlay) {
    for (const Course& c : kCourses) {
        SCOPED_TRACE(c.file);
        SceneHarness h;
        ASSERT_TRUE(h.Load(ScenePath(c)));
        h.Frames(1);
        GameManager* gm = GameManager::manager;
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->leveltype, LevelType::Qualified);
        EXPECT_EQ(gm->Players().size(), 20u);
        EXPECT_EQ(gm->ActivePlayers(), 20) << "the first level of a run has 20 places";
        EXPECT_EQ(gm->QE, 16);
        EXPECT_EQ(gm->Players().back(), gm->MainPlayer)
            << "the player comes last, so a smaller field drops bots, never the player";
        int players = 0;
        for (PlayerController* pc : gm->Players()) {
            players += pc->gameObject().CompareTag("Player") ? 1 : 0;
            EXPECT_EQ(pc->AI, !pc->gameObject().CompareTag("Player")) << pc->gameObject().name();
        }
        EXPECT_EQ(players, 1);
        EXPECT_TRUE(gm->inPreview);
        auto* count = h.Find<Text>("Hud/CounterWindow/Count");
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->text, "0/16");
        // The flight over the course takes a few seconds, the countdown three more.
        ASSERT_TRUE(h.RunUntil([&] { return gm->inCountDown; }, 60 * 10));
        EXPECT_GT(h.frames(), 60 * 3);
        // Marks the frame in which the countdown object was activated, to measure the countdown
        // alone.
        const int previewFrames = h.frames();
        ASSERT_TRUE(h.RunUntil([&] { return gm->GameStart; }, 60 * 4));
        // Three seconds are 180 frames, and the first frame, which still shows the full count,
        // makes 181.
        EXPECT_NEAR(h.frames() - previewFrames, 181, 2);
        for (PlayerController* pc : gm->Players()) EXPECT_TRUE(pc->CanInput);
        // Standing still, nobody falls off the start.
        h.Seconds(2.0f);
        for (PlayerController* pc : gm->Players())
            EXPECT_GT(pc->transform().position().y, -0.5f) << pc->gameObject().name();
    }
}

TEST(RaceCourses, CheckpointsRunZeroOneTwoAlongTheCourseAndCatchEveryFall) {
    for (const Course& c : kCourses) {
        SCOPED_TRACE(c.file);
        SceneHarness h;
        ASSERT_TRUE(h.Load(ScenePath(c)));
        std::vector<DeathTrigger*> volumes;
        h.engine().FindObjectsOfType(volumes);
        ASSERT_GE(volumes.size(), 3u);
        std::set<int> checkpoints;
        float lastZ = -1e9f;
        int lastCheckpoint = -1;
        for (DeathTrigger* v : volumes) {
            ASSERT_NE(v->spawnPoint, nullptr) << v->gameObject().name();
            checkpoints.insert(v->CheckPoint);
            // Volumes come in course order; their spawns never go back along it.
            const float z = v->spawnPoint->position().z;
            EXPECT_GE(v->CheckPoint, lastCheckpoint) << v->gameObject().name();
            if (v->CheckPoint > lastCheckpoint) {
                EXPECT_GT(z, lastZ) << v->gameObject().name();
            }
            lastZ = z;
            lastCheckpoint = v->CheckPoint;
        }
        // Three or more checkpoints, numbered 0, 1, 2, ... with none left out: a bot's route
        // has a node for each.
        ASSERT_GE(checkpoints.size(), 3u);
        EXPECT_EQ(*checkpoints.begin(), 0);
        EXPECT_EQ(*checkpoints.rbegin(), static_cast<int>(checkpoints.size()) - 1);
        std::vector<ElimintedTrigger*> eliminations;
        h.engine().FindObjectsOfType(eliminations);
        EXPECT_EQ(!eliminations.empty(), c.eliminates);
        std::vector<WinTrigger*> finishes;
        h.engine().FindObjectsOfType(finishes);
        EXPECT_EQ(finishes.size(), 1u);
    }
}

TEST(RaceCourses, AFallFromAnywhereAlongTheCourseComesBackOnTheCourse) {
    for (const Course& c : kCourses) {
        SCOPED_TRACE(c.file);
        SceneHarness h;
        ASSERT_TRUE(h.Load(ScenePath(c)));
        h.Frames(1);
        GameManager* gm = GameManager::manager;
        // The player is last in the list, so the front is a bot.
        GameObject* bot = &gm->Players().front()->gameObject();
        auto* body = bot->GetComponent<Rigidbody>();
        // Off the left edge at points along the whole course, the zigzag's slime excepted.
        for (float z = 0.0f; z <= 96.0f; z += 8.0f) {
            // Leaves out 72, 80 and 88, where a fall eliminates the bot instead of bringing it
            // back. Ten of the thirteen points remain on that course.
            if (c.eliminates && z >= 72.0f && z <= 88.0f) continue;
            bot->transform().SetPosition({-16.0f, 0.0f, z});
            // Clears the speed left from the fall before, so that each drop starts from rest.
            body->SetVelocity(Vector3(0.0f));
            ASSERT_TRUE(h.RunUntil(
                [&] {
                    // Right after being placed, the bot is at height 0 and at rest, so the first
                    // two conditions already hold. The one on x keeps the wait from ending before
                    // the bot is back from the edge at -16.
                    return bot->transform().position().y > -0.5f && body->velocity().y > -1.0f &&
                           bot->transform().position().x > -14.0f;
                },
                60 * 4))
                << "fell at z " << z;
            EXPECT_TRUE(bot->activeSelf());
            // A spawn sits a step into the start of its stretch.
            EXPECT_LT(bot->transform().position().z, z + 2.0f) << "never put ahead of the fall";
        }
    }
}

TEST(RaceCourses, TheBridgesSlimeTakesABotOutAndThePlayerLoses) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(ScenePath(kCourses[1])));
    h.Frames(1);
    GameManager* gm = GameManager::manager;
    GameObject* bot = &gm->Players().front()->gameObject();
    // A spot inside the stretch from 72 to 88 that the fall test leaves out.
    bot->transform().SetPosition({8.0f, 0.0f, 80.0f});
    ASSERT_TRUE(h.RunUntil([&] { return !bot->activeSelf(); }, 120));
    // Going out in the slime is not an arrival, so the count that leads to the quota stays at
    // zero.
    EXPECT_EQ(gm->reach, 0);
    GameObject* player = &gm->MainPlayer->gameObject();
    player->transform().SetPosition({8.0f, 0.0f, 80.0f});
    ASSERT_TRUE(h.RunUntil([&] { return gm->GameOver; }, 120));
    EXPECT_TRUE(h.Find("Hud/LoseWindow")->activeSelf());
}

// A link the bake could not join to the mesh at both ends is a gap the bots' paths stop short
// of: the whole field would gather before it (a door row's links starting too high over flat
// ground were dropped this way).
TEST(RaceCourses, EveryLinkJoinsTheMeshAtBothEnds) {
    for (const Course& c : kCourses) {
        SCOPED_TRACE(c.file);
        SceneHarness h;
        ASSERT_TRUE(h.Load(ScenePath(c)));
        h.Frames(1);
        std::vector<OffMeshLink*> links;
        h.engine().FindObjectsOfType(links);
        for (const OffMeshLink* l : links) {
            const std::string name = std::string(c.file) + ":" + l->gameObject().Path();
            EXPECT_TRUE(l->connected()) << name;
        }
    }
}

// A bot on the bridges' middle lane that has reached its first node, short of the gap, plans
// on to island A over the gap. Were the gap's link not joined, the path would turn back down
// the one-wide bridge to a side bridge, and a bot turning back there meets the bots still
// coming up: they hold each other at the bridge's mouth for the rest of the race.
TEST(RaceCourses, TheBridgesMiddleLanePlansOverItsGapNotBack) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(ScenePath(kCourses[1])));
    h.Frames(1);
    std::vector<MountainAi*> brains;
    h.engine().FindObjectsOfType(brains, true);
    for (MountainAi* b : brains) b->SetEnabled(false);
    MountainAi* bot = brains.front();
    const Vector3 nodes[] = {h.Find("BotRoutes/RouteMiddle/N00")->transform().position(),
                             h.Find("BotRoutes/RouteMiddle/N01")->transform().position()};
    bot->transform().SetPosition({nodes[0].x, 0.1f, nodes[0].z});
    h.Frames(2);
    NavMeshAgent* agent = bot->agent;
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(nodes[1]));
    ASSERT_TRUE(agent->hasPath());
    ASSERT_NE(agent->nextOffMeshLink(), nullptr);
    EXPECT_EQ(agent->nextOffMeshLink()->gameObject().Path(), "BotLinks/MidGap");
    for (const Vector3& c : agent->corners())
        EXPECT_GT(c.z, nodes[0].z - 1.0f) << "the path runs back toward the start at x " << c.x;
    EXPECT_LT(agent->remainingDistance(), (nodes[1].z - nodes[0].z) * 1.2f);
}

TEST(RaceCourses, ThePlayerCrossingTheLineWins) {
    for (const Course& c : kCourses) {
        SCOPED_TRACE(c.file);
        SceneHarness h;
        ASSERT_TRUE(h.Load(ScenePath(c)));
        h.Frames(1);
        GameManager* gm = GameManager::manager;
        const Vector3 line = h.Find("Finish/Line")->transform().position();
        // Puts the player below the line object's centre, without any running. The half second
        // allowed ends while the preview is still flying, so the finish counts even before play
        // starts.
        gm->MainPlayer->transform().SetPosition(line + Vector3(0.0f, -1.5f, 0.0f));
        ASSERT_TRUE(h.RunUntil([&] { return gm->GameOver; }, 30));
        // One arrival out of a quota of 16: the player's own crossing decides the level.
        EXPECT_EQ(gm->reach, 1);
        EXPECT_TRUE(h.Find("Hud/WinWindow")->activeSelf());
        EXPECT_FALSE(h.Find("Hud/LoseWindow")->activeSelf());
    }
}

namespace {

// A waypoint of a hand-made run through a course; `jump` marks a take-off edge.
struct Waypoint {
    float x, z;
    // Left out for plain points: {0, 8} is only steered to, while {0, 38.2f, true} also starts a
    // jump.
    bool jump = false;
};

// Steers a bot along the waypoints with the stock controller, as a player would: straight at
// each point, a jump at each take-off edge. True once the finish counted it.
::testing::AssertionResult RunCourse(SceneHarness& h, const std::vector<Waypoint>& route) {
    GameManager* gm = GameManager::manager;
    if (!h.RunUntil([&] { return gm->GameStart; }, 60 * 12))
        return ::testing::AssertionFailure() << "play never began";
    // The course's own bots stand still: their brains would race to the quota (and steer this
    // runner too).
    std::vector<MountainAi*> brains;
    h.engine().FindObjectsOfType(brains, true);
    for (MountainAi* b : brains) b->SetEnabled(false);
    PlayerController* bot = gm->Players().front();
    size_t next = 0;
    int jumpFrames = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        // Both the finish and the slime deactivate a bot. With the others standing still, a count
        // of 1 can only be this runner, so it tells the two apart.
        if (!bot->gameObject().activeSelf())
            return gm->reach == 1 ? ::testing::AssertionSuccess()
                                  : ::testing::AssertionFailure() << "taken out, not counted";
        const Vector3 p = bot->transform().position();
        // A fall fails the run at once; otherwise the bot could be put back at a checkpoint and
        // still finish.
        if (p.y < -3.0f)
            return ::testing::AssertionFailure()
                   << "fell at (" << p.x << ", " << p.z << ") heading for waypoint " << next;
        if (next < route.size()) {
            // Distance on the ground only, so a jump or a slope does not keep a waypoint from
            // being reached.
            const Vector2 to(route[next].x - p.x, route[next].z - p.z);
            if (glm::length(to) < 0.5f) {
                // Holds the jump input for 12 frames, or 0.2 s, starting with this one, while the
                // steering already turns to the next waypoint.
                if (route[next].jump) jumpFrames = 12;
                ++next;
            }
        }
        // After the last waypoint the index stays on it, so the bot keeps heading there until the
        // finish takes it out.
        const Waypoint& w = route[std::min(next, route.size() - 1)];
        Vector3 dir(w.x - p.x, 0.0f, w.z - p.z);
        // Exactly on the point there is no direction to normalize, so the bot goes straight on
        // along the course.
        dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : Vector3(0, 0, 1);
        bot->AIControl(dir, jumpFrames > 0, false);
        if (jumpFrames > 0) --jumpFrames;
        h.Frames(1);
    }
    return ::testing::AssertionFailure() << "still running after a minute, at waypoint " << next;
}

// Through the door dash: at each row, lined up before the first door the draw opened and
// straight through it (the draw is made as the level starts).
std::vector<Waypoint> DoorRoute(SceneHarness& h) {
    h.Frames(1);
    std::vector<DoorDash*> rows;
    h.engine().FindObjectsOfType(rows);
    std::vector<Waypoint> route = {{0, 6}};
    for (const DoorDash* row : rows) {
        const float z = row->transform().position().z;
        for (const DoorSwitch* door : row->DoorList)
            if (door->active) {
                const float x = door->transform().position().x;
                route.push_back({x, z - 2.5f});
                route.push_back({x, z + 2.5f});
                break;
            }
    }
    route.push_back({0, 80});
    return route;
}

// Through the gauntlet: zigzagging between the bumpers, hopping each roller, between the
// garden's first two bars and round the third, through the first door of each hall row that the
// draw opened, lined up with the deck and along its left rail under the hammers' high end, up
// the climb.
std::vector<Waypoint> GauntletRoute(SceneHarness& h) {
    h.Frames(1);
    // clang-format off
    std::vector<Waypoint> route = {
        {-2, 8}, {-2, 12}, {0, 15.5f}, {-2, 19}, {-2, 22}, {0, 25.5f}, {0, 33.8f, true},
        {0, 37.8f, true}, {0, 41.8f, true}, {0, 45.8f, true}, {0, 52}, {0, 61}, {-5.5f, 65.5f},
        {0, 71}};
    // clang-format on
    std::vector<DoorDash*> rows;
    h.engine().FindObjectsOfType(rows);
    std::sort(rows.begin(), rows.end(), [](const DoorDash* a, const DoorDash* b) {
        return a->transform().position().z < b->transform().position().z;
    });
    for (const DoorDash* row : rows) {
        const float z = row->transform().position().z;
        for (const DoorSwitch* door : row->DoorList)
            if (door->active) {
                const float x = door->transform().position().x;
                route.push_back({x, z - 2.5f});
                route.push_back({x, z + 2.5f});
                break;
            }
    }
    route.insert(route.end(), {{-3.5f, 89.2f}, {-4, 93}, {-4, 105}, {0, 109}, {0, 127}});
    return route;
}

}  // namespace

TEST(RaceCourses, ARunnerWithTheStockControllerCanFinishEachCourse) {
    // clang-format off
    const std::vector<Waypoint> hills = {
        {-6, 5}, {0, 8}, {0, 38.2f, true}, {0, 42}, {0, 56.2f, true}, {0, 60}, {0, 84}};
    const std::vector<Waypoint> bridges = {
        {-6, 5}, {0, 6.5f}, {0, 14.2f, true}, {0, 18}, {0, 34}, {-2.0f, 42.5f},
        {-2.0f, 44.2f, true}, {-2.0f, 46.5f}, {-2.0f, 48.33f, true}, {-2.0f, 50.5f},
        {-2.0f, 52.46f, true}, {-2.0f, 54.5f}, {-2.0f, 56.59f, true}, {0, 58}, {0, 70},
        {0, 71.5f}, {-2.6f, 76}, {2.6f, 80}, {-2.6f, 84}, {0, 88.5f}, {0, 97}};
    // Up the middle, where the arms do not reach, over the left drum of the first row and the
    // middle drum of the second row, steering against their sideways pull; round the deck's
    // walls at the fork, weaving the pendulum gates and hugging the gauntlet's side, where the
    // bobs pass overhead.
    const std::vector<Waypoint> drums = {
        {0, 8}, {0, 23}, {-5, 25.5f}, {-6.8f, 26.2f}, {-6.8f, 39}, {0, 50}, {0, 61}, {0, 75}, {0, 88}};
    const std::vector<Waypoint> pendulums = {
        {0, 8}, {0, 13}, {4.6f, 16}, {4.6f, 21}, {5, 30}, {6.8f, 38}, {6.8f, 42}, {3.2f, 46}, {3.2f, 50}, {6.8f, 54},
        {6.8f, 58}, {4.8f, 63}, {4.8f, 82}, {0, 95}};
    // Down the middle of the belt hall on its green belt, over the red belt bridge against its
    // run, straight over the belts running across and up the red climb against it.
    const std::vector<Waypoint> belts = {
        {0, 8}, {0, 29}, {-4, 37}, {-4, 62}, {0, 66}, {0, 78}, {0, 94}, {0, 104}};
    // Round the garden's bumpers, along the alley's left rail where the pushers never reach,
    // up the springboard and weaving the knock-down bumpers of the left lane.
    const std::vector<Waypoint> bumpers = {
        {0, 8}, {-2, 13.5f}, {-2, 30}, {-4.4f, 36}, {-4.4f, 57}, {-2, 62}, {-2, 73.5f},
        {-5, 78}, {-2, 82.5f}, {-2, 86.5f}, {0, 95}};
    // Up the street through the shutters' gaps: the doors' middle (they open again), the long
    // wall's right side (its end slides past), the short blocks; down the left alley between
    // its sweeping blocks, over the finish pad.
    const std::vector<Waypoint> walls = {
        {0, 8}, {0, 14}, {5, 17}, {5, 23}, {0, 31}, {0, 40}, {-8, 50}, {-8, 54}, {-8, 78}, {0, 84}, {0, 93}};
    // clang-format on
    std::vector<Waypoint> doors, gauntlet;
    const std::vector<Waypoint>* routes[] = {&hills, &bridges, &drums, &pendulums, &doors,
                                             &belts, &bumpers, &walls, &gauntlet};
    for (size_t i = 0; i < std::size(kCourses); ++i) {
        SCOPED_TRACE(kCourses[i].file);
        SceneHarness h;
        ASSERT_TRUE(h.Load(ScenePath(kCourses[i])));
        if (std::string(kCourses[i].file) == "RaceDoors.json") doors = DoorRoute(h);
        if (std::string(kCourses[i].file) == "RaceGauntlet.json") gauntlet = GauntletRoute(h);
        EXPECT_TRUE(RunCourse(h, *routes[i]));
    }
}
