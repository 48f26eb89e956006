#include "geometry.h"

#include <algorithm>

namespace zelkin {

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
