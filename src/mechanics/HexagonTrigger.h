#pragma once
// One tile of the hexagon floor. A character (tag "Player" or "Enemy") touching its trigger
// during play starts it: the tile plays its "Hexagon" animation, fades toward `color` and is
// removed `wait` seconds after the first touch, so runners open holes under one another. A
// tile marked DestroyOnStart does the same by itself in the first frame of play.
//
// Untouched tiles cost nothing per frame: the component switches its own frame work off
// until it is triggered (or waits for play to drop by itself), and the tile's animator stays
// off until then. Trigger events still reach a switched-off component. The tile expects an
// Animator on its own object (a scene fault without one) and fades the first MeshRenderer on
// itself or its children, on a copy of its material made at load so play allocates nothing.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Animator;
struct Material;

class HexagonTrigger : public Component {
public:
    // Delay from a trigger to the removal of the tile's object, seconds, >= 0.
    float wait = 0.1f;
    // The colour the tile's material fades toward once triggered, (r, g, b, a) each 0..1.
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // The tile has been triggered; drives the colour fade.
    bool trig = false;
    // The tile drops by itself in the first frame of play (designers open holes with it).
    bool DestroyOnStart = false;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnDestroy() override;

    // Game time at which the tile goes: the earliest scheduled removal, or infinity while
    // untouched, seconds.
    double removalTime() const { return m_removeAt; }

private:
    // Plays "Hexagon", schedules the removal `wait` seconds from now and sets `trig`.
    void Drop();

    Animator* m_animator = nullptr;
    // The tile's own copy of its renderer's material (null: no renderer, no fade).
    Material* m_material = nullptr;
    double m_removeAt = 0.0;
    bool m_told = false;
};
