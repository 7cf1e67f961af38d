// The match clock's label: minutes, a colon and two-digit seconds, rounded to the nearest
// second, with no "0:60"-style carry left undone and no minus sign at the very end.

#include <gtest/gtest.h>

#include <string>

#include "mechanics/FootBallMatch.h"

TEST(MatchClockLabel, ReadsAsAPersonExpects) {
    struct Case {
        const char* name;
        float seconds;
        const char* label;
    };
    const Case cases[] = {
        {"95.2 seconds", 95.2f, "1:35"},
        {"65 seconds, seconds padded to two digits", 65.0f, "1:05"},
        {"a minute and a half", 90.0f, "1:30"},
        {"just under a minute and a half rounds up", 89.6f, "1:30"},
        {"just over 89 seconds", 89.2f, "1:29"},
        {"the default match length", 1.999f * 60.0f, "2:00"},
        {"within half a second below a minute carries into the minutes", 59.7f, "1:00"},
        {"within half a second below two minutes", 119.6f, "2:00"},
        {"half a second rounds up", 9.5f, "0:10"},
        {"a last moment", 0.4f, "0:00"},
        {"zero", 0.0f, "0:00"},
        {"the last frame's time below zero", -0.012f, "0:00"},
        {"ten minutes", 600.0f, "10:00"},
    };
    for (const Case& c : cases) {
        char buf[16];
        EXPECT_EQ(std::string(FootBallMatch::TimeLabel(c.seconds, buf)), c.label) << c.name;
    }
}
