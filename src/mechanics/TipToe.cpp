#include "mechanics/TipToe.h"

#include <algorithm>
#include <string>

#include "mechanics/TileTrigger.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Template.h"

WOBBLE_COMPONENT(TipToe) {
    WOBBLE_FIELD(obstacle);
    WOBBLE_FIELD(TileSet);
    WOBBLE_FIELD(DestroyobstacleTime);
    WOBBLE_FIELD(rememberDrops);
}

void TipToe::Awake() {
    // Drawn as the field wakes, before the first frame: the navigation bake at the start of
    // that frame then sees the shown layout's tiles alone.
    if (TileSet.empty()) {
        Log::Warn("TipToe on " + gameObject().Path() + ": TileSet is empty, no layout to show");
        return;
    }
    for (GameObject* entry : TileSet)
        if (entry) entry->SetActive(false);
    const int drawn = Random::Range(0, static_cast<int>(TileSet.size()));
    if (GameObject* shown = TileSet[static_cast<size_t>(drawn)]) {
        shown->SetActive(true);
        m_layout = drawn;
    } else {
        Log::Warn("TipToe on " + gameObject().Path() + ": TileSet entry " + std::to_string(drawn) +
                  " is null");
    }
}

void TipToe::Start() {
    if (m_layout < 0) return;
    GameObject* shown = TileSet[static_cast<size_t>(m_layout)];
    std::vector<TileTrigger*> tiles;
    shown->GetComponentsInChildren(tiles);
    for (TileTrigger* tile : tiles)
        if (!tile->walkable) m_fakes.push_back(tile);
    // A tile holds at most one marker at a time, so one per fake tile is always enough.
    m_free.reserve(m_fakes.size());
    if (obstacle)
        for (size_t i = 0; i < m_fakes.size(); ++i)
            if (GameObject* marker = MakeMarker()) m_free.push_back(marker);
    m_cuts.reserve(m_fakes.size());
    for (TileTrigger* fake : m_fakes) m_cuts.push_back(rememberDrops ? MakeCut(*fake) : nullptr);
}

GameObject* TipToe::MakeMarker() {
    GameObject* marker =
        Instantiate(*obstacle, transform().position(), Quaternion(1, 0, 0, 0), &gameObject());
    if (marker) marker->SetActive(false);
    return marker;
}

GameObject* TipToe::MakeCut(const TileTrigger& tile) {
    // The cut takes the footprint of the tile's solid collider (the one characters stand on).
    Bounds footprint{tile.transform().position(), Vector3(0.5f)};
    std::vector<Collider*> colliders;
    tile.gameObject().GetComponents(colliders);
    for (const Collider* c : colliders)
        if (!c->isTrigger) footprint = c->bounds();
    GameObject* cut =
        Engine::Current().CreateObject(tile.gameObject().name() + "Known", &gameObject());
    cut->transform().SetPosition(footprint.center);
    cut->SetActive(false);
    auto* hole = cut->AddComponent<NavMeshObstacle>();
    hole->shape = NavMeshObstacleShape::Box;
    // A little taller than the tile, no more: it cuts this layer of floor only.
    hole->size = Vector3(footprint.size().x, footprint.size().y + 0.4f, footprint.size().z);
    hole->carving = true;
    return cut;
}

void TipToe::GenerateObstacle(TileTrigger& t) {
    if (!obstacle) return;
    GameObject* marker = nullptr;
    if (!m_free.empty()) {
        marker = m_free.back();
        m_free.pop_back();
    } else {
        // Only a tile outside the shown layout's count could get here (one moved in by hand).
        marker = MakeMarker();
        if (!marker) return;
    }
    marker->transform().SetPositionAndRotation(t.transform().position(), Quaternion(1, 0, 0, 0));
    marker->SetActive(true);
    ++m_standing;
    StartRoutine(DestroyObstacle(&t, marker));
}

Routine TipToe::DestroyObstacle(TileTrigger* t, GameObject* obj) {
    co_await WaitForSeconds(DestroyobstacleTime);
    obj->SetActive(false);
    m_free.push_back(obj);
    --m_standing;
    t->haveobstacle = false;
}

void TipToe::Remember(TileTrigger& t) {
    const auto it = std::find(m_fakes.begin(), m_fakes.end(), &t);
    if (it == m_fakes.end()) return;
    GameObject* cut = m_cuts[static_cast<size_t>(it - m_fakes.begin())];
    if (!cut || cut->activeSelf()) return;
    cut->SetActive(true);
    ++m_known;
}
