/*
 * Turns a dragged band, or a starting cell, into the cells that a drawing tool covers. Band ends
 * in canvas pixels first become cells, which may lie off the canvas; the line and box walks then
 * skip outside cells, while the clip rectangle pulls its corners inside. The flood works from a
 * table of cell colours instead and collects one connected region. The functions return their
 * results and change no canvas or buffer.
 */
#include "drawcells.h"

#include <algorithm>
#include <cmath>

namespace zelkin {

BandCells bandEndCells(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    auto cell = [](std::int16_t v) {
        return static_cast<std::int16_t>(CanvasGeometry::cellOfPixel(v));
    };
    return {cell(x1), cell(y1), cell(x2), cell(y2)};
}

namespace {

// Equal ends give 1, which is harmless because the walks test for the end after handling a cell,
// so a band of one cell yields that cell once.
int stepFrom(int from, int to) {
    return from > to ? -1 : 1;
}

} // namespace

std::vector<CellPoint> lineCells(const BandCells& band) {
    std::vector<CellPoint> cells;
    const int sx = stepFrom(band.c1, band.c2);
    const int sy = stepFrom(band.r1, band.r2);
    if (band.c1 == band.c2) {
        if (band.c1 < 0 || band.c1 >= CanvasGeometry::Cells)
            return cells;
        for (int r = band.r1;; r += sy) {
            if (r >= 0 && r < CanvasGeometry::Cells)
                cells.push_back({band.c1, static_cast<std::int16_t>(r)});
            if (r == band.r2)
                break;
        }
        return cells;
    }
    // The slope is narrowed to float before it is multiplied, and this can decide a tie. From (0,
    // 0) to (6, 1), the float nearest 1/6 is slightly larger, so column 3 gets just over 0.5 and
    // lands on row 1, where an exact half would round to row 0.
    const float slope = static_cast<float>(static_cast<double>(band.r2 - band.r1) /
                                           static_cast<double>(band.c2 - band.c1));
    for (int c = band.c1;; c += sx) {
        if (c >= 0 && c < CanvasGeometry::Cells) {
            // nearbyint rounds ties to even in the default rounding mode.
            const double offset =
                std::nearbyint(static_cast<double>(c - band.c1) * static_cast<double>(slope));
            const double r = band.r1 + offset;
            if (r >= 0 && r < CanvasGeometry::Cells)
                cells.push_back({static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)});
        }
        if (c == band.c2)
            break;
    }
    return cells;
}

std::vector<CellPoint> boxCells(const BandCells& band) {
    std::vector<CellPoint> cells;
    const int sx = stepFrom(band.c1, band.c2);
    const int sy = stepFrom(band.r1, band.r2);
    for (int c = band.c1;; c += sx) {
        if (c >= 0 && c < CanvasGeometry::Cells) {
            for (int r = band.r1;; r += sy) {
                if (r >= 0 && r < CanvasGeometry::Cells)
                    cells.push_back({static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)});
                if (r == band.r2)
                    break;
            }
        }
        if (c == band.c2)
            break;
    }
    return cells;
}

ClipRect clipRect(const BandCells& band) {
    // Corners are held inside before they are ordered and counted, so the size is at least 1 x 1.
    // Columns 50 to 40 become 47 and 40, are swapped, and give a width of 47 - 40 + 1 = 8.
    auto hold = [](int v) { return static_cast<std::int16_t>(CanvasGeometry::holdInside(v)); };
    std::int16_t c1 = hold(band.c1), c2 = hold(band.c2);
    std::int16_t r1 = hold(band.r1), r2 = hold(band.r2);
    if (c1 > c2)
        std::swap(c1, c2);
    if (r1 > r2)
        std::swap(r1, r2);
    return {c1, r1, static_cast<std::int16_t>(c2 - c1 + 1), static_cast<std::int16_t>(r2 - r1 + 1)};
}

std::vector<CellPoint> floodCells(const CellColours& colours, int column, int row,
                                  sheetcore::PackedColour colour) {
    std::vector<CellPoint> region;
    // The bounds test comes first because it guards the table lookup. A start outside, or of
    // another colour, gives an empty region.
    if (!CanvasGeometry::inside(column, row) || colours[cellColourIndex(column, row)] != colour)
        return region;
    std::array<bool, sheetcore::CellSize * sheetcore::CellSize> taken{};
    std::vector<CellPoint> open{
        {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)}};
    taken[cellColourIndex(column, row)] = true;
    while (!open.empty()) {
        const CellPoint p = open.back();
        open.pop_back();
        region.push_back(p);
        // Neighbours share an edge, so the region does not spread diagonally.
        const CellPoint next[] = {{static_cast<std::int16_t>(p.column - 1), p.row},
                                  {static_cast<std::int16_t>(p.column + 1), p.row},
                                  {p.column, static_cast<std::int16_t>(p.row - 1)},
                                  {p.column, static_cast<std::int16_t>(p.row + 1)}};
        for (const CellPoint n : next) {
            if (!CanvasGeometry::inside(n.column, n.row))
                continue;
            const std::size_t i = cellColourIndex(n.column, n.row);
            if (!taken[i] && colours[i] == colour) {
                // A cell is marked when it is pushed, not when it is popped; otherwise several
                // neighbours could push it and it would appear in the region more than once.
                taken[i] = true;
                open.push_back(n);
            }
        }
    }
    return region;
}

} // namespace zelkin
