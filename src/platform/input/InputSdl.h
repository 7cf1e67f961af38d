#pragma once
// Turns SDL's keyboard, mouse, finger and game controller events into InputEvents.
// Platform-internal.

#include <SDL.h>

class InputModule;

namespace input_sdl {

struct Side;
// `gamepads`: open SDL's game controller subsystem and every pad that appears.
Side* Create(bool gamepads);
void Destroy(Side* side);
// Queues on `module` what `event` means for input (nothing for unrelated events).
void Translate(Side& side, const SDL_Event& event, InputModule& module);

}  // namespace input_sdl
