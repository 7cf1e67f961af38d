/*
 * Translates a KeyCode to its label and to its saved number, and such a number back to the key.
 * Letters, digits and F-keys are computed from their distance to the first of their run; the other
 * keys come from one table that both directions search. StoreCode and FromStoreCode must stay
 * exact inverses, or a saved key map would load other keys than it was given.
 */
#include "platform/input/KeyNames.h"

namespace KeyNames {

namespace {

struct Entry {
    KeyCode key;
    // Written into saved key maps, so an existing number must keep its key. A new one must be
    // unique and stay clear of the computed ranges: 48-57 for digits, 65-90 for letters, 300-311
    // for F-keys.
    int code;
    std::string_view label;
};

// Letters, digits and F-keys are worked out below; this lists the rest.
constexpr Entry kOthers[] = {
    {KeyCode::Space, 32, "SPACE"},
    {KeyCode::Return, 256, "ENTER"},
    {KeyCode::Escape, 257, "ESC"},
    {KeyCode::Backspace, 258, "BACKSPACE"},
    {KeyCode::Tab, 259, "TAB"},
    {KeyCode::LeftShift, 260, "L-SHIFT"},
    {KeyCode::RightShift, 261, "R-SHIFT"},
    {KeyCode::LeftControl, 262, "L-CTRL"},
    {KeyCode::RightControl, 263, "R-CTRL"},
    {KeyCode::LeftAlt, 264, "L-ALT"},
    {KeyCode::UpArrow, 265, "UP"},
    {KeyCode::DownArrow, 266, "DOWN"},
    {KeyCode::LeftArrow, 267, "LEFT"},
    {KeyCode::RightArrow, 268, "RIGHT"},
    {KeyCode::Mouse0, 400, "MOUSE 1"},
    {KeyCode::Mouse1, 401, "MOUSE 2"},
    {KeyCode::Mouse2, 402, "MOUSE 3"},
    {KeyCode::JoystickButton0, 500, "PAD A"},
    {KeyCode::JoystickButton1, 501, "PAD B"},
    {KeyCode::JoystickButton2, 502, "PAD X"},
    {KeyCode::JoystickButton3, 503, "PAD Y"},
    {KeyCode::JoystickStart, 504, "PAD START"},
    {KeyCode::JoystickBack, 505, "PAD BACK"},
    {KeyCode::JoystickLeftShoulder, 506, "PAD LB"},
    {KeyCode::JoystickRightShoulder, 507, "PAD RB"},
    {KeyCode::JoystickLeftTrigger, 508, "PAD LT"},
    {KeyCode::JoystickRightTrigger, 509, "PAD RT"},
    {KeyCode::JoystickDpadUp, 510, "PAD UP"},
    {KeyCode::JoystickDpadDown, 511, "PAD DOWN"},
    {KeyCode::JoystickDpadLeft, 512, "PAD LEFT"},
    {KeyCode::JoystickDpadRight, 513, "PAD RIGHT"},
};

// Indexed by Offset from the run's first key, so the order must match KeyCode's; the same holds
// for the two lists below.
constexpr std::string_view kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                         "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                         "S", "T", "U", "V", "W", "X", "Y", "Z"};
constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr std::string_view kFunction[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                          "F7", "F8", "F9", "F10", "F11", "F12"};

int Offset(KeyCode key, KeyCode first) {
    return static_cast<int>(key) - static_cast<int>(first);
}

}  // namespace

// The views point at string literals and stay valid for the whole run.
std::string_view Label(KeyCode key) {
    if (key >= KeyCode::A && key <= KeyCode::Z) return kLetters[Offset(key, KeyCode::A)];
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
        return kDigits[Offset(key, KeyCode::Alpha0)];
    if (key >= KeyCode::F1 && key <= KeyCode::F12) return kFunction[Offset(key, KeyCode::F1)];
    for (const Entry& e : kOthers)
        if (e.key == key) return e.label;
    return "?";
}

int StoreCode(KeyCode key) {
    // D is 3 past A, so it is saved as 65 + 3 = 68; in the same way F5 becomes 300 + 4 = 304.
    if (key >= KeyCode::A && key <= KeyCode::Z) return 'A' + Offset(key, KeyCode::A);
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) return '0' + Offset(key, KeyCode::Alpha0);
    if (key >= KeyCode::F1 && key <= KeyCode::F12) return 300 + Offset(key, KeyCode::F1);
    for (const Entry& e : kOthers)
        if (e.key == key) return e.code;
    return 0;
}

KeyCode FromStoreCode(int code) {
    if (code >= 'A' && code <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - 'A'));
    if (code >= '0' && code <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code - '0'));
    // The upper bound is exclusive: 311 is F12, and 312 falls through to the table.
    if (code >= 300 && code < 312)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (code - 300));
    for (const Entry& e : kOthers)
        if (e.code == code) return e.key;
    // Reached by 0 as well, which no table row uses, so None survives a save and a load.
    return KeyCode::None;
}

bool Bindable(KeyCode key) {
    switch (key) {
        case KeyCode::None:
        case KeyCode::Count:
        case KeyCode::Escape:
        case KeyCode::Return:
        case KeyCode::Tab:
        case KeyCode::UpArrow:
        case KeyCode::DownArrow:
        case KeyCode::LeftArrow:
        case KeyCode::RightArrow:
        case KeyCode::F11:
            return false;
        default:
            // Relies on KeyCode listing the keyboard keys before Mouse0 and the mouse and pad
            // buttons from there on. A keyboard key added after Mouse0 would be refused.
            return key < KeyCode::Mouse0;
    }
}

}  // namespace KeyNames
