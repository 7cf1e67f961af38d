// The hexagon floor: a tile gives way `wait` seconds after the first touch of a character
// during play (never before play, after the decision or for anything else), a DestroyOnStart
// tile drops by itself `wait` seconds into play, a triggered tile fades toward its colour on
// its own copy of the material, and untouched tiles keep their frame work switched off. The
// layer volumes re-target the hexagon bots that fall into them, every time, and nobody else.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bots/HexagonAi.h"
#include "level/GameManager.h"
#include "level/LevelObserver.h"
#include "mechanics/HexagonTrigger.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "support/SceneHarness.h"

namespace {

constexpr float kFrame = SceneHarness::kFrameSeconds;

// Counts the tiles the level code says gave way.
struct TileCounter : LevelObserver {
    int removed = 0;
    void TileRemoved(const GameObject& /*tile*/) override { ++removed; }
};

struct Floor {
    SceneHarness h;
    GameManager* level = nullptr;
    Floor() {
        EXPECT_TRUE(h.Load("mechanics/HexFloor.json"));
        level = h.Find<GameManager>("Level");
        EXPECT_NE(level, nullptr);
    }
    HexagonTrigger* Tile(const std::string& name) const {
        return h.Find<HexagonTrigger>("Tiles/" + name);
    }
    bool Gone(const std::string& name) const { return h.Find("Tiles/" + name) == nullptr; }
    // Puts a toucher (a kinematic sphere) on a tile's top, or back out of the way.
    void Put(const std::string& who, const Vector3& where) const {
        h.Find(who)->transform().SetPosition(where);
    }
    void Touch(const std::string& who, const std::string& tile) const {
        Put(who, h.Find("Tiles/" + tile)->transform().position() + Vector3(0.0f, 0.3f, 0.0f));
    }
    // Lifts a character above `where` and lets it fall from rest.
    void Drop(const std::string& who, const Vector3& where) const {
        GameObject* go = h.Find(who);
        auto* body = go->GetComponent<Rigidbody>();
        body->isKinematic = true;
        go->transform().SetPosition(where);
        body->SetVelocity(Vector3(0.0f));
        body->isKinematic = false;
    }
};

struct TouchCase {
    const char* name;
    const char* who;
    bool start;
    bool over;
    bool drops;
};

}  // namespace

TEST(HexagonFloor, OnlyACharacterTouchingDuringPlayStartsATile) {
    const TouchCase cases[] = {
        {"a bot during play", "Runner", true, false, true},
        {"the player during play", "Runner2", true, false, true},
        {"a ball during play", "Ball", true, false, false},
        {"a bot in the preview or countdown", "Runner", false, false, false},
        {"a bot after the decision", "Runner", true, true, false},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Floor f;
        f.level->GameStart = c.start;
        f.level->GameOver = c.over;
        f.h.Frames(2);
        HexagonTrigger* tile = f.Tile("Plain");
        ASSERT_NE(tile, nullptr);
        EXPECT_FALSE(tile->enabled()) << "an untouched tile runs no frame work";
        EXPECT_FALSE(tile->GetComponent<Animator>()->enabled());
        f.Touch(c.who, "Plain");
        f.h.Frames(2);
        if (c.drops) {
            ASSERT_FALSE(f.Gone("Plain"));
            EXPECT_TRUE(tile->trig);
            EXPECT_TRUE(tile->enabled());
            EXPECT_TRUE(tile->GetComponent<Animator>()->IsInState(0, "Hexagon"));
        }
        f.h.Seconds(0.3f);
        EXPECT_EQ(f.Gone("Plain"), c.drops);
    }
}

TEST(HexagonFloor, TwoTouchesApartRemoveTheTileWaitAfterTheFirst) {
    Floor f;
    TileCounter counter;
    LevelEvents::SetObserver(&counter);
    f.level->GameStart = true;
    f.h.Frames(1);
    HexagonTrigger* tile = f.Tile("Plain");
    f.Touch("Runner", "Plain");
    ASSERT_TRUE(f.h.RunUntil([&] { return tile->trig; }, 10));
    const double first = tile->removalTime() - 0.1;
    // The second character 0.05 s later: the animation restarts, the removal stays.
    f.h.Frames(3);
    f.Touch("Runner2", "Plain");
    f.h.Frames(1);
    ASSERT_FALSE(f.Gone("Plain"));
    EXPECT_NEAR(tile->removalTime(), first + 0.1, 1e-6);
    ASSERT_TRUE(f.h.RunUntil([&] { return f.Gone("Plain"); }, 30));
    // Gone in the frame in which 0.1 s since the first touch have passed.
    EXPECT_NEAR(Time::GameTime() - first, 0.1, kFrame + 1e-6);
    EXPECT_EQ(counter.removed, 1);
    LevelEvents::SetObserver(nullptr);
}

TEST(HexagonFloor, ADestroyOnStartTileWaitsForPlayThenDropsWaitLater) {
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "play started and decided at once" : "play started");
        Floor f;
        // Preview and countdown: two seconds without play.
        f.h.Seconds(2.0f);
        ASSERT_FALSE(f.Gone("Early"));
        EXPECT_FALSE(f.Tile("Early")->trig);
        f.level->GameStart = true;
        f.level->GameOver = over;  // the start rule does not look at it
        f.h.Frames(1);
        const double start = Time::GameTime();
        EXPECT_TRUE(f.Tile("Early")->trig);
        EXPECT_FALSE(f.Tile("Early")->DestroyOnStart) << "it happens once";
        ASSERT_TRUE(f.h.RunUntil([&] { return f.Gone("Early"); }, 30));
        EXPECT_NEAR(Time::GameTime() - start, 0.2, kFrame + 1e-6);
    }
}

TEST(HexagonFloor, ATriggeredTileFadesOnItsOwnMaterialAndWhiteStaysWhite) {
    Floor f;
    f.level->GameStart = true;
    f.h.Frames(1);
    auto* white = f.h.Find<MeshRenderer>("Tiles/White/Visual");
    auto* fading = f.h.Find<MeshRenderer>("Tiles/Fading/Visual");
    const Vector4 honey = fading->sharedMaterial()->color;
    f.Touch("Runner", "White");
    f.h.Frames(2);
    f.Touch("Runner2", "Fading");
    f.h.Frames(2);
    const double from = Time::GameTime();
    f.h.Seconds(1.0f);
    const float frames = static_cast<float>((Time::GameTime() - from) / kFrame);
    EXPECT_EQ(white->drawnMaterial().color, Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    // Each frame closes 2 x frame time of the gap to red.
    const float left = std::pow(1.0f - 2.0f * kFrame, frames);
    const Vector4 now = fading->drawnMaterial().color;
    EXPECT_NEAR(now.y, honey.y * left, 0.03f);
    EXPECT_NEAR(now.z, honey.z * left, 0.03f);
    EXPECT_NEAR(now.x, 1.0f, 1e-4f);
    EXPECT_EQ(fading->sharedMaterial()->color, honey) << "the shared material stays as it was";
}

TEST(HexagonFloor, ALayerVolumeRetargetsTheBotsFallingIntoItEveryTimeAndNobodyElse) {
    Floor f;
    auto* bot = f.h.Find<HexagonAi>("Bot");
    ASSERT_NE(bot, nullptr);
    // Both fall through the volume at load onto the ground below it.
    // A hard landing knocks a character down for a while; it then stands on the ground.
    f.h.Seconds(4.0f);
    ASSERT_LT(bot->transform().position().y, -5.0f);
    EXPECT_EQ(bot->index, 2);
    const Vector3 t = bot->target();
    const bool onLayer2 = t == f.h.Find("Layers/L2/P")->transform().position() ||
                          t == f.h.Find("Layers/L2/Q")->transform().position();
    EXPECT_TRUE(onLayer2);

    // The player falling in again re-targets nobody.
    bot->index = 0;
    f.Drop("Player", Vector3(46.0f, 2.0f, 6.0f));
    f.h.Seconds(4.0f);
    EXPECT_LT(f.h.Find("Player")->transform().position().y, -4.0f);
    EXPECT_EQ(bot->index, 0);

    // The bot entering again is re-targeted again.
    f.Drop("Bot", Vector3(40.0f, 2.0f, 0.0f));
    f.h.Seconds(4.0f);
    EXPECT_EQ(bot->index, 2);
}
