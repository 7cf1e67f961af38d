/*
 * Start builds a hidden copy, and LateUpdate waits each frame for the player's arrival, calls Show
 * once to place the copy where the player stood, and from the next frame on hops and turns it.
 * m_shown separates waiting from celebrating and is never reset, so one component celebrates at
 * most once.
 */
#include "level/FinishCelebration.h"

#include <cmath>

#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Template.h"

WOBBLE_COMPONENT(FinishCelebration) {
    WOBBLE_FIELD(standIn);
    WOBBLE_FIELD(hopHeight);
    WOBBLE_FIELD(hopsPerSecond);
    WOBBLE_FIELD(turnSpeed);
}

void FinishCelebration::Start() {
    // A survival level's counted volume is a fall, never a finish.
    const GameManager* gm = GameManager::manager;
    if (!standIn || (gm && gm->leveltype == LevelType::Eliminated)) return;
    m_object = Instantiate(*standIn, Vector3(0.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    if (m_object) m_object->SetActive(false);
}

void FinishCelebration::Show() {
    const GameManager* gm = GameManager::manager;
    // LateUpdate has checked the manager, its MainPlayer and m_object before calling, so they are
    // used here untested.
    const PlayerController& player = *gm->MainPlayer;
    m_shown = true;
    m_base = player.transform().position();
    m_yaw = player.currentYRotation;
    if (auto* look = m_object->GetComponent<SkinnedMeshRenderer>(); look && player.skin)
        look->SetMaterial(player.skin->sharedMaterial());
    m_object->transform().SetPositionAndRotation(m_base, Math::Euler(0.0f, m_yaw, 0.0f));
    m_object->SetActive(true);
}

void FinishCelebration::LateUpdate() {
    const GameManager* gm = GameManager::manager;
    if (!m_object || !gm || !gm->MainPlayer) return;
    if (!m_shown) {
        // Out at a finish: the player's own counted arrival took its character away.
        if (gm->PlayerArrival() > 0 && gm->leveltype != LevelType::Eliminated &&
            !gm->MainPlayer->gameObject().activeInHierarchy())
            Show();
        return;
    }
    const float dt = Time::DeltaTime();
    m_time += dt;
    // Turn to face whoever watches.
    if (const Camera* cam = Camera::main()) {
        const Vector3 to = cam->transform().position() - m_base;
        // A camera straight above gives no direction to face, so the yaw is kept.
        if (to.x * to.x + to.z * to.z > 1e-4f) {
            const float want = std::atan2(to.x, to.z) * 180.0f / Math::kPi;
            // Wraps the difference to the short way round: want 170 and m_yaw -170 give 340, then
            // 880 after the shift, 160 after fmod, and so -20 degrees.
            float diff = std::fmod(want - m_yaw + 540.0f, 360.0f) - 180.0f;
            const float step = turnSpeed * dt;
            diff = diff > step ? step : (diff < -step ? -step : diff);
            m_yaw += diff;
        }
    }
    // The absolute value makes each half wave one hop: at 1.25 hops a second a hop lasts 0.8
    // seconds and peaks at hopHeight after 0.4.
    const float hop = hopHeight * std::fabs(std::sin(Math::kPi * hopsPerSecond * m_time));
    m_object->transform().SetPositionAndRotation(m_base + Vector3(0.0f, hop, 0.0f),
                                                 Math::Euler(0.0f, m_yaw, 0.0f));
}
