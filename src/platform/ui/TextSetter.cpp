/*
 * Steps a label through a list of texts by index.
 */
#include "platform/ui/TextSetter.h"

#include "platform/scene/Reflect.h"
#include "platform/ui/Text.h"

WOBBLE_COMPONENT(TextSetter) {
    WOBBLE_FIELD(target);
    WOBBLE_FIELD(texts);
    WOBBLE_METHOD(Next);
    WOBBLE_METHOD(Show);
}

void TextSetter::Next() {
    Show(m_index + 1);
}

void TextSetter::Show(int index) {
    if (texts.empty()) return;
    const int n = static_cast<int>(texts.size());
    // The added `n` lifts negative remainders: with 3 texts, -1 becomes 2, and 3 becomes 0.
    m_index = ((index % n) + n) % n;
    if (target) target->SetText(texts[static_cast<size_t>(m_index)]);
}
