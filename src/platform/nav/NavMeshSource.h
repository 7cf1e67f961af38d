#pragma once
// Marks an object whose colliders go into the navigation bake: the solid (non-trigger),
// enabled colliders on it and, with includeChildren, on its active descendants, as long as
// they are static (no Rigidbody on the object or an ancestor, or a kinematic one). A level
// marks its course root once and every floor, wall and ramp below it counts.
//
// Boxes, spheres, capsules and meshes are baked as their shapes; mesh triangles count from
// both sides (their winding is not trusted). Colliders moved after the bake do not change
// the mesh: moving geometry belongs on NavMeshObstacle.
//
// Ground that goes away: when an object whose colliders were baked is deactivated (itself or
// an ancestor) or destroyed, the mesh loses the ground those colliders gave, and gets it back
// when the object is activated again (a destroyed one never). The change reaches the mesh at
// the start of the next frame; only the tiles under it are rebuilt, every agent plans round
// the hole, and an agent standing in it is off the mesh (no path) until it lands on ground.
// Hundreds of objects may go in one frame. What a designer can rely on:
//   - across, the cut covers the collider's outline seen from above, widened by the agent
//     radius (as the bake keeps the mesh that far from every edge): a BoxCollider cuts its
//     box (its world-aligned bounds when turned off the axes); other shapes cut the smaller
//     of that box and an upright cylinder of the outline's own area about its centre, grown
//     just enough to reach every corner once widened (a hexagonal prism of corner radius R
//     cuts a circle of about 0.91 R plus the agent radius: its neighbours keep their
//     centres);
//   - up, it runs from a step (maxClimb and a cell) above the collider's bottom to two cells
//     above its top: a floor below, and the floor a wall stands on, keep their mesh. A
//     collider no thicker than a step is cut from a cell below its top, so a thin plate lying
//     on a floor takes the floor's ground under it along (the bake merged the two);
//   - an object that was inactive at the bake never joins the mesh, and disabling only a
//     collider component (the object staying active) changes nothing.

#include "platform/core/Component.h"

class NavMeshSource : public Component {
public:
    bool includeChildren = true;
};
