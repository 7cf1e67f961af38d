/*
 * Turns point pairs from the navigation module and the waypoint graphs into two ribbon meshes, one
 * per colour, each on its own child object. Start creates both layers before the first Rebuild,
 * which writes through their pointers. Update then repeats Rebuild on a timer, and Rebuild hands
 * each list of pairs to Ribbons, which makes one flat quad of every pair.
 */
#include "bots/NavDebugView.h"

#include "bots/WaypointManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/nav/NavModule.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(NavDebugView) {
    WOBBLE_FIELD(refreshSeconds);
    WOBBLE_FIELD(lineWidth);
    WOBBLE_FIELD(lift);
    WOBBLE_FIELD(navColor);
    WOBBLE_FIELD(routeColor);
}

MeshRenderer* NavDebugView::Layer(const char* name, const Vector4& color) {
    GameObject* go = Engine::Current().CreateObject(name, &gameObject());
    go->transform().SetPosition(Vector3(0.0f));
    go->transform().SetRotation(Math::Identity());
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = MeshShape::Custom;
    r->castShadows = false;
    r->material()->color = color;
    return r;
}

void NavDebugView::Start() {
    m_navMesh = Layer("NavLines", navColor);
    m_routeMesh = Layer("RouteLines", routeColor);
    Rebuild();
}

void NavDebugView::Update() {
    m_sinceRefresh += Time::DeltaTime();
    if (m_sinceRefresh < refreshSeconds) return;
    // Starts again from zero and drops the overshoot: at 0.5 s with frames of 0.2 s the rebuild
    // comes at 0.6 s, and a long frame causes one rebuild, not several.
    m_sinceRefresh = 0.0f;
    Rebuild();
}

void NavDebugView::Rebuild() {
    NavDebugLines(m_nav);
    m_routes.clear();
    for (const WaypointManager* g : WaypointManager::All()) {
        g->DebugLines(m_scratch, m_spheres);
        m_routes.insert(m_routes.end(), m_scratch.begin(), m_scratch.end());
        // A small cross marks each node.
        const float s = g->nodeProximityDistance + 0.2f;
        for (const Vector3& c : m_spheres) {
            // Four points make two segments; they must go in as whole pairs, or every later
            // segment would join the wrong ends.
            m_routes.push_back(c + Vector3(-s, 0.0f, 0.0f));
            m_routes.push_back(c + Vector3(s, 0.0f, 0.0f));
            m_routes.push_back(c + Vector3(0.0f, 0.0f, -s));
            m_routes.push_back(c + Vector3(0.0f, 0.0f, s));
        }
    }
    Ribbons(m_nav, *m_navMesh);
    Ribbons(m_routes, *m_routeMesh);
}

void NavDebugView::Ribbons(const std::vector<Vector3>& segments, MeshRenderer& into) const {
    into.vertices.clear();
    into.triangles.clear();
    const Transform& frame = into.transform();
    // Comparing i + 1 keeps an empty list from wrapping below zero and skips an unpaired last
    // point.
    for (size_t i = 0; i + 1 < segments.size(); i += 2) {
        const Vector3 a = segments[i] + Vector3(0.0f, lift, 0.0f);
        const Vector3 b = segments[i + 1] + Vector3(0.0f, lift, 0.0f);
        const Vector3 along = b - a;
        // Half the width, at right angles to the segment on the ground plane: along (3, 0, 4) at
        // width 0.06 gives (-0.024, 0, 0.018).
        Vector3 side = Math::Normalize(Vector3(-along.z, 0.0f, along.x)) * (0.5f * lineWidth);
        // A vertical segment (a link's drop) gets its width across x.
        if (Math::Magnitude(side) < 1e-6f) side = Vector3(0.5f * lineWidth, 0.0f, 0.0f);
        // Taken before the four corners go in, so the second quad's indices start at 4.
        const int base = static_cast<int>(into.vertices.size());
        // Mesh vertices are local to the layer, so world points are converted; if the layer moves,
        // the picture moves along until the next rebuild.
        for (const Vector3& p : {a - side, a + side, b + side, b - side})
            into.vertices.push_back(frame.InverseTransformPoint(p));
        // Both windings, so the ribbon shows from above and below.
        for (int k : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}) into.triangles.push_back(base + k);
    }
    into.MarkMeshDirty();
}
