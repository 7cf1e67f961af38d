// Keys as the controls page shows them and as a saved key map keeps them.

#include <gtest/gtest.h>

#include "platform/input/KeyNames.h"

namespace {

// Going through StoreCode and back also proves the codes unique: if two keys shared a number, at
// most one of them could come back as itself.
TEST(KeyNames, EveryKeySurvivesTheStoreAndHasALabel) {
    // The bound is Count, so a key added before it is checked without a change here.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        const auto key = static_cast<KeyCode>(k);
        SCOPED_TRACE(k);
        const int code = KeyNames::StoreCode(key);
        // Zero reads back as None, so a key stored as 0 would be lost on loading.
        EXPECT_NE(code, 0);
        EXPECT_EQ(KeyNames::FromStoreCode(code), key);
        EXPECT_NE(KeyNames::Label(key), "?");
    }
    EXPECT_EQ(KeyNames::FromStoreCode(0), KeyCode::None);
    EXPECT_EQ(KeyNames::FromStoreCode(99999), KeyCode::None);
    EXPECT_EQ(KeyNames::FromStoreCode(-5), KeyCode::None);
}

TEST(KeyNames, SavedNumbersAndLabelsOfCommonKeys) {
    const struct {
        KeyCode key;
        // Written out as literals because saved key maps hold these numbers: the round trip above
        // would still pass if F1 moved from 300 to 301, but older saves would no longer match.
        int code;
        const char* label;
        // Independent of having a code: Escape stores as 257 yet can't be bound.
        bool bindable;
    } keys[] = {
        {KeyCode::Space, 32, "SPACE", true},      {KeyCode::A, 'A', "A", true},
        {KeyCode::Alpha9, '9', "9", true},        {KeyCode::LeftShift, 260, "L-SHIFT", true},
        {KeyCode::F1, 300, "F1", true},           {KeyCode::Escape, 257, "ESC", false},
        {KeyCode::Return, 256, "ENTER", false},   {KeyCode::UpArrow, 265, "UP", false},
        {KeyCode::Tab, 259, "TAB", false},        {KeyCode::F11, 310, "F11", false},
        {KeyCode::Mouse0, 400, "MOUSE 1", false}, {KeyCode::JoystickButton0, 500, "PAD A", false},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.label);
        EXPECT_EQ(KeyNames::StoreCode(k.key), k.code);
        EXPECT_EQ(KeyNames::Label(k.key), k.label);
        EXPECT_EQ(KeyNames::Bindable(k.key), k.bindable);
    }
}

}  // namespace
