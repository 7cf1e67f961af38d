#pragma once
// A piece of a door dash door (a plank, a panel). While its door is solid the piece is
// kinematic and still. Once the door is passable the piece is a free body that floats where
// it is, without gravity, so a passable door looks like every other until someone runs into
// it; the first character ("Player" or "Enemy") that touches a piece then bursts the whole door:
// that piece and every other piece beside it (the DoorPieces under the same parent) get a kick
// away from the character, a lift, a spin and gravity, and tumble to the ground.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

struct Collision;

class DoorPiece : public Component {
public:
    // Speed added away from the character that bursts through, units/s, >= 0.
    float kick = 5.0f;
    // Speed added upward at the burst, units/s, >= 0.
    float lift = 2.5f;
    // Spin added at the burst, radians/s, >= 0 (about a random axis).
    float spin = 6.0f;

    void OnCollisionEnter(const Collision& collision) override;
    // Knocks the piece flying along `away` (horizontal, unit length) unless it already flew
    // or is still kinematic.
    void Burst(const Vector3& away);

    // Knocked flying already.
    bool burst() const { return m_burst; }

private:
    bool m_burst = false;
};
