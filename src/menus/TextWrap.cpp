/*
 * Fills lines greedily: each word is tried on the current line by setting the label's text and
 * reading its preferred width, so the label holds trial text until the last SetText.
 */
#include "menus/TextWrap.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void SetWrappedText(Text& label, std::string_view text) {
    const auto* rt = label.gameObject().GetComponent<RectTransform>();
    const float width = rt ? rt->localSize().x : 0.0f;
    // Without a width there is nothing to fit, so the text goes in unbroken.
    if (width <= 0.0f) {
        label.SetText(text);
        return;
    }
    std::string out;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        at = end + 1;
        // Neighbouring spaces yield empty words, which are dropped, so a run of spaces counts as
        // one.
        if (word.empty()) continue;
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        label.SetText(candidate);
        if (!line.empty() && label.preferredSize().x > width) {
            out += (out.empty() ? "" : "\n") + line;
            line = std::string(word);
        } else {
            line = std::move(candidate);
        }
    }
    if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
    label.SetText(out);
}
