#include "bots/HexagonPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bots/BotSteering.h"
#include "character/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(HexagonPilot) {
    WOBBLE_FIELD(layers);
    WOBBLE_FIELD(nearest);
    WOBBLE_FIELD(farthest);
    WOBBLE_FIELD(looks);
    WOBBLE_FIELD(lookStep);
    WOBBLE_FIELD(rethink);
}

namespace {
// Reaching a tile means standing this close to its centre, world units.
constexpr float kReached = 0.9f;
// How far ahead a hole makes it hop, world units.
constexpr float kHopAhead = 0.9f;

// A tile that has started to give way plays its animation: its animator is on.
bool Shaking(const GameObject& tile) {
    const Animator* a = tile.GetComponent<Animator>();
    return a && a->enabled();
}
}  // namespace

void HexagonPilot::Start() {
    m_player = GetComponent<PlayerController>();
    m_layer = LayerBelow();
}

int HexagonPilot::LayerBelow() const {
    const float feet = transform().position().y + 0.5f;
    int best = static_cast<int>(layers.size()) - 1;
    float bestY = -std::numeric_limits<float>::infinity();
    for (size_t k = 0; k < layers.size(); ++k) {
        if (!layers[k]) continue;
        const float y = layers[k]->position().y;
        if (y <= feet && y > bestY) {
            bestY = y;
            best = static_cast<int>(k);
        }
    }
    return std::max(best, 0);
}

bool HexagonPilot::TargetStands() const {
    if (!m_target || m_layer >= static_cast<int>(layers.size()) || !layers[m_layer]) return false;
    const Transform& layer = *layers[static_cast<size_t>(m_layer)];
    // Compared by address only: a tile that went is no longer among the layer's children.
    for (size_t k = 0; k < layer.childCount(); ++k)
        if (&layer.GetChild(k) == m_target) return !Shaking(m_target->gameObject());
    return false;
}

bool HexagonPilot::Sound(const Vector3& p) const {
    RaycastHit hit;
    if (!Physics::Raycast(p + Vector3(0.0f, 0.6f, 0.0f), Math::kDown, hit, 1.4f, m_player->mask,
                          QueryTriggerInteraction::Ignore))
        return false;
    return !hit.gameObject || !Shaking(*hit.gameObject);
}

bool HexagonPilot::WayClear(const Vector3& from, const Vector3& to) const {
    const Vector3 way = to - from;
    const float length = BotSteering::HorizontalDistance(from, to);
    const int steps = std::max(1, static_cast<int>(length / std::max(lookStep, 0.1f)));
    for (int s = 1; s <= steps; ++s) {
        const Vector3 p = from + way * (static_cast<float>(s) / static_cast<float>(steps));
        if (!Sound(Vector3(p.x, to.y, p.z))) return false;
    }
    return true;
}

void HexagonPilot::Choose() {
    m_target = nullptr;
    m_layer = LayerBelow();
    if (m_layer >= static_cast<int>(layers.size()) || !layers[m_layer]) return;
    const Transform& layer = *layers[static_cast<size_t>(m_layer)];
    const int count = static_cast<int>(layer.childCount());
    if (count == 0) return;
    const Vector3 here = transform().position();
    Transform* fallback = nullptr;
    float bestRoom = 0.0f;
    float fallbackDistance = std::numeric_limits<float>::infinity();
    for (int look = 0; look < std::max(looks, 1); ++look) {
        Transform& tile = layer.GetChild(static_cast<size_t>(Random::Range(0, count)));
        if (Shaking(tile.gameObject())) continue;
        const float d = BotSteering::HorizontalDistance(here, tile.position());
        if (d < nearest || d > farthest) {
            // Out of the range it likes: only the closest such tile is kept, for a floor with
            // little left.
            if (d < fallbackDistance && d >= kReached) {
                fallback = &tile;
                fallbackDistance = d;
            }
            continue;
        }
        if (!WayClear(here, tile.position())) continue;
        // Of the tiles it could run for, the one farthest from the others: a crowd leaves
        // holes behind it.
        const float room = Room(tile.position());
        if (!m_target || room > bestRoom) {
            m_target = &tile;
            bestRoom = room;
        }
    }
    if (!m_target) m_target = fallback;
}

float HexagonPilot::Room(const Vector3& p) const {
    float nearest = std::numeric_limits<float>::infinity();
    for (const PlayerController* other : gameObject().engine()->Live<PlayerController>()) {
        if (other == m_player || !other->gameObject().activeInHierarchy()) continue;
        const Vector3 o = other->transform().position();
        // Characters on other floors are no crowd here.
        if (std::abs(o.y - p.y) > 2.0f) continue;
        nearest = std::min(nearest, BotSteering::HorizontalDistance(o, p));
    }
    return nearest;
}

void HexagonPilot::Update() {
    if (!m_player || !m_player->CanInput) return;
    const bool grounded = m_player->m_state == PlayerState::Grounded;
    m_sinceLook += Time::DeltaTime();
    if (grounded) {
        const Vector3 here = transform().position();
        const bool reached =
            m_target && BotSteering::HorizontalDistance(here, m_target->position()) < kReached;
        bool rethought = false;
        if (!TargetStands() || reached || LayerBelow() != m_layer) {
            Choose();
            rethought = true;
        }
        if (!rethought && m_target && m_sinceLook >= rethink) {
            m_sinceLook = 0.0f;
            if (!WayClear(here, m_target->position())) Choose();
        }
    }
    if (!m_target) {
        // Nothing worth running for in sight: keep moving, standing still is falling.
        m_player->JumpInput = false;
        return;
    }
    Vector3 move = m_target->position() - transform().position();
    move.y = 0.0f;
    m_player->MoveDirection = Math::Normalize(move);
    const Vector3 ahead = transform().position() + m_player->MoveDirection * kHopAhead;
    m_player->JumpInput = grounded && !Sound(ahead);
}
