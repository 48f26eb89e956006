#pragma once

// The six-fold canvas, the one place that knows how canvas pixels and the pixels of a cell map
// onto each other. Each sheet pixel is a 5 x 5 block between grid lines one pixel wide: grid
// lines at 0, 6, ..., 288, so a canvas is 289 pixels each way. The canvases and the clip
// editor's view share it.

#include "sheetcore/sheet.h"

#include <cstdint>

namespace zelkin {

// A sheet pixel of a canvas by column and row; outside 0 ... 47 when the pointer is off the
// canvas.
struct PixelCell {
    int column = 0;
    int row = 0;
    friend constexpr bool operator==(const PixelCell&, const PixelCell&) = default;
};

// A point held in 16 bits: a band end in canvas pixels, or a paste's origin in sheet pixels.
struct CanvasPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend constexpr bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

struct CanvasGeometry {
    static constexpr int Cells = sheetcore::CellSize; // sheet pixels each way
    static constexpr int Scale = 6;              // canvas pixels per sheet pixel, grid included
    static constexpr int Extent = Scale * Cells; // the last grid line
    static constexpr int Size = Extent + 1;      // canvas pixels each way

    static constexpr int gridLine(int i) { return Scale * i; }
    // The block that shows sheet pixel c: from blockLeft(c) to blockRight(c).
    static constexpr int blockLeft(int c) { return gridLine(c) + 1; }
    static constexpr int blockRight(int c) { return gridLine(c + 1) - 1; }
    // The middle of a block, where band ends are kept and the pencil marker stands.
    static constexpr int blockCentre(int c) { return gridLine(c) + Scale / 2; }
    // The canvas pixels that n sheet pixels cover, their grid lines between them included.
    static constexpr int span(int n) { return Scale * n; }
    // The cell back from a canvas pixel kept by this geometry, dividing toward zero, so that a
    // block centre left of or above the canvas comes back one cell toward it.
    static constexpr int cellOfPixel(int v) { return v / Scale; }

    static constexpr bool inside(int column, int row) {
        return column >= 0 && column < Cells && row >= 0 && row < Cells;
    }
    static constexpr int holdInside(int v) { return v < 0 ? 0 : v >= Cells ? Cells - 1 : v; }

    // The sheet pixel under canvas position (x, y): x - 1 and y - 1 divided by 6 truncating
    // toward zero. No bounds: positions off the canvas give columns and rows below 0 or above 47.
    static constexpr PixelCell cellAt(int x, int y) { return {(x - 1) / Scale, (y - 1) / Scale}; }
    // True when a press at (x, y) lies on a grid line or left of or above the first block; such
    // a press only beeps.
    static constexpr bool onGridOrEdge(int x, int y) {
        return x < 1 || y < 1 || (x - 1) % Scale == Scale - 1 || (y - 1) % Scale == Scale - 1;
    }
};

// The colour picker's grid: 16 x 16 palette entries, each a 15 x 15 box between separator lines
// one pixel wide, so that the grid is 257 pixels each way. Entry e stands in column e % 16 and
// row e / 16.
struct PickerGeometry {
    static constexpr int Columns = 16;               // entries each way
    static constexpr int Pitch = 16;                 // pixels from one box to the next
    static constexpr int Box = Pitch - 1;            // a box's pixels each way
    static constexpr int Size = Columns * Pitch + 1; // grid pixels each way

    static constexpr int boxLeft(int entry) { return Pitch * (entry % Columns) + 1; }
    static constexpr int boxTop(int entry) { return Pitch * (entry / Columns) + 1; }
};

} // namespace zelkin
