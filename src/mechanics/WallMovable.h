#pragma once
// A wall that rises and sinks for as long as the level runs, from its first frame (preview
// and countdown included): rise, pause, (random hold at the top), sink, pause, rise again.
// The random hold makes the moment a wall opens hard to guess: none half of the time, else
// 1.5 s, and 1.25 s more with every further coin flip that comes up.

#include "mechanics/ObstacleMotion.h"
#include "platform/core/Component.h"

class WallMovable : public Component {
public:
    // The wall is at (or coming from) its low end and rises next; false: it is at its high
    // end and sinks next. The scene value also says at which end the wall starts.
    bool isDown = true;
    // Hold the wall at its high end for a random extra time.
    bool isRandom = true;
    // Vertical speed, world units per second, >= 0.
    float speed = 2.0f;
    // Pause at each end, seconds, >= 0.
    float wait = 0.0f;
    // Rise from the low end to the high end, world units, >= 0.
    float height = 0.0f;

    void Awake() override;
    void Update() override;

    // Pause at an end, then turn the wall round (and maybe start a random hold).
    Routine WaitToChange(float time);
    // A random hold at the top: keeps the wall from sinking, and may go on.
    Routine Retry(float time);

    // World height of the low end.
    float lowEnd() const { return posYDown; }
    bool waiting() const { return isWaiting; }
    // False while a random hold keeps the wall up.
    bool mayChange() const { return canChange; }

private:
    float posYDown = 0.0f;
    bool isWaiting = false;
    bool canChange = true;
    ObstacleMotion motion;
};
