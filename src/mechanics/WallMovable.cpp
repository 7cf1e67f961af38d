/*
 * Update moves the wall and detects its ends, while two routines do the waiting: WaitToChange
 * turns the direction round after the pause, and Retry blocks the sinking through canChange while
 * a hold lasts.
 */
#include "mechanics/WallMovable.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(WallMovable) {
    WOBBLE_FIELD(isDown);
    WOBBLE_FIELD(isRandom);
    WOBBLE_FIELD(speed);
    WOBBLE_FIELD(wait);
    WOBBLE_FIELD(height);
    WOBBLE_METHOD(WaitToChange);
    WOBBLE_METHOD(Retry);
}

void WallMovable::Awake() {
    motion.Bind(transform());
    const float y = transform().position().y;
    // A wall that starts high has its low end `height` below.
    posYDown = isDown ? y : y - height;
}

void WallMovable::Update() {
    const float y = motion.Position().y;
    bool arrived = false;
    if (isDown) {
        // The test comes before the move, so the wall can pass an end by less than one frame's
        // step: under 0.04 units at speed 2 and 0.02 s a frame.
        if (y >= posYDown + height)
            arrived = true;
        else
            motion.Translate(Math::kUp * (speed * Time::DeltaTime()));
    } else {
        if (!canChange) return;
        if (y <= posYDown)
            arrived = true;
        else
            motion.Translate(Math::kDown * (speed * Time::DeltaTime()));
    }
    // The wall stays at its end during the pause, so arrived is true again on each frame; without
    // isWaiting every one of them would start another pause and another turn.
    if (arrived && !isWaiting) StartRoutine(WaitToChange(wait));
}

Routine WallMovable::WaitToChange(float time) {
    isWaiting = true;
    co_await WaitForSeconds(time);
    isWaiting = false;
    isDown = !isDown;
    // Standing at the top and about to sink: a coin flip decides whether it holds on.
    if (isRandom && !isDown && Random::Range(0, 2) == 1) StartRoutine(Retry(1.5f));
}

Routine WallMovable::Retry(float time) {
    canChange = false;
    co_await WaitForSeconds(time);
    // canChange stays false through the whole chain of holds; only the flip that ends it lets
    // Update sink the wall.
    if (Random::Range(0, 2) == 1)
        StartRoutine(Retry(1.25f));
    else
        canChange = true;
}
