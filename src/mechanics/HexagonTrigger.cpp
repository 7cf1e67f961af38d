#include "mechanics/HexagonTrigger.h"

#include <limits>

#include "level/GameManager.h"
#include "level/LevelObserver.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(HexagonTrigger) {
    WOBBLE_FIELD(wait);
    WOBBLE_FIELD(color);
    WOBBLE_STATE(trig);
    WOBBLE_FIELD(DestroyOnStart);
}

namespace {
// A removal told this close before its scheduled time is still the scheduled one (the
// engine compares game times in double, the schedule adds a float wait), seconds.
constexpr double kDueSlack = 1e-4;

bool Playing(const GameManager* level) {
    return level && level->GameStart && !level->GameOver;
}
}  // namespace

void HexagonTrigger::Awake() {
    m_removeAt = std::numeric_limits<double>::infinity();
    m_animator = GetComponent<Animator>();
    if (!m_animator)
        Log::Warn("HexagonTrigger on " + gameObject().Path() +
                  ": no Animator on the tile, it drops without its animation");
    // The copy is made now, at load, so a tile giving way in play allocates nothing.
    if (auto* r = GetComponentInChildren<MeshRenderer>()) m_material = r->material();
    // Frame work only for a tile that has something to do each frame.
    SetEnabled(DestroyOnStart || trig);
}

void HexagonTrigger::Drop() {
    if (m_animator) {
        m_animator->SetEnabled(true);
        m_animator->Play("Hexagon");
    }
    const double due = Time::GameTime() + static_cast<double>(wait);
    if (due < m_removeAt) m_removeAt = due;
    Destroy(&gameObject(), wait);
    trig = true;
    SetEnabled(true);
}

void HexagonTrigger::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player") && !other.CompareTag("Enemy")) return;
    if (!Playing(GameManager::manager)) return;
    Drop();
}

void HexagonTrigger::Update() {
    const GameManager* level = GameManager::manager;
    if (DestroyOnStart && level && level->GameStart) {
        DestroyOnStart = false;
        Drop();
    }
    if (trig && m_material) {
        const float k = Math::Clamp(2.0f * Time::DeltaTime(), 0.0f, 1.0f);
        m_material->color += (color - m_material->color) * k;
    }
}

void HexagonTrigger::OnDestroy() {
    // Only the scheduled removal is a tile giving way; a scene unloading under a tile whose
    // time has not come is not.
    if (m_told || !trig || Time::GameTime() + kDueSlack < m_removeAt) return;
    m_told = true;
    if (LevelObserver* o = LevelEvents::Observer()) o->TileRemoved(gameObject());
}
