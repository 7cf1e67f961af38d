#pragma once
// Lays a sentence out inside a label's rectangle the way a reader expects a headline or a
// card line: broken at spaces into lines of near-equal width (a short last line of one word
// is the fault this avoids), and shrunk, down to a floor, only when the words cannot fit at
// the label's own size. Result windows and level cards are written as one line of data and
// shown on screens of either shape.
//
// Allocation-free once the label's text has room for the result (SetText reuses its buffer),
// so a window may fill itself in the middle of play.

#include <string_view>

class Text;

struct TextFitOptions {
    // The size the label is authored at, reference pixels, > 0; the text is never larger.
    float maxFontSize = 28.0f;
    // The smallest size it may shrink to, reference pixels, > 0.
    float minFontSize = 14.0f;
    // The most lines the text may take, >= 1.
    int maxLines = 2;
};

// Sets `label`'s text and font size. Lines are as balanced as the words allow: with L lines
// needed, the breaks are those of the narrowest width that still gives L lines. A label
// without a rectangle (or of no width) takes the text as it is. Longer texts than the layout
// holds (240 characters, 48 words) are set unbroken.
void FitText(Text& label, std::string_view text, const TextFitOptions& options);

// The width of the widest line of `text` (lines split at '\n') at `fontSize`, reference
// pixels of the label's canvas.
float TextWidth(const Text& label, std::string_view text, float fontSize);
