/*
 * Projects the marked character's position plus the offset onto the screen each LateUpdate, clamps
 * the point inside the margin and moves the HUD element there. When there is nothing to mark or
 * the point is behind the camera, Show turns the pictures off instead.
 */
#include "level/PlayerMarker.h"

#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

WOBBLE_COMPONENT(PlayerMarker) {
    WOBBLE_FIELD(target);
    WOBBLE_FIELD(offset);
    WOBBLE_FIELD(margin);
}

void PlayerMarker::Start() {
    m_rect = GetComponent<RectTransform>();
    // Gathered once; pictures added under the element later are not switched by Show.
    gameObject().GetComponentsInChildren(m_images, true);
    gameObject().GetComponentsInChildren(m_texts, true);
}

// Acts only on a change. It disables the pictures and not the object, so LateUpdate keeps running
// and can bring the tag back.
void PlayerMarker::Show(bool on) {
    if (on == m_shown) return;
    m_shown = on;
    for (Image* i : m_images) i->SetEnabled(on);
    for (Text* t : m_texts) t->SetEnabled(on);
}

void PlayerMarker::LateUpdate() {
    const Transform* who = target;
    if (!who && GameManager::manager && GameManager::manager->MainPlayer)
        who = &GameManager::manager->MainPlayer->transform();
    const Camera* cam = Camera::main();
    if (!who || !cam || !m_rect || !who->gameObject().activeInHierarchy()) {
        Show(false);
        return;
    }
    const Vector3 p = cam->WorldToScreenPoint(who->position() + offset);
    // Depth at or below zero is behind the camera, where x and y do not give a usable point.
    if (p.z <= 0.0f) {
        Show(false);
        return;
    }
    // A scale of zero would divide by zero below, so 1 stands in.
    const float scale = m_rect->scaleFactor() > 0.0f ? m_rect->scaleFactor() : 1.0f;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float edge = margin * scale;
    // At scale 1.5 a margin of 40 is 60 pixels, so x = 1900 on a 1920 wide screen becomes 1860 and
    // is anchored at 1240. The inner max keeps the upper bound from falling below the lower one on
    // a very small screen.
    m_point = Vector2(Math::Clamp(p.x, edge, std::max(edge, w - edge)),
                      Math::Clamp(p.y, edge, std::max(edge, h - edge)));
    // The element is pinned to its parent's bottom-left corner, which is the screen's.
    m_rect->anchoredPosition = m_point / scale;
    Show(true);
}
