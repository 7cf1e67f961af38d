#pragma once
// Marks an object whose colliders go into the navigation bake: the solid (non-trigger),
// enabled colliders on it and, with includeChildren, on its active descendants, as long as
// they are static (no Rigidbody on the object or an ancestor, or a kinematic one). A level
// marks its course root once and every floor, wall and ramp below it counts.
//
// Boxes, spheres, capsules and meshes are baked as their shapes; mesh triangles count from
// both sides (their winding is not trusted). Colliders moved after the bake do not change
// the mesh: moving geometry belongs on NavMeshObstacle.

#include "platform/core/Component.h"

class NavMeshSource : public Component {
public:
    bool includeChildren = true;
};
