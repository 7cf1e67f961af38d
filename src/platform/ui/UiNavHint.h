#pragma once
// How a button or slider takes part in menu navigation by keys and gamepad (UiNavigator.h):
// the one that takes the focus first when a panel opens, the one that Escape and the pad's B
// press (the panel's "back"), and controls that never take the focus (those used during
// play, whose keys mean something else then).

#include "platform/core/Component.h"

class UiNavHint : public Component {
public:
    // Takes the focus when nothing in view has it.
    bool firstFocus = false;
    // Escape and the pad's B click this button while it can be clicked (the topmost one).
    bool cancel = false;
    // Never takes the focus.
    bool skip = false;
};
