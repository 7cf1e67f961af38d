/*
 * Reads and adjusts the current engine's clock; no time is stored here.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace Time {
namespace {
Engine::Clock& C() {
    return Engine::Current().clock();
}
}  // namespace

float DeltaTime() {
    return C().deltaTime;
}
float UnscaledDeltaTime() {
    return C().unscaledDeltaTime;
}
float FixedDeltaTime() {
    return C().fixedDeltaTime;
}
void SetFixedDeltaTime(float seconds) {
    C().fixedDeltaTime = std::max(seconds, 0.0001f);
}
double GameTime() {
    // During a fixed step, game time follows the fixed clock, and TimeSinceLevelLoad follows it
    // too.
    return C().inFixedStep ? C().fixedTime : C().time;
}
double TimeSinceLevelLoad() {
    return GameTime() - C().levelStartTime;
}
double UnscaledTime() {
    return C().unscaledTime;
}
float TimeScale() {
    return C().timeScale;
}
void SetTimeScale(float scale) {
    // Zero is allowed and holds game time; negative scales become zero, so time can't run
    // backwards.
    C().timeScale = std::max(scale, 0.0f);
}
long long FrameCount() {
    return C().frameCount;
}
bool InFixedStep() {
    return C().inFixedStep;
}

}  // namespace Time
