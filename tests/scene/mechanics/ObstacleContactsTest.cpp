// What characters feel from the obstacles: the contact a character's body reports (the
// ragdoll's intake weighs its relative speed against the obstacle tag's threshold in the
// game data). A thrown ball arrives hard enough to knock a character over; a sliding block
// shoves at its walking pace, below its tag's threshold.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "character/PlayerController.h"
#include "data/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Reflect.h"
#include "support/SceneHarness.h"

// Listens on a character's root for the contacts that begin there.
class ContactProbe : public Component {
public:
    std::string firstTag;
    float hardest = 0.0f;
    int contacts = 0;
    void OnCollisionEnter(const Collision& c) override {
        if (!c.gameObject || c.gameObject->CompareTag("Untagged")) return;
        if (contacts++ == 0) firstTag = c.gameObject->tag();
        hardest = std::max(hardest, Math::Magnitude(c.relativeVelocity));
    }
};

WOBBLE_COMPONENT(ContactProbe) {}

namespace {

float ThresholdOf(const PlayerController& pc, const std::string& tag) {
    for (const HitType& h : pc.data->type)
        if (h.Tag == tag) return h.MaxForce;
    return 15.0f;
}

TEST(ObstacleContacts, AThrownBallHitsACharacterHardEnoughToKnockItOver) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("mechanics/Knockback.json"));
    auto* target = h.Find<PlayerController>("Target");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->data, nullptr);
    auto* probe = target->gameObject().AddComponent<ContactProbe>();
    ASSERT_TRUE(h.RunUntil([&] { return probe->contacts > 0; }, 120));
    EXPECT_EQ(probe->firstTag, "Obstacle");
    EXPECT_GT(probe->hardest, ThresholdOf(*target, "Obstacle"));
}

TEST(ObstacleContacts, ASlidingBlockShovesACharacterWithoutKnockingItOver) {
    SceneHarness h;
    ASSERT_TRUE(h.Load("mechanics/Knockback.json"));
    auto* bystander = h.Find<PlayerController>("Bystander");
    ASSERT_NE(bystander, nullptr);
    h.Find("Thrower")->SetActive(false);
    auto* probe = bystander->gameObject().AddComponent<ContactProbe>();
    const float x0 = bystander->transform().position().x;
    ASSERT_TRUE(h.RunUntil([&] { return probe->contacts > 0; }, 120));
    EXPECT_EQ(probe->firstTag, "Obstacle");
    EXPECT_GT(probe->hardest, 1.0f);
    EXPECT_LT(probe->hardest, ThresholdOf(*bystander, "Obstacle"));
    h.Seconds(0.5f);
    EXPECT_GT(bystander->transform().position().x, x0 + 0.5f);
}

}  // namespace
