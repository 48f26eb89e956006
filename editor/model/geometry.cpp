/*
 * Maps pointer positions to a sheet cell or a palette entry: the first clamps, so it answers for
 * any position, while the second can refuse.
 */
#include "geometry.h"

#include <algorithm>

namespace zelkin {

sheetcore::Cell sheetCellAt(int x, int y) {
    const int column = std::clamp(x / sheetcore::CellSize, 0, sheetcore::CellColumns - 1);
    const int row = std::clamp(y / sheetcore::CellSize, 0, sheetcore::CellRows - 1);
    return {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
}

std::optional<std::int16_t> pickerEntryAt(int x, int y) {
    // Tested before the subtraction: x = 0 would give a = -1, whose remainder is no separator and
    // whose quotient is column 0.
    if (x < 1 || y < 1)
        return std::nullopt;
    const int a = x - 1;
    const int b = y - 1;
    using P = PickerGeometry;
    if (a % P::Pitch == P::Box || b % P::Pitch == P::Box)
        return std::nullopt;
    const int entry = a / P::Pitch + P::Columns * (b / P::Pitch);
    // Only the grid reports presses; anything beyond it picks nothing either.
    if (a / P::Pitch >= P::Columns || entry >= P::Columns * P::Columns)
        return std::nullopt;
    return static_cast<std::int16_t>(entry);
}

} // namespace zelkin
