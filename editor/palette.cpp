#include "editorstate.h"
#include "geometry.h"

namespace zelkin {

using sheetcore::LineShape;
using sheetcore::PackedColour;

namespace {

constexpr int ShiftOnly = 1;

void fillSwatch(sheetcore::Surface& swatch, PackedColour colour) {
    swatch.Line(0, 0, 16, 16, colour, LineShape::FilledBox);
}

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
        bar.PaletteBar[slot] = sheetcore::nearestPaletteIndex(palette, c.red, c.green, c.blue);
        fillSwatch(bar.picPalette[slot], targets[slot]);
    }

    int cursor = 0;
    for (std::size_t slot = 3; slot < bar.PaletteBar.size(); ++slot) {
        while (cursor <= 255 && isSpecialColour(palette[static_cast<std::size_t>(cursor)]))
            ++cursor;
        if (cursor > 255)
            break; // the remaining slots keep what they held
        bar.PaletteBar[slot] = static_cast<std::int16_t>(cursor);
        fillSwatch(bar.picPalette[slot],
                   sheetcore::packColour(palette[static_cast<std::size_t>(cursor)]));
        ++cursor;
    }

    bar.ForeIndex = bar.PaletteBar[0];
    fillSwatch(bar.picFore, sheetcore::BlackColour);
    bar.BackIndex = bar.PaletteBar[2];
    fillSwatch(bar.picBack, sheetcore::TransparentColour);

    bar.picCol.DrawMode = sheetcore::DrawModeCopyPen;
    for (int entry = 0; entry < 256; ++entry) {
        const int x = pickerBoxLeft(entry);
        const int y = pickerBoxTop(entry);
        bar.picCol.Line(x, y, x + 14, y + 14,
                        sheetcore::packColour(palette[static_cast<std::size_t>(entry)]),
                        LineShape::FilledBox);
    }
}

void EditorState::picPaletteMouseDown(int slot, int button, int shift) {
    if (slot < 0 || slot > 9)
        return;
    const auto s = static_cast<std::size_t>(slot);
    // Exactly Shift: Shift with Ctrl or Alt chooses a colour like a plain click.
    if (shift == ShiftOnly) {
        bar.PickerSlot = static_cast<std::int16_t>(slot);
        windows.form2Visible = true;
        windows.requestFocus(names::cmdReturn);
        return;
    }
    const std::int16_t index = bar.PaletteBar[s];
    const PackedColour colour =
        sheetcore::packColour(sheetcore::paletteColour(model().palette, index));
    if (button == 1) {
        bar.ForeIndex = index;
        fillSwatch(bar.picFore, colour);
    } else if (button == 2) {
        bar.BackIndex = index;
        fillSwatch(bar.picBack, colour);
    }
    focusActiveCanvas();
}

void EditorState::picColMouseDown(toolkit::Host& host, int button, int shift, int x, int y) {
    const std::optional<std::int16_t> picked = pickerEntryAt(x, y);
    if (!picked) {
        host.beep(); // the picker stays open
        return;
    }
    const std::int16_t entry = *picked;
    const PackedColour colour =
        sheetcore::packColour(sheetcore::paletteColour(model().palette, entry));
    const auto slot = static_cast<std::size_t>(bar.PickerSlot);
    const std::int16_t old = bar.PaletteBar[slot];
    bar.PaletteBar[slot] = entry;
    fillSwatch(bar.picPalette[slot], colour);
    // An index held by the replaced slot moves with it, even if it was chosen from another slot.
    if (old == bar.ForeIndex) {
        bar.ForeIndex = entry;
        fillSwatch(bar.picFore, colour);
    }
    if (old == bar.BackIndex) {
        bar.BackIndex = entry;
        fillSwatch(bar.picBack, colour);
    }
    if (shift == ShiftOnly) {
        if (button == 1) {
            bar.ForeIndex = entry;
            fillSwatch(bar.picFore, colour);
        } else if (button == 2) {
            bar.BackIndex = entry;
            fillSwatch(bar.picBack, colour);
        }
    }
    windows.form2Visible = false;
    focusActiveCanvas();
}

void EditorState::cmdReturnClick() {
    windows.form2Visible = false;
    focusActiveCanvas();
}

void EditorState::takeColourIntoBar(int button, std::int16_t index) {
    if (button != 1 && button != 2)
        return;
    std::int16_t& chosen = button == 1 ? bar.ForeIndex : bar.BackIndex;
    sheetcore::Surface& swatch = button == 1 ? bar.picFore : bar.picBack;
    const PackedColour colour =
        sheetcore::packColour(sheetcore::paletteColour(model().palette, index));
    // The lowest slot that holds the index takes the new one. When none does (both indices
    // were held by one slot and the other one moved it on), the bar stays as it is and only
    // the index and its swatch change.
    for (std::size_t slot = 0; slot < bar.PaletteBar.size(); ++slot) {
        if (bar.PaletteBar[slot] == chosen) {
            bar.PaletteBar[slot] = index;
            fillSwatch(bar.picPalette[slot], colour);
            break;
        }
    }
    chosen = index;
    fillSwatch(swatch, colour);
}

} // namespace zelkin
