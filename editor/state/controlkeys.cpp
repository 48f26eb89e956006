#include "document.h"
#include "geometry.h"
#include "palettebar.h"
#include "windowsstate.h"

#include <algorithm>

// Keys on the controls that a mouse presses: the sheet view, the palette slots and the picker's
// grid. Each key does what a click there does, through the click's own handler, so that the two
// can never drift apart. The canvas keys are keyboard.cpp's.

namespace zelkin {

namespace keys = toolkit::keys;

namespace {

// One arrow key's step as (columns, rows); (0, 0) for any other key.
struct Step {
    int columns = 0;
    int rows = 0;
};
Step arrowStep(int keyCode) {
    switch (keyCode) {
    case keys::Left:
        return {-1, 0};
    case keys::Up:
        return {0, -1};
    case keys::Right:
        return {1, 0};
    case keys::Down:
        return {0, 1};
    default:
        return {};
    }
}

// The button a key on a palette slot or a picker entry stands for: Space, Return and F for the
// left one (the drawing colour, as F paints it on the canvas), B for the right one.
MouseButton buttonForKey(int keyCode) {
    switch (keyCode) {
    case keys::Return:
    case keys::Space:
    case keys::F:
        return MouseButton::Left;
    case keys::B:
        return MouseButton::Right;
    default:
        return MouseButton::None;
    }
}

constexpr int PickerColumns = PickerGeometry::Columns;

} // namespace

bool sheetViewArrowKey(Document& document, int keyCode) {
    if (!keys::isArrow(keyCode))
        return false;
    // The selection stops at the edges of the sheet, as the canvas cursor does.
    const Step step = arrowStep(keyCode);
    const sheetcore::Cell now = document.model.selectedCell;
    document.selectCell(
        {static_cast<std::int16_t>(
             std::clamp(now.column + step.columns, 0, sheetcore::CellColumns - 1)),
         static_cast<std::int16_t>(std::clamp(now.row + step.rows, 0, sheetcore::CellRows - 1))});
    // The focus stays here, so that the next arrow moves on from the new cell.
    return true;
}

void paletteSlotKeyDown(PaletteBarState& bar, const sheetcore::Palette& palette,
                        WindowsState& windows, const Canvases& canvases, int slot, int keyCode,
                        Modifiers modifiers) {
    const MouseButton button = buttonForKey(keyCode);
    if (button == MouseButton::None)
        return;
    // Shift opens the picker exactly where a Shift-click does.
    paletteSlotMouseDown(bar, palette, windows, canvases, slot, button, modifiers);
}

void pickerKeyDown(toolkit::Host& host, PaletteBarState& bar, const sheetcore::Palette& palette,
                   WindowsState& windows, const Canvases& canvases, int keyCode,
                   Modifiers modifiers) {
    if (keyCode == keys::Escape) {
        closePicker(windows, canvases); // as 戻る, also while the grid has the focus
        return;
    }
    if (keys::isArrow(keyCode)) {
        const Step step = arrowStep(keyCode);
        const int column =
            std::clamp(bar.pickerCursor % PickerColumns + step.columns, 0, PickerColumns - 1);
        const int row =
            std::clamp(bar.pickerCursor / PickerColumns + step.rows, 0, PickerColumns - 1);
        bar.pickerCursor = static_cast<std::int16_t>(column + PickerColumns * row);
        return;
    }
    const MouseButton button = buttonForKey(keyCode);
    if (button == MouseButton::None)
        return;
    // A press in the middle of the entry's box picks it as a click there would.
    const int entry = bar.pickerCursor;
    pickerMouseDown(host, bar, palette, windows, canvases, button, modifiers,
                    pickerBoxLeft(entry) + 7, pickerBoxTop(entry) + 7);
}

} // namespace zelkin
