#pragma once
// Keys as a player reads them ("SPACE", "L-SHIFT", "F") and as a saved key map keeps them: a
// number of its own per key that stays the same whatever order KeyCode lists keys in (letters
// and digits by their character, the rest from 256), so a key map saved by one version of the
// game reads back in the next.

#include <string_view>

#include "platform/input/Input.h"

namespace KeyNames {

// The key's label for the settings; "?" for KeyCode::None or Count.
std::string_view Label(KeyCode key);
// The saved number of a key, 0 for KeyCode::None.
int StoreCode(KeyCode key);
// The key a saved number names; KeyCode::None for 0 or a number no key has.
KeyCode FromStoreCode(int code);
// Whether a player may give `key` to an action: a keyboard key that is not the pause (Escape),
// the menus' own keys (Return, Tab, the arrows, which also always steer) or the fullscreen
// switch (F11). Mouse and pad buttons have their own meanings.
bool Bindable(KeyCode key);

}  // namespace KeyNames
