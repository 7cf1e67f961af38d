// What a character shows and sounds like for the player: dust on a hard landing, stars and a
// flash on a knock-down (with a camera shake for the player's own, and hit-stop on a hard
// one), bots' footsteps heard from where they walk; and none of it moves the simulation.

#include <gtest/gtest.h>

#include <cstring>

#include "character/PlayerController.h"
#include "level/SplashFx.h"
#include "platform/Platform.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Fx.h"
#include "ragdoll/CharacterJuice.h"
#include "ragdoll/RagdollSystem.h"
#include "support/SceneHarness.h"

namespace {

struct JuiceScene {
    SceneHarness h;
    PlayerController* player = nullptr;
    PlayerController* bot = nullptr;
    FxModule* fx = nullptr;

    JuiceScene() {
        EXPECT_TRUE(h.Load("ragdoll/Juice.json"));
        player = h.Find<PlayerController>("Player");
        bot = h.Find<PlayerController>("Bot");
        fx = h.engine().Module<FxModule>();
    }
    CharacterJuice* juice(const char* who) { return h.Find<CharacterJuice>(who); }
    int FootstepsFrom(const char* object) {
        int n = 0;
        for (const auto& r : AudioModule::Of(h.engine())->mixer().PlayLog())
            if (r.clip && r.clip->name.rfind("footstep", 0) == 0 && !std::strcmp(r.object, object))
                ++n;
        return n;
    }
};

TEST(CharacterJuice, AHardLandingRaisesDustAndStandingStillDoesNot) {
    JuiceScene s;
    ASSERT_NE(s.fx, nullptr);
    // The player starts 4 units up and drops.
    ASSERT_TRUE(s.h.RunUntil([&] { return s.juice("Player")->landings() > 0; }, 120));
    EXPECT_EQ(s.fx->bursts(FxKind::Dust), 1);
    EXPECT_GT(s.fx->particles().size(), 0u) << "the puff is in the air";
    s.h.Seconds(1.0f);
    EXPECT_EQ(s.fx->bursts(FxKind::Dust), 1) << "standing raises nothing";
    EXPECT_EQ(s.fx->particles().size(), 0u) << "and the puff has settled";
}

TEST(CharacterJuice, KnockDownsShowStarsAndOnlyThePlayersShakeTheCamera) {
    JuiceScene s;
    s.h.Seconds(1.5f);
    auto* botRag = s.h.Find<RagdollSystem>("Bot");
    botRag->GotHit();
    s.h.Frames(2);
    EXPECT_EQ(s.fx->bursts(FxKind::Stars), 1);
    EXPECT_EQ(s.fx->bursts(FxKind::Flash), 1);
    EXPECT_EQ(s.fx->shakes(), 0) << "a bot's fall is no shock to the player's camera";

    // A soft knock shakes a little and holds nothing; a hard hit also stops for a moment.
    auto* rag = s.h.Find<RagdollSystem>("Player");
    rag->HitSpeed = Vector3(5, 0, 0);
    rag->GotHit();
    s.h.Frames(2);
    EXPECT_EQ(s.fx->bursts(FxKind::Stars), 2);
    EXPECT_EQ(s.fx->shakes(), 1);
    EXPECT_EQ(s.fx->hitStops(), 0);
    EXPECT_NE(s.fx->ShakeOffset(), Vector3(0.0f)) << "the picture moves";
    ASSERT_TRUE(s.h.RunUntil([&] { return rag->m_State == PlayerStates::Animated; }, 600));
    rag->HitSpeed = Vector3(0, 0, 30);
    rag->GotHit();
    s.h.Frames(2);
    EXPECT_EQ(s.fx->shakes(), 2);
    EXPECT_EQ(s.fx->hitStops(), 1);
    EXPECT_LT(s.fx->TakeHitStop(1.0f / 60.0f), 1.0f) << "the window's next frame crawls";

    // Switched off by the player: nothing moves the picture or holds the game.
    s.fx->SetShakeEnabled(false);
    EXPECT_EQ(s.fx->ShakeOffset(), Vector3(0.0f));
    EXPECT_EQ(s.fx->TakeHitStop(1.0f / 60.0f), 1.0f);
}

TEST(CharacterJuice, BotsWalkAudiblyFromWhereTheyAre) {
    JuiceScene s;
    s.h.Seconds(1.0f);
    auto* steps = s.bot->GrabPoint->gameObject().GetComponent<AudioSource>();
    ASSERT_NE(steps, nullptr);
    EXPECT_TRUE(steps->spatial) << "a bot's steps are heard from the bot";
    EXPECT_TRUE(s.bot->source->spatial) << "and so are its jumps and falls";
    EXPECT_FALSE(s.player->source->spatial) << "the player's own sounds stay beside the ear";

    AudioModule::Of(s.h.engine())->mixer().ClearLog();
    for (int f = 0; f < 120; ++f) {
        s.bot->AIControl(Vector3(0, 0, 1), false, false);
        s.h.Frames(1);
    }
    const int heard = s.FootstepsFrom("Bot/GrabPoint");
    EXPECT_GE(heard, 4) << "about three steps a second";
    EXPECT_LE(heard, 12);
    EXPECT_EQ(s.juice("Bot")->botFootsteps(), heard);
}

TEST(CharacterJuice, ABumperBoingsAndAFallIntoWaterSplashes) {
    // A bot drops on a knock-down bumper, another into the water.
    SceneHarness h;
    ASSERT_TRUE(h.Load("ragdoll/JuiceShow.json"));
    FxModule* fx = h.engine().Module<FxModule>();
    auto* splash = h.Find<SplashFx>("Fall");
    ASSERT_TRUE(h.RunUntil([&] { return splash->splashes() > 0; }, 180));
    h.Seconds(0.5f);
    EXPECT_EQ(fx->bursts(FxKind::Splash), 1);
    EXPECT_EQ(fx->bursts(FxKind::Slime), 0);
    int boings = 0, splashes = 0;
    for (const auto& r : AudioModule::Of(h.engine())->mixer().PlayLog()) {
        if (!r.clip) continue;
        boings += r.clip->name == "bounce" && !std::strcmp(r.object, "Bumper");
        splashes += r.clip->name == "splash" && !std::strcmp(r.object, "Fall");
    }
    EXPECT_GE(boings, 1);
    EXPECT_EQ(splashes, 1);
    EXPECT_GE(fx->bursts(FxKind::Stars), 1) << "the bumper knocked the bot over";
}

// Everything above again, with the juice on and off: the state hash must not tell them apart.
TEST(CharacterJuice, EffectsAndSoundsNeverMoveTheSimulation) {
    auto run = [](bool juice) {
        JuiceScene s;
        for (const char* who : {"Player", "Bot"}) s.juice(who)->SetEnabled(juice);
        std::vector<uint64_t> hashes;
        for (int f = 0; f < 300; ++f) {
            s.bot->AIControl(Vector3(0, 0, 1), false, false);
            if (f == 90) s.h.Find<RagdollSystem>("Player")->GotHit();
            if (f == 150) s.h.Find<RagdollSystem>("Bot")->GotHit();
            if (juice && f % 10 == 0) Fx::Burst(FxKind::Splash, Vector3(0, 0, 0), 2.0f);
            s.h.Frames(1);
            hashes.push_back(StateHash(s.h.engine()));
        }
        EXPECT_EQ(s.fx->bursts(FxKind::Stars), juice ? 2 : 0);
        return hashes;
    };
    const auto plain = run(false);
    const auto juicy = run(true);
    for (size_t f = 0; f < plain.size(); ++f) ASSERT_EQ(plain[f], juicy[f]) << "frame " << f;
}

}  // namespace
