// Knock-downs over and over: characters on flat ground, on a gentle and a steep slope and on
// a sliding platform are thrown into the ragdoll from random directions, across seeds, 200
// times in all. Every one gets up within 10 seconds, and no limb ever goes NaN, leaves the
// world or sinks through what it lies on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "ragdoll/RagdollSystem.h"
#include "support/SceneHarness.h"

namespace {

// Slides its kinematic body back and forth along x, slower than the hips' get-up speed so a
// rider can come to rest on it: 0.35 units/s at most.
class Slider : public Component {
public:
    void FixedUpdate() override {
        m_t += 0.02f;
        auto* body = GetComponent<Rigidbody>();
        body->MovePosition(m_origin + Vector3(1.2f * std::sin(0.3f * m_t), 0, 0));
    }
    Vector3 m_origin{0.0f};

private:
    float m_t = 0.0f;
};

struct Knockee {
    RagdollSystem* rs = nullptr;
    Vector3 home{0.0f};
    float downAt = -1.0f;  // game time of the knock-down, or -1 while standing
    float standingFor = 0.0f;
};

// A small generator of the test's own, so the knock-downs do not take numbers from the game.
struct Lcg {
    uint64_t s;
    float Next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((s >> 40) & 0xffffff) / static_cast<float>(0xffffff);
    }
};

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

TEST(RagdollSoak, TwoHundredKnockDownsAllGetUpAndNothingEscapes) {
    constexpr int kKnockDowns = 200;
    constexpr float kMaxDown = 10.0f;
    const char* names[] = {"Flat1",   "Flat2",  "Flat3",  "Gentle1",
                           "Gentle2", "Steep1", "Steep2", "Rider"};
    int total = 0;
    float worst = 0.0f;
    for (uint64_t seed = 1; total < kKnockDowns && seed <= 10; ++seed) {
        SceneHarness h(seed);
        ASSERT_TRUE(h.Load("ragdoll/Soak.json"));
        GameObject* platform = h.Find("Platform");
        auto* slider = platform->AddComponent<Slider>();
        slider->m_origin = platform->transform().position();
        std::vector<Knockee> ks;
        for (const char* n : names) {
            Knockee k;
            k.rs = h.Find<RagdollSystem>(n);
            ASSERT_NE(k.rs, nullptr) << n;
            k.home = k.rs->transform().position();
            ks.push_back(k);
        }
        Lcg rng{seed * 7919u};
        float time = 0.0f;
        int inScene = 0;
        // A scene runs until it has had its share of the knock-downs and all are up.
        const int share = kKnockDowns / 4;
        for (int frame = 0; frame < 60 * 240; ++frame) {
            bool anyDown = false;
            for (Knockee& k : ks) {
                RagdollSystem& rs = *k.rs;
                if (k.downAt >= 0.0f) {
                    anyDown = true;
                    const float down = time - k.downAt;
                    if (rs.m_State == PlayerStates::Animated) {
                        worst = std::max(worst, down);
                        k.downAt = -1.0f;
                        k.standingFor = 0.0f;
                        // Back to its spot, ready for the next one.
                        rs.GetComponent<Rigidbody>()->SetPosition(k.home);
                        rs.GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f));
                    } else {
                        ASSERT_LT(down, kMaxDown)
                            << rs.gameObject().name() << " seed " << seed << " still down";
                    }
                } else if (inScene < share) {
                    k.standingFor += SceneHarness::kFrameSeconds;
                    if (k.standingFor > 0.5f) {
                        const float a = rng.Next() * 6.2831853f;
                        const float speed = 2.0f + 8.0f * rng.Next();
                        rs.HitSpeed = Vector3(std::cos(a) * speed, 1.0f + 2.0f * rng.Next(),
                                              std::sin(a) * speed);
                        rs.GotHit();
                        k.downAt = time;
                        ++inScene;
                        ++total;
                        anyDown = true;
                    }
                }
            }
            if (inScene >= share && !anyDown) break;
            h.Frames(1);
            time += SceneHarness::kFrameSeconds;
            for (Knockee& k : ks) {
                for (const PartComponent& p : k.rs->m_Component) {
                    const Vector3 pos = p.transform->position();
                    ASSERT_TRUE(Finite(pos)) << p.transform->gameObject().Path();
                    ASSERT_TRUE(Finite(p.rigidbody->velocity()))
                        << p.transform->gameObject().Path();
                    ASSERT_LT(std::fabs(pos.x), 40.0f) << p.transform->gameObject().Path();
                    ASSERT_LT(std::fabs(pos.z), 40.0f) << p.transform->gameObject().Path();
                    ASSERT_LT(pos.y, 30.0f) << p.transform->gameObject().Path();
                    // The root rides below the hips; every limb stays above the floor.
                    if (p.transform != &k.rs->transform()) {
                        ASSERT_GT(pos.y, -0.1f) << p.transform->gameObject().Path() << " seed "
                                                << seed << " frame " << frame;
                    }
                }
            }
        }
        EXPECT_EQ(inScene, share) << "seed " << seed;
        for (const Knockee& k : ks) EXPECT_LT(k.downAt, 0.0f) << k.rs->gameObject().name();
    }
    EXPECT_EQ(total, kKnockDowns);
    RecordProperty("longest_down_seconds", std::to_string(worst));
    EXPECT_LT(worst, kMaxDown);
}
