#pragma once
// Links the game hands to the device: the game's page in the app store and the like. On a
// phone the system opens them; on a desktop with a window they go to the desktop's opener
// (xdg-open) when one is installed, else they are only logged; headless (and in tests,
// where no platform context exists) they are only logged, so a run never starts a program.
// Every link asked for is logged as "Links: open <url> (<how>)".

#include <string>
#include <string_view>

namespace Links {

// The game's identifier in the app stores ("com.wobble.partyrun").
std::string_view ApplicationIdentifier();
// Hands `url` to the device as the engine's platform allows (see above). Returns whether
// it went to an opener; false when it was only logged.
bool Open(std::string_view url);

}  // namespace Links
