#pragma once
// Cycles a label through a list of texts, one step per call of Next: a button's click bound
// to it in scene data changes what the label says, with no code of its own.

#include <string>
#include <vector>

#include "platform/core/Component.h"

class Text;

class TextSetter : public Component {
public:
    Text* target = nullptr;
    std::vector<std::string> texts;

    // Shows the next entry of `texts` (after the last, the first again).
    void Next();
    // Shows entry `index` (wrapped into the list).
    void Show(int index);
    // The entry shown last, -1 before the first call.
    int current() const { return m_index; }

private:
    int m_index = -1;
};
