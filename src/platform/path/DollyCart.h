#pragma once
// Carries its own object along a SplinePath: every frame (or every physics step) it moves
// m_Speed x delta time along the path, in m_PositionUnits, and takes the path's position and
// orientation there. It stops at the ends of an open path and wraps around a looped one.
// Game time drives it, so a time scale of 0 holds it; a disabled cart stands still.
//
// The cart must not carry its path (a path on the cart's object or below it would move with
// the cart); it may sit below the path's object. A cart carrying its path, and a cart
// without one, stays where it is and says so once in the log.

#include "platform/core/Component.h"
#include "platform/path/SplinePath.h"

enum class CartUpdateMethod { Update, FixedUpdate };

class DollyCart : public Component {
public:
    // The path to ride; null leaves the cart standing.
    SplinePath* m_Path = nullptr;
    // Units of m_PositionUnits per second, any sign (negative travels toward the start).
    float m_Speed = 0.0f;
    // The unit of m_Position and m_Speed.
    PositionUnits m_PositionUnits = PositionUnits::Distance;
    // Where the cart is, in m_PositionUnits; standardised by the path as the cart moves.
    float m_Position = 0.0f;
    // Whether the cart moves in frame updates (cameras) or physics steps (things that push
    // bodies).
    CartUpdateMethod m_UpdateMethod = CartUpdateMethod::Update;

    void FixedUpdate() override;
    void Update() override;

    // Puts the cart at a position (in m_PositionUnits, standardised into m_Position) and
    // places its object there.
    void SetCartPosition(float distanceAlongPath);

private:
    void Advance();
    bool CanRide();

    bool m_reported = false;
};
