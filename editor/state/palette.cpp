/*
 * Turns presses on the palette bar and the colour picker into changes of PaletteBarState. A slot
 * press either chooses a colour or opens the picker for that slot; a picker press then fills the
 * slot remembered in pickerSlot. Except when the picker opens or a press misses, the focus goes
 * back to the active canvas.
 */
#include "geometry.h"
#include "names.h"
#include "palettebar.h"
#include "toolkit/host.h"
#include "windowsstate.h"

namespace zelkin {

void paletteSlotMouseDown(PaletteBarState& bar, const sheetcore::Palette& palette,
                          WindowsState& windows, const Canvases& canvases, int slot,
                          MouseButton button, Modifiers modifiers) {
    if (slot < 0 || slot >= SlotCount)
        return;
    const auto s = static_cast<std::size_t>(slot);
    // Exactly Shift: Shift with Ctrl or Alt chooses a colour like a plain click.
    if (modifiers.shiftOnly()) {
        // pick() later writes to this slot, so it has to be set before the picker can take a
        // press.
        bar.pickerSlot = static_cast<std::int16_t>(slot);
        // The picker's keys start from the slot's own colour.
        bar.pickerCursor = bar.slotIndex[s];
        windows.pickerVisible = true;
        windows.requestFocus(names::cmdReturn);
        return;
    }
    bar.choose(button, bar.slotIndex[s], palette);
    focusActiveCanvas(windows, canvases);
}

void pickerMouseDown(toolkit::Host& host, PaletteBarState& bar, const sheetcore::Palette& palette,
                     WindowsState& windows, const Canvases& canvases, MouseButton button,
                     Modifiers modifiers, int x, int y) {
    const std::optional<std::int16_t> picked = pickerEntryAt(x, y);
    if (!picked) {
        host.beep(); // the picker stays open
        return;
    }
    bar.pick(*picked, palette);
    // pick() moves the colours only if they held the slot's old index; Shift sets the pressed
    // button's colour in either case.
    if (modifiers.shiftOnly())
        bar.choose(button, *picked, palette);
    windows.pickerVisible = false;
    focusActiveCanvas(windows, canvases);
}

void closePicker(WindowsState& windows, const Canvases& canvases) {
    windows.pickerVisible = false;
    focusActiveCanvas(windows, canvases);
}

} // namespace zelkin
