// The place a player reads on the HUD and the result window.

#include <gtest/gtest.h>

#include <string>

#include "level/Ordinal.h"

TEST(Ordinal, PlacesReadAsPlayersSayThem) {
    const struct {
        int n;
        const char* text;
    } cases[] = {{1, "1st"},     {2, "2nd"},     {3, "3rd"},   {4, "4th"},   {11, "11th"},
                 {12, "12th"},   {13, "13th"},   {21, "21st"}, {22, "22nd"}, {23, "23rd"},
                 {101, "101st"}, {111, "111th"}, {0, ""}};
    for (const auto& c : cases) {
        char buf[16];
        const int n = WriteOrdinal(buf, sizeof buf, c.n);
        EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), c.text) << c.n;
    }
}
