#pragma once
// Marks a scene for a navigation mesh and holds the settings of its bake. The mesh is baked
// at the first frame after the scene loads (before any agent moves) from the colliders of
// objects marked with NavMeshSource. The first enabled surface of a scene counts; others are
// ignored with a log line.

#include <string>

#include "platform/core/Component.h"

class NavMeshSurface : public Component {
public:
    // Of the agents the mesh is made for, world units, > 0: the mesh keeps this far from
    // walls and ledges.
    float agentRadius = 0.5f;
    // World units, > 0: spaces lower than this are not walkable.
    float agentHeight = 2.0f;
    // The highest step an agent walks up, world units, >= 0.
    float maxClimb = 0.4f;
    // The steepest walkable ground, degrees, 0 to 90.
    float maxSlope = 45.0f;
    // Horizontal size of a voxel, world units, > 0. Smaller is finer and slower to bake.
    float cellSize = 0.2f;
    // Vertical size of a voxel, world units, > 0.
    float cellHeight = 0.1f;
    // Edge of one tile in cells, 8 to 128 (and small enough that the tile with its border
    // of agentRadius + 3 cells stays under 255 cells). Carving obstacles rebuild only the
    // tiles they touch.
    int tileSize = 48;

    // "" when the settings can be baked, or one line naming the bad field and its value.
    std::string Validate() const;

    void OnEnable() override;
    void OnDisable() override;
};
