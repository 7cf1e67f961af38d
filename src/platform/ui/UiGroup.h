#pragma once
// Shows or hides a UI element with everything under it without switching its object off: a
// hidden group is neither drawn nor takes a pointer, while its objects stay as they are (an
// option that hides on-screen controls changes nothing a level's state is made of).

#include "platform/core/Component.h"

class UiGroup : public Component {
public:
    bool shown = true;
};
