/*
 * Maps each action to a key through a fixed table and the preferences store. Key reads go through
 * Saved, which yields None for a key that is absent or not bindable, and Get turns None into the
 * table's default. Set and ResetAll write the store, then push the steering keys to the input.
 * Action keys reach a character only through ApplyToPlayer, so a change made during play needs
 * that call as well.
 */
#include "menus/KeyBindings.h"

#include "character/PlayerController.h"
#include "menus/GameSettings.h"
#include "platform/input/KeyNames.h"
#include "platform/store/Prefs.h"

namespace KeyBindings {

namespace {

struct Row {
    std::string_view label;
    std::string_view key;
    KeyCode fallback;
};

// Rows are found by the action's number, so they must keep the order of Action.
constexpr Row kRows[kActions] = {
    {"FORWARD", "settings.key.forward", KeyCode::W}, {"BACK", "settings.key.back", KeyCode::S},
    {"LEFT", "settings.key.left", KeyCode::A},       {"RIGHT", "settings.key.right", KeyCode::D},
    {"JUMP", "settings.key.jump", KeyCode::Space},   {"GRAB", "settings.key.grab", KeyCode::F},
    {"DIVE", "settings.key.dive", KeyCode::C},
};

const Row& RowOf(Action a) {
    const int i = static_cast<int>(a);
    // An action outside the table, Count included, reads as row 0, FORWARD.
    return kRows[i >= 0 && i < kActions ? i : 0];
}

// The saved key, or None when none was saved (or it names no key a player may bind).
KeyCode Saved(Action a) {
    if (!GameSettings::HaveStore()) return KeyCode::None;
    const KeyCode k = KeyNames::FromStoreCode(Prefs::GetInt(RowOf(a).key));
    return KeyNames::Bindable(k) ? k : KeyCode::None;
}

void Store(Action a, KeyCode k) {
    Prefs::SetInt(RowOf(a).key, KeyNames::StoreCode(k));
}

}  // namespace

std::string_view Label(Action action) {
    return RowOf(action).label;
}

std::string_view StoreKey(Action action) {
    return RowOf(action).key;
}

KeyCode Default(Action action) {
    return RowOf(action).fallback;
}

KeyCode Get(Action action) {
    const KeyCode k = Saved(action);
    return k != KeyCode::None ? k : Default(action);
}

bool Set(Action action, KeyCode key) {
    if (!KeyNames::Bindable(key) || !GameSettings::HaveStore()) return false;
    // Read before any write, since the swap hands this key on. With W on Forward and Space on
    // Jump, Set(Jump, W) stores Space for Forward, then W for Jump. The loop compares through Get,
    // so a default that was never saved counts as taken too.
    const KeyCode old = Get(action);
    if (old == key) return true;
    for (int i = 0; i < kActions; ++i) {
        const auto other = static_cast<Action>(i);
        if (other != action && Get(other) == key) Store(other, old);
    }
    Store(action, key);
    Prefs::Save();
    ApplyToInput();
    return true;
}

void ResetAll() {
    if (!GameSettings::HaveStore()) return;
    for (const Row& r : kRows) Prefs::DeleteKey(r.key);
    Prefs::Save();
    ApplyToInput();
}

bool Flag(std::string_view key) {
    return GameSettings::HaveStore() && Prefs::GetInt(key) == 1;
}

void SetFlag(std::string_view key, bool on) {
    if (!GameSettings::HaveStore() || Flag(key) == on) return;
    Prefs::SetInt(key, on ? 1 : 0);
    Prefs::Save();
}

void ApplyToInput() {
    Input::SetAxisKeys("Horizontal", Get(Action::Left), Get(Action::Right));
    Input::SetAxisKeys("Vertical", Get(Action::Back), Get(Action::Forward));
}

void ApplyToPlayer(PlayerController& player) {
    // Saved rather than Get, because Get would put the table's default over the character's own
    // key.
    if (const KeyCode k = Saved(Action::Jump); k != KeyCode::None) player.JumpKey = k;
    if (const KeyCode k = Saved(Action::Grab); k != KeyCode::None) player.Grabkey = k;
    if (const KeyCode k = Saved(Action::Dive); k != KeyCode::None) player.DiveKey = k;
}

}  // namespace KeyBindings
