#include "editorstate.h"
#include "geometry.h"

namespace zelkin {

void EditorState::paletteSlotMouseDown(int slot, MouseButton button, Modifiers modifiers) {
    if (slot < 0 || slot > 9)
        return;
    const auto s = static_cast<std::size_t>(slot);
    // Exactly Shift: Shift with Ctrl or Alt chooses a colour like a plain click.
    if (modifiers.shiftOnly()) {
        bar.pickerSlot = static_cast<std::int16_t>(slot);
        // The picker's keys start from the slot's own colour.
        bar.pickerCursor = bar.slotIndex[s];
        windows.pickerVisible = true;
        windows.requestFocus(names::cmdReturn);
        return;
    }
    bar.choose(button, bar.slotIndex[s], model().palette);
    focusActiveCanvas();
}

void EditorState::pickerMouseDown(toolkit::Host& host, MouseButton button, Modifiers modifiers,
                                  int x, int y) {
    const std::optional<std::int16_t> picked = pickerEntryAt(x, y);
    if (!picked) {
        host.beep(); // the picker stays open
        return;
    }
    bar.pick(*picked, model().palette);
    if (modifiers.shiftOnly())
        bar.choose(button, *picked, model().palette);
    windows.pickerVisible = false;
    focusActiveCanvas();
}

void EditorState::closePicker() {
    windows.pickerVisible = false;
    focusActiveCanvas();
}

} // namespace zelkin
