#pragma once

// Which cell or entry: pure arithmetic from pointer positions on the sheet view and the picker,
// with no state and no drawing, so each rule is tested by a table of cases.

#include "canvasgeometry.h"
#include "sheetcore/sheet.h"

#include <cstdint>
#include <optional>

namespace zelkin {

// The cell of the sheet view under (x, y), clamped to the 13 x 2 cells; the 16 columns right of
// the last cell belong to it.
sheetcore::Cell sheetCellAt(int x, int y);

// The palette entry under picker position (x, y), or nothing on a separator line or on the top
// row or left column of pixels.
std::optional<std::int16_t> pickerEntryAt(int x, int y);

// Where entry e's box starts on the picker's grid.
inline constexpr int pickerBoxLeft(int entry) {
    return PickerGeometry::boxLeft(entry);
}
inline constexpr int pickerBoxTop(int entry) {
    return PickerGeometry::boxTop(entry);
}

} // namespace zelkin
