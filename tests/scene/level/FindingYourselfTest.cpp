// Finding your own character in a level of the game: no bot wears the player's skin, the
// YOU tag follows the player's head, and the follow camera keeps the player in view along
// every race course.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/CameraControl.h"
#include "character/PlayerController.h"
#include "data/GameData.h"
#include "level/GameManager.h"
#include "level/PlayerMarker.h"
#include "platform/core/GameObject.h"
#include "platform/path/DollyCart.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/SceneHarness.h"

namespace {

// Ends the level's preview flight at once: the follow camera takes over.
void EndPreview(SceneHarness& h) {
    h.Frames(1);
    if (GameManager::manager && GameManager::manager->PreveiwCam)
        GameManager::manager->PreveiwCam->m_Position = 1e6f;
    h.Frames(2);
}

// Puts a character somewhere as the respawn volume does.
void Teleport(PlayerController& pc, const Vector3& at) {
    auto* body = pc.gameObject().GetComponent<Rigidbody>();
    if (body) body->SetKinematic(true);
    pc.transform().SetPosition(at);
    if (body) {
        body->SetVelocity(Vector3(0.0f));
        body->SetKinematic(false);
    }
}

}  // namespace

TEST(FindingYourself, NoBotWearsThePlayersSkin) {
    for (int skin : {0, 3, 7}) {
        SceneHarness h(static_cast<uint64_t>(skin) + 1);
        ASSERT_TRUE(h.LoadIndex(2));
        GameManager* gm = h.engine().FindObjectOfType<GameManager>();
        ASSERT_NE(gm, nullptr);
        GameData& data = *gm->MainPlayer->data;
        ASSERT_LT(skin, static_cast<int>(data.skins.size()));
        data.selectedskin = skin;
        h.Frames(1);
        const Material* mine = data.skins[static_cast<size_t>(skin)].mat;
        EXPECT_EQ(gm->MainPlayer->skin->sharedMaterial(), mine);
        for (const PlayerController* pc : gm->Players()) {
            if (pc == gm->MainPlayer) continue;
            EXPECT_NE(pc->skin->sharedMaterial(), mine)
                << pc->gameObject().name() << " wears the player's skin " << skin;
        }
    }
}

TEST(FindingYourself, TheTagFollowsThePlayersHeadAndGoesWithThePlayer) {
    SceneHarness h(1);
    ASSERT_TRUE(h.LoadIndex(2));
    EndPreview(h);
    auto* marker = h.Find<PlayerMarker>("Hud/PlayerMarker");
    ASSERT_NE(marker, nullptr);
    PlayerController* player = GameManager::manager->MainPlayer;
    h.Frames(1);
    ASSERT_TRUE(marker->shown());
    const Vector3 head =
        Camera::main()->WorldToScreenPoint(player->transform().position() + marker->offset);
    EXPECT_NEAR(marker->screenPoint().x, head.x, 1.0f);
    EXPECT_NEAR(marker->screenPoint().y, head.y, 1.0f);
    player->gameObject().SetActive(false);  // as arriving at the finish does
    h.Frames(1);
    EXPECT_FALSE(marker->shown());
}

// Along every race, with the camera swung to each side, nothing solid stands between the
// camera and the point it orbits on the player.
TEST(FindingYourself, TheCameraKeepsThePlayerInViewAlongEveryRace) {
    const std::vector<int> races = {2, 4, 6, 9, 10, 11, 12, 15, 16, 17};
    const uint32_t solid = (1u << 0) | (1u << 8) | (1u << 12);
    for (int index : races) {
        SCOPED_TRACE("build index " + std::to_string(index));
        SceneHarness h(1);
        ASSERT_TRUE(h.LoadIndex(index));
        EndPreview(h);
        auto* cam = h.engine().FindObjectOfType<CameraControl>();
        ASSERT_NE(cam, nullptr);
        ASSERT_TRUE(cam->enabled());
        PlayerController* player = GameManager::manager->MainPlayer;
        const GameObject* routes = h.Find("BotRoutes");
        if (!routes) routes = h.Find("BotWays");
        ASSERT_NE(routes, nullptr);
        int pulledIn = 0, looks = 0;
        for (const auto& route : routes->children())
            for (const auto& node : route->children())
                for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
                    Teleport(*player, node->transform().position());
                    cam->x = yaw;
                    cam->isPressed = true;  // hold the swing-behind, as a thumb on the pad
                    h.Frames(2);
                    const Vector3 eye = cam->transform().position();
                    const Vector3 pivot = cam->Target->position();
                    // A node by a bumper can put the orbit's centre inside it, where no one
                    // stands in play.
                    if (Physics::CheckSphere(pivot, 0.05f, solid, QueryTriggerInteraction::Ignore))
                        continue;
                    const Vector3 toEye = eye - pivot;
                    const float length = Math::Magnitude(toEye);
                    ++looks;
                    if (length + 1e-3f < Math::Magnitude(cam->PositionOffset)) ++pulledIn;
                    RaycastHit hit;
                    EXPECT_FALSE(length > 1e-3f &&
                                 Physics::Raycast(pivot, toEye / length, hit, length, solid,
                                                  QueryTriggerInteraction::Ignore))
                        << node->Path() << " at yaw " << yaw << ": "
                        << (hit.gameObject ? hit.gameObject->Path() : std::string("?"))
                        << " hides the player";
                }
        EXPECT_GT(looks, 0);
        RecordProperty("pulled_in_" + std::to_string(index), pulledIn);
    }
}
