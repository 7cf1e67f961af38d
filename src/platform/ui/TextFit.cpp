/*
 * Fits a sentence into a label by splitting it into words, shrinking the font until the greedy
 * line breaks fit, then narrowing the line limit to even the lines out. Working data lives in
 * fixed arrays on the stack, and the label's text is replaced only at the end or on an early exit.
 * Widths are compared in reference pixels throughout.
 */
#include "platform/ui/TextFit.h"

#include <algorithm>
#include <array>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFonts.h"

namespace {

constexpr size_t kMaxChars = 240;
constexpr size_t kMaxWords = 48;

struct Word {
    size_t begin = 0;
    size_t end = 0;
};

struct Layout {
    std::string_view text;
    std::array<Word, kMaxWords> words{};
    size_t count = 0;
    // breakAfter[i]: a new line starts after word i.
    std::array<bool, kMaxWords> breakAfter{};
};

// Falls back to 1 without a rectangle or with a scale of zero or less, since Width divides by the
// result.
float Scale(const Text& label) {
    const auto* rt = label.GetComponent<RectTransform>();
    const float s = rt ? rt->scaleFactor() : 1.0f;
    return s > 0.0f ? s : 1.0f;
}

// Measures at the real screen size, where the font is picked, then divides the scale back out so
// the result compares with localSize.
float Width(const Text& label, std::string_view s, float size) {
    const float scale = Scale(label);
    return UiFonts::Measure(s, size * scale).x / scale;
}

std::string_view Span(const Layout& l, size_t from, size_t to) {
    return l.text.substr(l.words[from].begin, l.words[to].end - l.words[from].begin);
}

// Greedy breaks at `limit`: each line takes words while it fits (a word wider than the limit
// takes a line of its own). Returns the number of lines.
int Greedy(Layout& l, const Text& label, float size, float limit) {
    int lines = 1;
    size_t first = 0;
    for (size_t i = 0; i < l.count; ++i) {
        l.breakAfter[i] = false;
        // The i > first test keeps a line from being empty, so an overlong word stands alone. Each
        // call rewrites every flag in use, so one Layout can be tried at many limits.
        if (i > first && Width(label, Span(l, first, i), size) > limit) {
            l.breakAfter[i - 1] = true;
            first = i;
            ++lines;
        }
    }
    return lines;
}

}  // namespace

float TextWidth(const Text& label, std::string_view text, float fontSize) {
    float widest = 0.0f;
    size_t at = 0;
    // The <= lets empty text and the empty line after a final newline take one pass; at = end + 1
    // then ends the loop.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        widest = std::max(widest, Width(label, text.substr(at, end - at), fontSize));
        at = end + 1;
    }
    return widest;
}

void FitText(Text& label, std::string_view text, const TextFitOptions& options) {
    const auto* rt = label.GetComponent<RectTransform>();
    const float width = rt ? rt->localSize().x : 0.0f;
    // Set before the early exits, so text placed unbroken still gets the full size.
    label.fontSize = options.maxFontSize;
    if (width <= 0.0f || text.size() > kMaxChars) {
        label.SetText(text);
        return;
    }
    Layout l;
    l.text = text;
    for (size_t at = 0; at < text.size();) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n')) ++at;
        if (at >= text.size()) break;
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        if (l.count == kMaxWords) {
            label.SetText(text);
            return;
        }
        l.words[l.count++] = {at, end};
        at = end;
    }
    if (l.count == 0) {
        label.SetText("");
        return;
    }

    const int maxLines = std::max(1, options.maxLines);
    // Keeps the floor from lying above the starting size when the options are swapped.
    const float floor = std::min(options.minFontSize, options.maxFontSize);
    float size = options.maxFontSize;
    for (;;) {
        float widestWord = 0.0f;
        for (size_t i = 0; i < l.count; ++i)
            widestWord = std::max(widestWord, Width(label, Span(l, i, i), size));
        const int lines = Greedy(l, label, size, width);
        const bool fits = widestWord <= width && lines <= maxLines;
        // At the floor the layout is accepted even if it does not fit, which also ends the loop:
        // 17 with a floor of 14 tries 17, 15, 14.
        if (fits || size <= floor) {
            // The narrowest limit that keeps the same number of lines gives the most even
            // lines: the last one is no longer left with a word or two.
            float lo = std::min(widestWord, width), hi = width;
            // hi is always a limit known to give no more than `lines` lines. From 100..400 the gap
            // drops below half a pixel after 10 halvings.
            for (int step = 0; step < 12 && hi - lo > 0.5f; ++step) {
                const float mid = 0.5f * (lo + hi);
                if (Greedy(l, label, size, mid) <= lines)
                    hi = mid;
                else
                    lo = mid;
            }
            // The last probe may have been a limit that failed, so the breaks are rebuilt from hi.
            Greedy(l, label, size, hi);
            break;
        }
        size = std::max(floor, size - 2.0f);
    }

    std::array<char, kMaxChars + 1> out{};
    size_t n = 0;
    for (size_t i = 0; i < l.count; ++i) {
        for (size_t c = l.words[i].begin; c < l.words[i].end; ++c) out[n++] = text[c];
        // Each separator written stands for at least one in the input, so the result never
        // outgrows the buffer.
        if (i + 1 < l.count) out[n++] = l.breakAfter[i] ? '\n' : ' ';
    }
    label.fontSize = size;
    label.SetText(std::string_view(out.data(), n));
}
