#pragma once
// Which way a scrollbar or slider grows as its value goes from low to high.

enum class UiDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

namespace ui_detail {
// 0 for the x axis, 1 for y.
inline int AxisOf(UiDirection d) {
    return d == UiDirection::LeftToRight || d == UiDirection::RightToLeft ? 0 : 1;
}
inline bool Reversed(UiDirection d) {
    return d == UiDirection::RightToLeft || d == UiDirection::TopToBottom;
}
}  // namespace ui_detail
