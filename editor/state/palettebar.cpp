#include "palettebar.h"

#include "geometry.h"

#include <utility>

namespace zelkin {

using sheetcore::LineShape;
using sheetcore::PackedColour;
using toolkit::MouseButton;

namespace {

bool isSpecialColour(sheetcore::Rgb c) {
    const PackedColour packed = sheetcore::packColour(c);
    return packed == sheetcore::BlackColour || packed == sheetcore::WhiteColour ||
           packed == sheetcore::TransparentColour;
}

} // namespace

PackedColour entryColour(const sheetcore::Palette& palette, int index) {
    return sheetcore::packColour(
        sheetcore::paletteColour(palette, static_cast<std::int16_t>(index)));
}

Swatches PaletteBarState::makeSwatches() {
    // Surfaces have no default size: each is made in place.
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return Swatches{((void)I, sheetcore::Surface{SwatchSize, SwatchSize})...};
    }
    (std::make_index_sequence<SlotCount>());
}

void PaletteBarState::fillSwatch(sheetcore::Surface& swatch, PackedColour colour) {
    swatch.DrawMode = sheetcore::DrawModeCopyPen;
    swatch.Line(0, 0, 16, 16, colour, LineShape::FilledBox);
}

void PaletteBarState::init(const sheetcore::Palette& palette) {
    // The first three slots show the colours they stand for, not the entries found for them.
    const PackedColour targets[3] = {sheetcore::BlackColour, sheetcore::WhiteColour,
                                     sheetcore::TransparentColour};
    for (std::size_t slot = 0; slot < 3; ++slot) {
        const sheetcore::Rgb c = sheetcore::unpackColour(targets[slot]);
        slotIndex[slot] = sheetcore::nearestPaletteIndex(palette, c.red, c.green, c.blue);
        fillSwatch(swatches[slot], targets[slot]);
    }

    int cursor = 0;
    for (std::size_t slot = 3; slot < slotIndex.size(); ++slot) {
        while (cursor <= 255 && isSpecialColour(palette[static_cast<std::size_t>(cursor)]))
            ++cursor;
        if (cursor > 255)
            break; // the remaining slots keep what they held
        slotIndex[slot] = static_cast<std::int16_t>(cursor);
        fillSwatch(swatches[slot],
                   sheetcore::packColour(palette[static_cast<std::size_t>(cursor)]));
        ++cursor;
    }

    foreIndex = slotIndex[0];
    fillSwatch(foreSwatch, sheetcore::BlackColour);
    backIndex = slotIndex[2];
    fillSwatch(backSwatch, sheetcore::TransparentColour);

    pickerGrid.DrawMode = sheetcore::DrawModeCopyPen;
    for (int entry = 0; entry < PickerGeometry::Columns * PickerGeometry::Columns; ++entry) {
        const int x = pickerBoxLeft(entry);
        const int y = pickerBoxTop(entry);
        pickerGrid.Line(x, y, x + PickerGeometry::Box - 1, y + PickerGeometry::Box - 1,
                        sheetcore::packColour(palette[static_cast<std::size_t>(entry)]),
                        LineShape::FilledBox);
    }
}

std::uint8_t PaletteBarState::indexForButton(MouseButton button) const {
    if (button == MouseButton::Left)
        return static_cast<std::uint8_t>(foreIndex);
    if (button == MouseButton::Right)
        return static_cast<std::uint8_t>(backIndex);
    return 0;
}

void PaletteBarState::choose(MouseButton button, std::int16_t index,
                             const sheetcore::Palette& palette) {
    if (button == MouseButton::Left) {
        foreIndex = index;
        fillSwatch(foreSwatch, entryColour(palette, index));
    } else if (button == MouseButton::Right) {
        backIndex = index;
        fillSwatch(backSwatch, entryColour(palette, index));
    }
}

void PaletteBarState::pick(std::int16_t entry, const sheetcore::Palette& palette) {
    const auto slot = static_cast<std::size_t>(pickerSlot);
    const std::int16_t old = slotIndex[slot];
    slotIndex[slot] = entry;
    fillSwatch(swatches[slot], entryColour(palette, entry));
    // An index held by the replaced slot moves with it, even if it was chosen from another slot.
    if (old == foreIndex)
        choose(MouseButton::Left, entry, palette);
    if (old == backIndex)
        choose(MouseButton::Right, entry, palette);
}

void PaletteBarState::takeColour(MouseButton button, std::int16_t index,
                                 const sheetcore::Palette& palette) {
    if (button != MouseButton::Left && button != MouseButton::Right)
        return;
    const std::int16_t chosen = button == MouseButton::Left ? foreIndex : backIndex;
    // The lowest slot that holds the index takes the new one. When none does (both indices
    // were held by one slot and the other one moved it on), the bar stays as it is and only
    // the index and its swatch change.
    for (std::size_t slot = 0; slot < slotIndex.size(); ++slot) {
        if (slotIndex[slot] == chosen) {
            slotIndex[slot] = index;
            fillSwatch(swatches[slot], entryColour(palette, index));
            break;
        }
    }
    choose(button, index, palette);
}

} // namespace zelkin
