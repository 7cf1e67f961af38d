#pragma once
// A sliding obstacle: goes back and forth along a stretch of the world x or z axis while play
// is under way, and stands still during the preview, the countdown and after the result.
// Several sliders with different offsets run out of step with each other.

#include "mechanics/ObstacleMotion.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class MovableObs : public Component {
public:
    // Length of the stretch, world units, >= 0.
    float distance = 5.0f;
    // Slide along world x; false: along world z.
    bool horizontal = true;
    // Sliding speed, world units per second, >= 0.
    float speed = 3.0f;
    // Shift of the starting point along the axis at creation, world units (any sign).
    float offset = 0.0f;
    // x-axis sliders only: the stretch lies on the negative side of the start.
    bool Invert = false;

    void Awake() override;
    void Update() override;

    bool movingForward() const { return isForward; }
    // The object's position at creation, before the offset shift.
    const Vector3& start() const { return startPos; }
    // Ends of the stretch on the slider's axis, world units.
    float lowerEnd() const;
    float upperEnd() const;

private:
    float Coordinate(const Vector3& p) const { return horizontal ? p.x : p.z; }
    Vector3 Axis() const { return horizontal ? Math::kRight : Math::kForward; }

    bool isForward = true;
    Vector3 startPos{0.0f};
    ObstacleMotion motion;
};
