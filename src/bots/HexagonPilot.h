#pragma once
// The autoplayed player's brain on a hexagon floor. Like a person it watches the floor: it
// runs from tile to tile, picking among a few tiles a few steps away that are not shaking yet
// and whose way there crosses no hole and no shaking tile the one farthest from the crowd,
// and picks again when the chosen tile starts to shake or goes. It hops a hole that opens right in
// front of it. It knows the floor's layers (the same objects the hexagon bots wander over) and
// reads nothing a player could not see: tiles, holes, which tiles shake and where the others run.

#include <vector>

#include "bots/PlayerPilot.h"
#include "platform/core/Math.h"

class PlayerController;
class Transform;

class HexagonPilot : public PlayerPilot {
public:
    // One object per floor layer, top first; a layer's tiles are its children.
    std::vector<Transform*> layers;
    // Range of distances of the tiles it runs for, world units, 0 < nearest < farthest.
    float nearest = 2.5f;
    float farthest = 8.0f;
    // Tiles looked at per choice, >= 1: fewer makes a hastier player who settles for worse.
    int looks = 10;
    // Spacing of the checks along the way to a tile, world units, > 0.
    float lookStep = 0.7f;
    // Seconds between second looks at the way to the chosen tile, > 0.
    float rethink = 0.5f;

    void Start() override;
    void Update() override;

    // The tile run for, or null.
    const Transform* target() const { return m_target; }
    // The layer it believes it stands on.
    int layer() const { return m_layer; }

private:
    PlayerController* m_player = nullptr;
    Transform* m_target = nullptr;
    int m_layer = 0;
    float m_sinceLook = 0.0f;

    // The highest layer at or below the character's feet.
    int LayerBelow() const;
    // The target is still a tile of the layer and not shaking.
    bool TargetStands() const;
    // Solid, still ground under a point: a tile that is not shaking.
    bool Sound(const Vector3& p) const;
    bool WayClear(const Vector3& from, const Vector3& to) const;
    // Distance from a point to the nearest other character on its floor, world units.
    float Room(const Vector3& p) const;
    void Choose();
};
