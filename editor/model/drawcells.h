#pragma once

// Which sheet pixels a band stroke touches and which clip a band cuts. Pure arithmetic on the
// cell's 48 x 48 grid, so that every rule can be checked by a table without any surface.

#include "canvasgeometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zelkin {

struct CellPoint {
    std::int16_t column = 0;
    std::int16_t row = 0;
    friend constexpr bool operator==(const CellPoint&, const CellPoint&) = default;
};

// The pressed and released cells of a band, possibly outside 0..47.
struct BandCells {
    std::int16_t c1 = 0;
    std::int16_t r1 = 0;
    std::int16_t c2 = 0;
    std::int16_t r2 = 0;
    friend constexpr bool operator==(const BandCells&, const BandCells&) = default;
};

// The band's ends are kept as block centres of the canvas; CanvasGeometry::cellOfPixel gives the
// cells back, and moves an end left of or above the canvas one cell toward it.
BandCells bandEndCells(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// One pixel in every column the line crosses, in drawing order, only those inside the cell.
// The slope is kept in single precision, which decides the rounding of some rows.
std::vector<CellPoint> lineCells(const BandCells& band);

// Every pixel of the rectangle inside the cell, column by column.
std::vector<CellPoint> boxCells(const BandCells& band);

struct ClipRect {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t width = 1;
    std::int16_t height = 1;
    friend constexpr bool operator==(const ClipRect&, const ClipRect&) = default;
};

// The ends held to the cell and put in order, so a clip is always 1..48 each way.
ClipRect clipRect(const BandCells& band);

// The colour of every pixel of a cell, row by row.
using CellColours = std::array<sheetcore::PackedColour, sheetcore::CellSize * sheetcore::CellSize>;
constexpr std::size_t cellColourIndex(int column, int row) {
    return static_cast<std::size_t>(row * sheetcore::CellSize + column);
}

// The pixels joined to (column, row) left, right, up and down through pixels of exactly
// `colour`, the start included; none when the start pixel is of another colour.
std::vector<CellPoint> floodCells(const CellColours& colours, int column, int row,
                                  sheetcore::PackedColour colour);

} // namespace zelkin
