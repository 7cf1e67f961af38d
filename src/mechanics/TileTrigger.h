#pragma once
// One tile of the tip-toe field, real or fake. A character (tag "Player" or "Enemy") that
// steps on a real tile lights it up (animation state "Tile"); three seconds after one steps
// off, the tile turns back (state "Tile1"), so a found path stays visible for a while. A fake
// tile gives way `wait` seconds after a touch and comes back 4 s after the touch. Every
// reaction is a timed call on the tile itself, and a touch cancels whatever was pending, so a
// second touch restarts a fake tile's timers and keeps a real tile lit.
//
// The tile carries a solid collider to stand on, a trigger collider a little smaller and
// higher that notices characters, and an animator; it lies below a TipToe, which makes the
// marker where a fake has dropped. The return fires while the tile's object is inactive:
// timed calls keep running for inactive objects.

#include "platform/core/Component.h"

class Animator;
class GameObject;
class TipToe;

class TileTrigger : public Component {
public:
    // Seconds from a touch to the return of a fake tile.
    static constexpr float kReturnAfterTouch = 4.0f;
    // Seconds a fake tile stays down when `wait` is too long for the return at 4 s.
    static constexpr float kDownTime = 3.9f;
    // Seconds from stepping off a real tile to its resting look.
    static constexpr float kTurnBackDelay = 3.0f;

    // A real tile holds the characters; a fake one gives way.
    bool walkable = false;
    // Seconds from a touch to the drop of a fake tile, >= 0 and below 4. A longer wait would
    // bring the tile back before it drops; such a tile logs once and comes back kDownTime
    // seconds after its drop instead.
    float wait = 0.1f;
    // Run-time: an obstacle made for this tile's drop still stands.
    bool haveobstacle = false;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The drop: the marker (unless one still stands), then the tile's object goes inactive.
    void Setfalse();
    // The return: the tile's object is active again.
    void SetTrue();
    // A real tile's resting look: plays "Tile1".
    void TurnYellow();

    // Seconds from a touch to the return of this tile (4, or later for a long `wait`).
    float returnDelay() const;

private:
    Animator* m_animator = nullptr;
    TipToe* m_toe = nullptr;
    bool m_looked = false;
    bool m_toldWait = false;
    bool m_toldNoToe = false;

    static bool IsCharacter(const Collider& other);
    // The animator and the TipToe above, found on first use.
    void Find();
    void Play(const char* state);
};
