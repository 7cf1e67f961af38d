#pragma once
// Breaks a sentence into lines that fit a label's width, at spaces: level descriptions are
// written as one line of data and shown on panels of whatever width the screen gives.

#include <string_view>

class Text;

// Sets `label`'s text to `text` with line breaks where a line would grow wider than the
// label's rectangle, the lines as even as the words allow (no last line of one word while
// the others could give it company). A word wider than the label gets a line of its own.
void SetWrappedText(Text& label, std::string_view text);
