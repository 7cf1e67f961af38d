#pragma once
// The skin shop's scrolling grid: lines its object's children up in rows of equal cells,
// as many columns as fit its width (so the same grid serves a wide and a tall screen), and
// slides the rows up with its scrollbar when they are taller than the grid. A cell that
// does not lie wholly inside the grid is hidden, so nothing spills over the panel.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Scrollbar;

class SkinGrid : public Component {
public:
    // Scrolls the rows: 0 shows the top row, 1 the bottom one. Hidden while every row
    // fits. Optional.
    Scrollbar* scrollbar = nullptr;
    // One cell, reference pixels, > 0 each.
    Vector2 cellSize{150.0f, 170.0f};
    // Gap between neighbouring cells, reference pixels, >= 0.
    float spacing = 16.0f;

    void LateUpdate() override;

    // Columns the grid used in its last layout (0 before the first one).
    int columns() const { return m_columns; }
    // Rows taller than the grid, reference pixels, >= 0: what the scrollbar slides over.
    float overflow() const { return m_overflow; }
    // Brings the cell of child i wholly into view, moving the scrollbar as little as it
    // can (the shop's selected skin when the shop opens).
    void ScrollTo(int i);

private:
    // Columns, rows' height and overflow for the grid's size now.
    void Measure();

    int m_columns = 0;
    float m_overflow = 0.0f;
    // Height of every row with its gaps, reference pixels.
    float m_contentHeight = 0.0f;
    // The grid's own size, reference pixels.
    Vector2 m_size{0.0f, 0.0f};
};
