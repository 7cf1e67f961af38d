#pragma once
// The player's settings from the main menu's settings panel, kept in the preferences store
// beside the saved progress: music and effects volume, and which controls drive the player.

#include <string_view>

namespace GameSettings {

// Mixer level of the music group, dB (whole numbers, -80 silent .. 0 full).
inline constexpr std::string_view kMusicVolume = "settings.musicVol";
// Mixer level of the sound effects group, dB (whole numbers, -80 silent .. 0 full).
inline constexpr std::string_view kEffectsVolume = "settings.sfxVol";
// Camera shake and hit-stop: FxModule::kShakeOffPref ("settings.cameraShakeOff"), 1 off.
// The control mode as the input router stores it: 1 keyboard, 2 touch; 0 never chosen.
inline constexpr std::string_view kControlMode = "settings.controlMode";

// Whether the current engine has a preferences store (tests and tools may run without one).
bool HaveStore();

}  // namespace GameSettings
