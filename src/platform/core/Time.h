#pragma once
// Frame and fixed-step time of the current engine. Inside FixedUpdate and physics events,
// DeltaTime() is the fixed step; elsewhere it is the scaled frame time.

namespace Time {

// Seconds of the current frame or physics step, scaled by the time scale.
float DeltaTime();
// Seconds of the current frame, not scaled.
float UnscaledDeltaTime();
// Seconds of one physics step (0.02 by default).
float FixedDeltaTime();
void SetFixedDeltaTime(float seconds);
// Game time: scaled seconds since the engine started; stands still at a time scale of 0.
double GameTime();
// Game time at the start of the current scene.
double TimeSinceLevelLoad();
double UnscaledTime();
// 1 is normal speed, 0 holds game time (pause); never negative.
float TimeScale();
void SetTimeScale(float scale);
// Frames since the engine started.
long long FrameCount();
// True while physics steps and their events run.
bool InFixedStep();

}  // namespace Time
