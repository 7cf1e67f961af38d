/*
 * Measure derives the columns, content height and overflow from the current size and child count;
 * LateUpdate and ScrollTo both call it first, so neither works on old figures. LateUpdate then
 * places the cells by child index, while ScrollTo only sets the scrollbar's value and leaves the
 * moving to the next LateUpdate.
 */
#include "menus/SkinGrid.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

WOBBLE_COMPONENT(SkinGrid) {
    WOBBLE_FIELD(scrollbar);
    WOBBLE_FIELD(cellSize);
    WOBBLE_FIELD(spacing);
    WOBBLE_METHOD(ScrollTo);
}

namespace {
// Slack for a cell's edge lying on the grid's edge, reference pixels.
constexpr float kEdgeSlack = 0.5f;
}  // namespace

void SkinGrid::Measure() {
    const auto* own = GetComponent<RectTransform>();
    if (!own || cellSize.x <= 0.0f || cellSize.y <= 0.0f) {
        m_columns = 0;
        return;
    }
    m_size = own->localSize();
    const float pitchX = cellSize.x + spacing;
    // The added spacing makes up for the last column having no gap after it: 3 columns of 150 with
    // gaps of 16 need 482, and (482 + 16) / 166 gives 3, where 482 / 166 would give 2.
    m_columns = std::max(1, static_cast<int>((m_size.x + spacing) / pitchX));
    const int count = static_cast<int>(transform().childCount());
    // Rounds up: 7 cells in 3 columns make (7 + 2) / 3 = 3 rows.
    const int rows = (count + m_columns - 1) / m_columns;
    const float height = rows > 0 ? rows * cellSize.y + (rows - 1) * spacing : 0.0f;
    m_overflow = std::max(0.0f, height - m_size.y);
    m_contentHeight = height;
}

void SkinGrid::LateUpdate() {
    Measure();
    if (m_columns == 0) return;
    if (scrollbar) {
        const bool scrolls = m_overflow > 0.0f;
        if (scrollbar->gameObject().activeSelf() != scrolls)
            scrollbar->gameObject().SetActive(scrolls);
        if (scrolls) scrollbar->size = m_size.y / m_contentHeight;
    }
    const float offset = (scrollbar && m_overflow > 0.0f ? scrollbar->value : 0.0f) * m_overflow;
    const float rowWidth = m_columns * cellSize.x + (m_columns - 1) * spacing;
    const float left = (m_size.x - rowWidth) * 0.5f;
    const size_t count = transform().childCount();
    for (size_t i = 0; i < count; ++i) {
        GameObject& cell = transform().GetChild(i).gameObject();
        auto* rt = cell.GetComponent<RectTransform>();
        // A child without a RectTransform is not placed but still uses up its position in the
        // grid.
        if (!rt) continue;
        const int column = static_cast<int>(i) % m_columns;
        const int row = static_cast<int>(i) / m_columns;
        // Distance of the cell's top edge below the grid's top edge.
        const float top = row * (cellSize.y + spacing) - offset;
        rt->anchorMin = Vector2(0.0f, 1.0f);
        rt->anchorMax = Vector2(0.0f, 1.0f);
        rt->pivot = Vector2(0.0f, 1.0f);
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = Vector2(left + column * (cellSize.x + spacing), -top);
        const bool inside = top >= -kEdgeSlack && top + cellSize.y <= m_size.y + kEdgeSlack;
        if (cell.activeSelf() != inside) cell.SetActive(inside);
    }
}

void SkinGrid::ScrollTo(int i) {
    Measure();
    if (m_columns == 0 || !scrollbar || m_overflow <= 0.0f || i < 0) return;
    const float top = (i / m_columns) * (cellSize.y + spacing);
    const float offset = scrollbar->value * m_overflow;
    // The lower bound puts the cell's bottom on the grid's bottom, the upper one its top on the
    // grid's top. In a grid 500 high with the default sizes, row 4 has its top at 744, so an
    // offset of 0 becomes 414.
    const float wanted = std::clamp(offset, top + cellSize.y - m_size.y, top);
    scrollbar->SetValue(std::clamp(wanted / m_overflow, 0.0f, 1.0f));
}
