#pragma once
// A shape cut out of the navigation mesh while the component is enabled on an active
// object (a closed door, a dropped tile). Enabling and disabling it rebuilds only the tiles
// it touches, at the start of the next frame (so fields set right after AddComponent count); every
// agent plans around the change. The cut is widened by the surface's agent radius so that agents
// keep their bodies clear of it. Moving the object or editing the shape moves the cut (the old and
// new tiles are rebuilt).

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

enum class NavMeshObstacleShape { Box = 0, Cylinder = 1 };

class NavMeshObstacle : public Component {
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    // Centre of the shape in the object's local units.
    Vector3 center{0.0f};
    // Box: full edge lengths in the object's local units, each > 0. The box stays upright;
    // turned by other than a multiple of 90 degrees it cuts the world-aligned bounds of its
    // footprint.
    Vector3 size{1.0f, 1.0f, 1.0f};
    // Cylinder: radius and full height in world units (scaled by the object's largest
    // horizontal and its vertical scale), > 0. The cylinder stays upright.
    float radius = 0.5f;
    float height = 2.0f;
    // Cuts the mesh. An obstacle that does not carve is only a marker and changes nothing.
    bool carving = true;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavModuleImpl;
    // The tile cache's handle of the cut, 0 while there is none.
    uint32_t m_ref = 0;
    // Waiting for the mesh (not baked yet) or for room in the tile cache's request queue.
    bool m_pending = false;
    // Transform version and shape fields the cut was made with.
    uint32_t m_poseVersion = 0;
    float m_shapeParams[9] = {};
    // Writes the shape fields as numbers, for noticing edits.
    void ShapeParams(float* out) const;
};
