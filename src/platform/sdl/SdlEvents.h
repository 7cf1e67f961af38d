#pragma once
// One SDL event pump for the whole program: the window polls SDL's queue once a frame and
// hands every event to the listeners here (input, window state, audio device changes).
// Platform-internal: game code never sees SDL types.

#include <SDL.h>

#include <functional>

namespace SdlEvents {

using Listener = std::function<void(const SDL_Event&)>;
// Returns a handle for Remove.
int AddListener(Listener listener);
void RemoveListener(int handle);
// Polls SDL's queue and hands each event to every listener, in the order they were added.
void Pump();
// Hands one event to the listeners as if it came from SDL (tests).
void Dispatch(const SDL_Event& event);

}  // namespace SdlEvents
