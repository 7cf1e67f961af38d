// Result windows and cards lay a sentence out on a label of fixed width: even lines, never a
// lone word on the last one when the words could share it, and a smaller size only when the
// words cannot fit at the label's own.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/UiModule.h"
#include "support/SceneHarness.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

size_t Words(const std::string& line) {
    std::stringstream in(line);
    size_t n = 0;
    for (std::string w; in >> w;) ++n;
    return n;
}

}  // namespace

TEST(TextFit, SentencesBreakIntoEvenLinesThatFitTheLabel) {
    const struct {
        const char* name;
        std::string text;
        TextFitOptions options;
        size_t lines;  // lines expected
        bool shrinks;  // the size goes below the authored one
    } cases[] = {
        {"a title that fits stays on one line at its size",
         "QUALIFIED - 7th",
         {26, 14, 1},
         1,
         false},
        {"a title too wide for one line shrinks instead of breaking",
         "QUALIFIED - 17th place of all twenty",
         {40, 10, 1},
         1,
         true},
        {"a sentence over two lines keeps company on the last line",
         "All the places in this race were taken before you got there",
         {26, 14, 2},
         2,
         false},
        {"a sentence that needs three lines at most shrinks to two",
         "Every hexagon crumbles a moment after you step on it so keep hopping and be the "
         "last one standing",
         {26, 12, 2},
         2,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::SetSize(1280, 720);
        SceneHarness h;
        AddUiModules(h.engine());
        ASSERT_TRUE(h.Load("menus/Label.json"));
        Text* label = h.Find<Text>("Canvas/Label");
        FitText(*label, c.text, c.options);
        const std::vector<std::string> lines = Lines(label->text);
        EXPECT_EQ(lines.size(), c.lines) << label->text;
        EXPECT_EQ(label->fontSize < c.options.maxFontSize, c.shrinks) << label->fontSize;
        EXPECT_GE(label->fontSize, c.options.minFontSize);
        EXPECT_LE(TextWidth(*label, label->text, label->fontSize), 400.0f) << label->text;
        std::string joined;
        for (const auto& l : lines) joined += (joined.empty() ? "" : " ") + l;
        EXPECT_EQ(joined, c.text) << "every word, in order";
        if (lines.size() > 1) {
            EXPECT_GE(Words(lines.back()), 2u) << "no lone word at the end: " << label->text;
            // Even lines: the shortest is at least half the longest.
            float shortest = 1e9f, longest = 0.0f;
            for (const auto& l : lines) {
                const float w = TextWidth(*label, l, label->fontSize);
                shortest = std::min(shortest, w);
                longest = std::max(longest, w);
            }
            EXPECT_GE(shortest, 0.5f * longest) << label->text;
        }
    }
}
