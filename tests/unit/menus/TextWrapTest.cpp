// Level descriptions are one line of data; panels break them into lines that fit.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "menus/TextWrap.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "support/SceneHarness.h"

namespace {

// getline drops the line breaks and yields nothing for empty text, which is why the "empty" case
// expects 0 lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Undoes the wrapping by putting one space where each break was. A lost, doubled or reordered word
// then differs from the original text.
std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : " ") + l;
    return s;
}

TEST(TextWrap, LinesFitTheLabelAndKeepEveryWordInOrder) {
    const struct {
        const char* name;
        std::string text;
        size_t minLines, maxLines;
    } cases[] = {
        {"short", "Jump!", 1, 1},
        {"one description",
         "Every hexagon crumbles a moment after you step on it. Keep hopping "
         "and be the last one up.",
         3, 5},
        {"a word longer than the label", "Go Supercalifragilisticexpialidociouslylonger now", 3, 3},
        {"empty", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::SetSize(1280, 720);
        SceneHarness h;
        AddUiModules(h.engine());
        ASSERT_TRUE(h.Load("menus/Label.json"));
        Text* label = h.Find<Text>("Canvas/Label");
        SetWrappedText(*label, c.text);
        const std::vector<std::string> lines = Lines(label->text);
        EXPECT_GE(lines.size(), c.minLines);
        EXPECT_LE(lines.size(), c.maxLines);
        EXPECT_EQ(Joined(lines), c.text);
        // Kept because the loop below overwrites the label's text line by line; it is put back
        // afterwards.
        const std::string all = label->text;
        for (const std::string& line : lines) {
            // Wrapping breaks only between words, so an overlong word stands on its own line:
            // "Go", the long word and "now" make the three lines of that case.
            if (line.find(' ') == std::string::npos) continue;  // a lone word may overflow
            // Set alone on the label, the line is measured by the label's own font settings.
            label->SetText(line);
            EXPECT_LE(label->preferredSize().x, 400.0f) << line;
        }
        label->SetText(all);
    }
}

}  // namespace
