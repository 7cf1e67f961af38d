#pragma once
// Shows the navigation for a look at what the bots see: the mesh's polygon edges, the
// off-mesh links and every agent's path in one colour, the waypoint graphs in another, drawn
// as thin ribbons just above the ground. It rebuilds its picture every refreshSeconds; it is
// a debugging aid and allocates when it rebuilds, so levels leave it out.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class MeshRenderer;

class NavDebugView : public Component {
public:
    // Seconds between two rebuilds, > 0.
    float refreshSeconds = 0.5f;
    // Width of a drawn line, world units, > 0.
    float lineWidth = 0.06f;
    // Height above the segment it is drawn at, world units.
    float lift = 0.05f;
    // (r, g, b, a), each 0..1.
    Vector4 navColor{0.1f, 0.85f, 1.0f, 1.0f};
    Vector4 routeColor{1.0f, 0.45f, 0.1f, 1.0f};

    void Start() override;
    void Update() override;

    // Segments drawn last time: navigation, then routes (pairs of points).
    const std::vector<Vector3>& navSegments() const { return m_nav; }
    const std::vector<Vector3>& routeSegments() const { return m_routes; }

private:
    MeshRenderer* m_navMesh = nullptr;
    MeshRenderer* m_routeMesh = nullptr;
    float m_sinceRefresh = 0.0f;
    std::vector<Vector3> m_nav;
    std::vector<Vector3> m_routes;
    std::vector<Vector3> m_scratch;
    std::vector<Vector3> m_spheres;

    MeshRenderer* Layer(const char* name, const Vector4& color);
    void Rebuild();
    void Ribbons(const std::vector<Vector3>& segments, MeshRenderer& into) const;
};
