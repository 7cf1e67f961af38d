#pragma once
// A text label on a UI element, laid out inside the element's rectangle by its alignment.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

// Where the text block sits in the element's rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// One laid-out line: its characters [begin, end) of the text and its box on the screen.
struct TextLine {
    size_t begin = 0;
    size_t end = 0;
    UiRect box;
};

class Text : public Component {
public:
    std::string text;
    // Reference pixels (the canvas scale turns it into screen pixels), > 0.
    float fontSize = 28.0f;
    // (r, g, b, a), each 0..1.
    Vector4 color{0.15f, 0.15f, 0.2f, 1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    // A rim around each letter, so text reads on any background.
    bool outline = false;
    Vector4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Reference pixels, >= 0.
    float outlineWidth = 2.0f;
    // Whether the label takes the pointer (a button's label passes it on to the button).
    bool raycastTarget = true;

    void SetText(std::string_view value) { text.assign(value.data(), value.size()); }

    // The font size on the current screen, pixels.
    float pixelSize() const;
    // Width and height of the text at its size, reference pixels.
    Vector2 preferredSize() const;
    // The lines of the text inside `rect` at `pixelSize`, into `out` (cleared first).
    void Layout(const UiRect& rect, float pixelSize, std::vector<TextLine>& out) const;
    // Where the whole text block lands on the screen now, pixels.
    UiRect textBounds() const;
};
