/*
 * Breaks a label into lines at its newlines, without wrapping, and places each in a rectangle by
 * the alignment. Layout works purely from the rectangle and pixel size it is given; textBounds
 * feeds it the element's own and joins the resulting boxes. The canvas scale comes from the
 * RectTransform on the same object, or is 1 when there is none.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/scene/Reflect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFonts.h"

WOBBLE_ENUM(TextAnchor, {{"UpperLeft", TextAnchor::UpperLeft},
                         {"UpperCenter", TextAnchor::UpperCenter},
                         {"UpperRight", TextAnchor::UpperRight},
                         {"MiddleLeft", TextAnchor::MiddleLeft},
                         {"MiddleCenter", TextAnchor::MiddleCenter},
                         {"MiddleRight", TextAnchor::MiddleRight},
                         {"LowerLeft", TextAnchor::LowerLeft},
                         {"LowerCenter", TextAnchor::LowerCenter},
                         {"LowerRight", TextAnchor::LowerRight}});

WOBBLE_COMPONENT(Text) {
    WOBBLE_FIELD(text);
    WOBBLE_FIELD(fontSize);
    WOBBLE_FIELD(color);
    WOBBLE_FIELD(alignment);
    WOBBLE_FIELD(outline);
    WOBBLE_FIELD(outlineColor);
    WOBBLE_FIELD(outlineWidth);
    WOBBLE_FIELD(raycastTarget);
}

namespace {
float ScaleOf(const Text& t) {
    const auto* rt = t.GetComponent<RectTransform>();
    return rt ? rt->scaleFactor() : 1.0f;
}
UiRect RectOf(const Text& t) {
    if (const auto* rt = t.GetComponent<RectTransform>()) return rt->rect();
    return UiRect{};
}
}  // namespace

float Text::pixelSize() const {
    return fontSize * ScaleOf(*this);
}

Vector2 Text::preferredSize() const {
    const float s = ScaleOf(*this);
    // Measured at the on-screen size, then divided back to reference pixels.
    return UiFonts::Measure(text, fontSize * s) / (s > 0.0f ? s : 1.0f);
}

void Text::Layout(const UiRect& rect, float px, std::vector<TextLine>& out) const {
    out.clear();
    if (text.empty() || px <= 0.0f) return;
    // Relies on TextAnchor listing three columns per row, top row first: LowerCenter is 7, so
    // column 1 and row 2. Reordering the enum would break the alignment.
    const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
    // A trailing newline counts as one more, empty line: "a\n" has two.
    size_t lines = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    const float blockHeight = px * static_cast<float>(lines);
    // `top` is the upper edge of the block, and y grows upward. Three lines of 20 px centred on y
    // = 100 start at 130, and their boxes are 110..130, 90..110 and 70..90.
    float top = rect.max.y;
    if (row == 1) top = rect.center().y + blockHeight * 0.5f;
    if (row == 2) top = rect.min.y + blockHeight;

    size_t begin = 0;
    for (size_t i = 0; i < lines; ++i) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        // Each line is measured alone, so centred and right-aligned lines get their own left edge.
        const float w = UiFonts::Measure(std::string_view(text).substr(begin, end - begin), px).x;
        float left = rect.min.x;
        if (column == 1) left = rect.center().x - w * 0.5f;
        if (column == 2) left = rect.max.x - w;
        TextLine line;
        line.begin = begin;
        line.end = end;
        line.box.max = Vector2(left + w, top - px * static_cast<float>(i));
        line.box.min = Vector2(left, line.box.max.y - px);
        out.push_back(line);
        // Steps over the newline. After the last line this lies past the end of the text, but the
        // loop stops before using it.
        begin = end + 1;
    }
}

UiRect Text::textBounds() const {
    std::vector<TextLine> lines;
    Layout(RectOf(*this), pixelSize(), lines);
    if (lines.empty()) return UiRect{};
    // Starts from a real line's box, so a default rectangle is not merged into the bounds.
    UiRect b = lines.front().box;
    for (const auto& l : lines) {
        b.min = glm::min(b.min, l.box.min);
        b.max = glm::max(b.max, l.box.max);
    }
    return b;
}
