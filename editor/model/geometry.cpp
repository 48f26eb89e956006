#include "geometry.h"

#include <algorithm>
#include <cmath>

namespace zelkin {

double roundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return below + 1;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

namespace {

// x - 1 rounded, as the canvas rules take it.
int offsetFromFirstBlock(double x) {
    return static_cast<int>(roundHalfEven(x - 1));
}

} // namespace

PixelCell pixelAt(double x, double y) {
    // Integer division truncates toward zero, as the rule asks.
    return {offsetFromFirstBlock(x) / 6, offsetFromFirstBlock(y) / 6};
}

bool onGridOrEdge(double x, double y) {
    if (x < 1 || y < 1)
        return true;
    return offsetFromFirstBlock(x) % 6 > 4 || offsetFromFirstBlock(y) % 6 > 4;
}

sheetcore::Cell sheetCellAt(int x, int y) {
    const int column = std::clamp(x / sheetcore::CellSize, 0, sheetcore::CellColumns - 1);
    const int row = std::clamp(y / sheetcore::CellSize, 0, sheetcore::CellRows - 1);
    return {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
}

std::optional<std::int16_t> pickerEntryAt(int x, int y) {
    if (x < 1 || y < 1)
        return std::nullopt;
    const int a = x - 1;
    const int b = y - 1;
    if (a % 16 == 15 || b % 16 == 15)
        return std::nullopt;
    const int entry = a / 16 + 16 * (b / 16);
    // Only the 257 x 257 grid reports presses; anything beyond it picks nothing either.
    if (a / 16 > 15 || entry > 255)
        return std::nullopt;
    return static_cast<std::int16_t>(entry);
}

} // namespace zelkin
