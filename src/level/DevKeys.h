#pragma once
// Developer keys: shortcuts for whoever builds and tests the game, which a player must never
// stumble on. Return ends the level at once and goes on as after a won level, so it would
// hand a player any level for a key press. They are off unless the game was started with
// --dev-keys or the developer-keys setting (the main menu's settings) is on.

#include <string_view>

class Engine;

namespace DevKeys {

// The preference that switches them on: 1 on, anything else (never set) off.
inline constexpr std::string_view kSetting = "settings.devKeys";

// On for the current engine: switched on for it (the command line, a test) or by the
// setting in its preferences store. Reads the store, so ask it when a key is pressed, not
// every frame.
bool Enabled();

// Switches them on (or back off) for `engine` whatever the setting says: the command
// line's --dev-keys and tests that press the keys.
void Enable(Engine& engine, bool on = true);

}  // namespace DevKeys
