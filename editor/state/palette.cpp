#include "editorstate.h"
#include "geometry.h"

namespace zelkin {

using sheetcore::LineShape;
using sheetcore::PackedColour;

namespace {

bool isSpecialColour(sheetcore::Rgb c) {
    const PackedColour packed = sheetcore::packColour(c);
    return packed == sheetcore::BlackColour || packed == sheetcore::WhiteColour ||
           packed == sheetcore::TransparentColour;
}

} // namespace

void EditorState::initPaletteBar() {
    const sheetcore::Palette& palette = model().palette;
    // The first three slots show the colours they stand for, not the entries found for them.
    const PackedColour targets[3] = {sheetcore::BlackColour, sheetcore::WhiteColour,
                                     sheetcore::TransparentColour};
    for (std::size_t slot = 0; slot < 3; ++slot) {
        const sheetcore::Rgb c = sheetcore::unpackColour(targets[slot]);
        bar.slotIndex[slot] = sheetcore::nearestPaletteIndex(palette, c.red, c.green, c.blue);
        fillSwatch(bar.swatches[slot], targets[slot]);
    }

    int cursor = 0;
    for (std::size_t slot = 3; slot < bar.slotIndex.size(); ++slot) {
        while (cursor <= 255 && isSpecialColour(palette[static_cast<std::size_t>(cursor)]))
            ++cursor;
        if (cursor > 255)
            break; // the remaining slots keep what they held
        bar.slotIndex[slot] = static_cast<std::int16_t>(cursor);
        fillSwatch(bar.swatches[slot],
                   sheetcore::packColour(palette[static_cast<std::size_t>(cursor)]));
        ++cursor;
    }

    bar.foreIndex = bar.slotIndex[0];
    fillSwatch(bar.foreSwatch, sheetcore::BlackColour);
    bar.backIndex = bar.slotIndex[2];
    fillSwatch(bar.backSwatch, sheetcore::TransparentColour);

    bar.pickerGrid.DrawMode = sheetcore::DrawModeCopyPen;
    for (int entry = 0; entry < 256; ++entry) {
        const int x = pickerBoxLeft(entry);
        const int y = pickerBoxTop(entry);
        bar.pickerGrid.Line(x, y, x + 14, y + 14,
                            sheetcore::packColour(palette[static_cast<std::size_t>(entry)]),
                            LineShape::FilledBox);
    }
}

void EditorState::fillSwatch(sheetcore::Surface& swatch, PackedColour colour) {
    swatch.DrawMode = sheetcore::DrawModeCopyPen;
    swatch.Line(0, 0, 16, 16, colour, LineShape::FilledBox);
}

PackedColour EditorState::entryColour(int index) const {
    return sheetcore::packColour(
        sheetcore::paletteColour(model().palette, static_cast<std::int16_t>(index)));
}

void EditorState::chooseColour(MouseButton button, std::int16_t index) {
    if (button == MouseButton::Left) {
        bar.foreIndex = index;
        fillSwatch(bar.foreSwatch, entryColour(index));
    } else if (button == MouseButton::Right) {
        bar.backIndex = index;
        fillSwatch(bar.backSwatch, entryColour(index));
    }
}

void EditorState::paletteSlotMouseDown(int slot, MouseButton button, Modifiers modifiers) {
    if (slot < 0 || slot > 9)
        return;
    const auto s = static_cast<std::size_t>(slot);
    // Exactly Shift: Shift with Ctrl or Alt chooses a colour like a plain click.
    if (modifiers.shiftOnly()) {
        bar.pickerSlot = static_cast<std::int16_t>(slot);
        windows.pickerVisible = true;
        windows.requestFocus(names::cmdReturn);
        return;
    }
    chooseColour(button, bar.slotIndex[s]);
    focusActiveCanvas();
}

void EditorState::pickerMouseDown(toolkit::Host& host, MouseButton button, Modifiers modifiers,
                                  int x, int y) {
    const std::optional<std::int16_t> picked = pickerEntryAt(x, y);
    if (!picked) {
        host.beep(); // the picker stays open
        return;
    }
    const std::int16_t entry = *picked;
    const auto slot = static_cast<std::size_t>(bar.pickerSlot);
    const std::int16_t old = bar.slotIndex[slot];
    bar.slotIndex[slot] = entry;
    fillSwatch(bar.swatches[slot], entryColour(entry));
    // An index held by the replaced slot moves with it, even if it was chosen from another slot.
    if (old == bar.foreIndex)
        chooseColour(MouseButton::Left, entry);
    if (old == bar.backIndex)
        chooseColour(MouseButton::Right, entry);
    if (modifiers.shiftOnly())
        chooseColour(button, entry);
    windows.pickerVisible = false;
    focusActiveCanvas();
}

void EditorState::closePicker() {
    windows.pickerVisible = false;
    focusActiveCanvas();
}

void EditorState::takeColourIntoBar(MouseButton button, std::int16_t index) {
    if (button != MouseButton::Left && button != MouseButton::Right)
        return;
    const std::int16_t chosen = button == MouseButton::Left ? bar.foreIndex : bar.backIndex;
    // The lowest slot that holds the index takes the new one. When none does (both indices
    // were held by one slot and the other one moved it on), the bar stays as it is and only
    // the index and its swatch change.
    for (std::size_t slot = 0; slot < bar.slotIndex.size(); ++slot) {
        if (bar.slotIndex[slot] == chosen) {
            bar.slotIndex[slot] = index;
            fillSwatch(bar.swatches[slot], entryColour(index));
            break;
        }
    }
    chooseColour(button, index);
}

} // namespace zelkin
