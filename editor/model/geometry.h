#pragma once

// Which pixels: pure arithmetic from pointer positions to cells, with no state and no drawing,
// so each rule is tested by a table of cases.

#include "sheetcore/sheet.h"

#include <cstdint>
#include <optional>

namespace zelkin {

// A sheet pixel of a canvas by column and row; outside 0 ... 47 when the pointer is off the
// canvas.
struct PixelCell {
    int column = 0;
    int row = 0;
    friend constexpr bool operator==(const PixelCell&, const PixelCell&) = default;
};

// Rounds to the nearest whole number, halves to the even neighbour.
double roundHalfEven(double value);

// The sheet pixel under canvas position (x, y): x - 1 and y - 1 rounded (ties to even), then
// divided by 6 truncating toward zero. No bounds: positions off the canvas give columns and rows
// below 0 or above 47.
PixelCell pixelAt(double x, double y);

// True when a press at (x, y) lies on a grid line or left of or above the first block; such a
// press only beeps.
bool onGridOrEdge(double x, double y);

// The canvas block that shows sheet pixel (c, r): from (6c + 1, 6r + 1) to (6c + 5, 6r + 5).
inline constexpr int blockLeft(int c) {
    return 6 * c + 1;
}
inline constexpr int blockRight(int c) {
    return 6 * c + 5;
}

// The cell of the sheet view under (x, y), clamped to the 13 x 2 cells; the 16 columns right of
// the last cell belong to it.
sheetcore::Cell sheetCellAt(int x, int y);

// The palette entry under picker position (x, y), or nothing on a separator line or on the top
// row or left column of pixels.
std::optional<std::int16_t> pickerEntryAt(int x, int y);

// Picker grid: entry e fills the 15 x 15 box from (16c + 1, 16r + 1) with c = e % 16, r = e / 16.
inline constexpr int pickerBoxLeft(int entry) {
    return 16 * (entry % 16) + 1;
}
inline constexpr int pickerBoxTop(int entry) {
    return 16 * (entry / 16) + 1;
}

} // namespace zelkin
