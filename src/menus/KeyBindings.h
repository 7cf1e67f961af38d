#pragma once
// The player's key map and control options, kept in the preferences store beside the other
// settings. Each key is saved under its own name with a number that does not depend on the
// game's key list (KeyNames.h); a key never saved reads as the level's own (the character's
// JumpKey, Grabkey and DiveKey, and W, S, A and D beside the arrows), so a store of an
// earlier version reads as the keys it always had.

#include <string_view>

#include "platform/input/Input.h"

class PlayerController;

namespace KeyBindings {

// Stored in this order in scene data (ControlsPanel's rows).
enum class Action : int { Forward, Back, Left, Right, Jump, Grab, Dive, Count };
inline constexpr int kActions = static_cast<int>(Action::Count);

// "FORWARD", "JUMP", ...
std::string_view Label(Action action);
// "settings.key.forward", ...
std::string_view StoreKey(Action action);
KeyCode Default(Action action);
// The saved key, or the default.
KeyCode Get(Action action);
// Gives `key` to `action` and saves; an action that had `key` takes `action`'s old key, so
// no key does two things. False (nothing changes) for a key a player may not bind.
bool Set(Action action, KeyCode key);
// Forgets every saved key.
void ResetAll();

// Whether the touch buttons show in keyboard mode on a desktop (off unless asked).
inline constexpr std::string_view kTouchButtons = "settings.touchButtons";
// Whether the joystick floats to where the thumb lands.
inline constexpr std::string_view kFloatingStick = "settings.floatingStick";
// Whether the game fills the screen.
inline constexpr std::string_view kFullscreen = "settings.fullscreen";
bool Flag(std::string_view key);
void SetFlag(std::string_view key, bool on);

// Puts the key map into play: the steering keys on the input, and the saved action keys on
// `player` (a key never saved leaves the character's own).
void ApplyToInput();
void ApplyToPlayer(PlayerController& player);

}  // namespace KeyBindings
