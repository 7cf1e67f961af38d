#pragma once
// Where the UI module gets its pointers each frame: the input state (touches, and the mouse
// as a touch) in the game, a hand-fed list in tests.

#include <memory>
#include <vector>

#include "platform/core/Math.h"

enum class PointerPhase { Began, Held, Ended };

struct PointerSample {
    // The touch's finger id; -1 for the mouse.
    int pointerId = -1;
    // Screen pixels, bottom-left origin.
    Vector2 position{0.0f};
    PointerPhase phase = PointerPhase::Began;
};

class PointerSource {
public:
    virtual ~PointerSource() = default;
    // This frame's pointers, into `out` (cleared first).
    virtual void Read(std::vector<PointerSample>& out) = 0;
    // Where a hovering mouse is (buttons light up under it); false when there is none.
    virtual bool Hover(Vector2& /*at*/) { return false; }
};

// The pointers of the input state (Input::GetTouch, and the left mouse button as the
// pointer -1 while Input::simulateTouchWithMouse()).
std::unique_ptr<PointerSource> MakeInputPointerSource();
