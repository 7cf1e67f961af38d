#pragma once
// The tip-toe field: as the level loads it shows one of its prepared tile layouts, drawn
// with the level's random generator before the navigation bake (which so sees only the
// shown layout's tiles), and it puts a marker (the `obstacle` template) over every fake tile
// that drops, for `DestroyobstacleTime` seconds. Which tiles are real is fixed by each
// layout's TileTrigger flags, so the chance lies in the choice of layout.
//
// The markers come from a pool made at the start, one per fake tile of the shown layout (a
// tile never has two at once), so a drop in play builds nothing. With `rememberDrops` a fake
// tile that has dropped once stays cut out of the navigation mesh for the rest of the level:
// the bots and the autoplayed player then plan round it, as a player who saw it go would.
// They know no more than that; a fake nobody has stepped on looks like any other tile.

#include <vector>

#include "platform/core/Component.h"

class GameObject;
class Template;
class TileTrigger;

class TipToe : public Component {
public:
    // Put at a fake tile's place when it drops (no rotation); null: no marker.
    Template* obstacle = nullptr;
    // The layouts, each a parent object holding a complete field of tiles; at least one.
    std::vector<GameObject*> TileSet;
    // Lifetime of a marker, seconds, >= 0.
    float DestroyobstacleTime = 5.0f;
    // A dropped fake tile stays cut out of the navigation mesh for the rest of the level
    // (the cut spans the tile's own height, so floors above or below keep theirs).
    bool rememberDrops = false;

    // Draws the layout: every entry of TileSet off, in order, then one drawn at random on.
    void Awake() override;
    // Makes the marker pool and the navigation cuts for the shown layout's fake tiles.
    void Start() override;

    // Puts a marker at tile `t` and starts its removal.
    void GenerateObstacle(TileTrigger& t);
    // Waits `DestroyobstacleTime`, then takes the marker `obj` away and clears the tile's
    // `haveobstacle`.
    Routine DestroyObstacle(TileTrigger* t, GameObject* obj);
    // A fake tile dropped: with `rememberDrops` its place leaves the navigation mesh for good.
    void Remember(TileTrigger& t);

    // The layout shown (index into TileSet), -1 before Awake or without layouts.
    int layout() const { return m_layout; }
    // Markers standing now.
    int obstaclesStanding() const { return m_standing; }
    // Fake tiles whose place is cut out of the navigation mesh.
    int knownFakes() const { return m_known; }

private:
    int m_layout = -1;
    int m_standing = 0;
    int m_known = 0;
    // Markers put away, ready for the next drop.
    std::vector<GameObject*> m_free;
    // The shown layout's fake tiles and, beside each, its navigation cut (inactive until the
    // tile first drops; null without `rememberDrops`).
    std::vector<TileTrigger*> m_fakes;
    std::vector<GameObject*> m_cuts;

    GameObject* MakeMarker();
    GameObject* MakeCut(const TileTrigger& tile);
};
