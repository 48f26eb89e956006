#pragma once

// The palette bar: ten slots of palette entries with their swatches, the drawing and background
// colours with theirs, and the colour picker's grid and cursor. Its pictures show the live
// palette; the palette itself belongs to the document and is passed in.

#include "canvasgeometry.h"
#include "sheetcore/sheet.h"
#include "sheetcore/surface.h"
#include "toolkit/input.h"

#include <array>
#include <cstdint>

namespace toolkit {
class Host;
}

namespace zelkin {

struct Canvases;
struct WindowsState;

// The bar's slots, keyed 0 to 9, and the size of the swatches that show a slot's or a colour's
// entry.
inline constexpr int SlotCount = 10;
inline constexpr int SwatchSize = 13;
using Swatches = std::array<sheetcore::Surface, SlotCount>;

// The colour of a palette entry, as surfaces take it.
sheetcore::PackedColour entryColour(const sheetcore::Palette& palette, int index);

struct PaletteBarState {
    std::array<std::int16_t, SlotCount> slotIndex{};
    std::int16_t foreIndex = 0;
    std::int16_t backIndex = 0;
    std::int16_t pickerSlot = 0;
    std::int16_t pickerCursor = 0; // the entry the picker's keys stand on
    Swatches swatches = makeSwatches();
    sheetcore::Surface foreSwatch{SwatchSize, SwatchSize};
    sheetcore::Surface backSwatch{SwatchSize, SwatchSize};
    sheetcore::Surface pickerGrid{PickerGeometry::Size, PickerGeometry::Size,
                                  sheetcore::BlackColour};

    // Ten swatches of a bar, this one's or the clip editor's.
    static Swatches makeSwatches();
    // Swatches of the bar and of the clip editor are filled whole with one colour.
    static void fillSwatch(sheetcore::Surface& swatch, sheetcore::PackedColour colour);

    // The slots, colours and picker filled from a palette just read.
    void init(const sheetcore::Palette& palette);
    // foreIndex for the left button, backIndex for the right, index 0 for any other.
    std::uint8_t indexForButton(toolkit::MouseButton button) const;
    // The left button sets the drawing colour and its swatch, the right the background's.
    void choose(toolkit::MouseButton button, std::int16_t index, const sheetcore::Palette& palette);
    // The picker's entry into its slot; the colours that slot held move with it.
    void pick(std::int16_t entry, const sheetcore::Palette& palette);
    // A colour taken from the canvas replaces the one of its button in the lowest slot holding it.
    void takeColour(toolkit::MouseButton button, std::int16_t index,
                    const sheetcore::Palette& palette);
};

// The handlers of the bar and the picker. They change the bar and what the windows show; they
// read the palette and which canvas gets the keys back.
void paletteSlotMouseDown(PaletteBarState& bar, const sheetcore::Palette& palette,
                          WindowsState& windows, const Canvases& canvases, int slot,
                          toolkit::MouseButton button, toolkit::Modifiers modifiers);
void pickerMouseDown(toolkit::Host& host, PaletteBarState& bar, const sheetcore::Palette& palette,
                     WindowsState& windows, const Canvases& canvases, toolkit::MouseButton button,
                     toolkit::Modifiers modifiers, int x, int y);
void closePicker(WindowsState& windows, const Canvases& canvases);
// Keys on a slot and on the picker's grid, each doing what its click does (controlkeys.cpp).
void paletteSlotKeyDown(PaletteBarState& bar, const sheetcore::Palette& palette,
                        WindowsState& windows, const Canvases& canvases, int slot, int keyCode,
                        toolkit::Modifiers modifiers);
void pickerKeyDown(toolkit::Host& host, PaletteBarState& bar, const sheetcore::Palette& palette,
                   WindowsState& windows, const Canvases& canvases, int keyCode,
                   toolkit::Modifiers modifiers);

} // namespace zelkin
