#pragma once

// The canvas pair: picEdit with picReal over EditBuffer, picSubs with picAuxs over SubBuffer,
// which of the two is active, and the tool state they share. The figure of a side is its
// buffer's indices with the palette each pixel is shown in; the canvas and the preview are
// pictures drawn from them (and from the band and a placed paste) by the editor's canvas code.

#include "canvasgeometry.h"
#include "sheetcore/sheet.h"
#include "sheetcore/surface.h"
#include "sheetmodel.h"
#include "shownpalettes.h"
#include "tools.h"

#include <array>
#include <cstdint>

namespace zelkin {

struct Document;

// What a fresh canvas buffer holds while its pictures show TransparentColour.
inline constexpr std::uint8_t UntouchedIndex = 31;

enum class Side { Edit = 0, Sub = 1 };
inline constexpr std::array<Side, 2> BothSides{Side::Edit, Side::Sub};
constexpr Side otherSide(Side side) {
    return side == Side::Edit ? Side::Sub : Side::Edit;
}

// Everything that differs between the two canvases, as data.
struct CanvasSide {
    sheetcore::Surface canvas{CanvasGeometry::Size, CanvasGeometry::Size};
    sheetcore::Surface preview{sheetcore::CellSize, sheetcore::CellSize};
    sheetcore::CellBuffer* buffer = nullptr;
    HeldTagGrid shownWith;
    TransferKind fromSheet;
    TransferKind toSheet;
    const char* canvasName;
    const char* previewName;
    const char* markerName;
};

// Both sides over the document's buffers, the left one active, and the tools' shared state.
struct Canvases : ToolState {
    Canvases(ShownPalettes& palettes, SheetModel& model);

    std::array<CanvasSide, 2> sides;
    // Each side drawn on since a cell was last loaded onto it or registered from it, or since a
    // sheet was last created or loaded; by Side.
    std::array<bool, 2> drawnOn{};
    // Whether a band is on the active canvas's picture now, and a paste outline.
    bool bandShown = false;
    bool outlineShown = false;

    CanvasSide& side(Side s) { return sides[static_cast<std::size_t>(s)]; }
    const CanvasSide& side(Side s) const { return sides[static_cast<std::size_t>(s)]; }
    Side activeSide() const { return active_; }
    // Exit asks about a side drawn on: every writer of a buffer says so, and loading or
    // registering a cell settles it.
    void noteDrawn(Side s) { drawnOn[static_cast<std::size_t>(s)] = true; }
    void noteSettled(Side s) { drawnOn[static_cast<std::size_t>(s)] = false; }
    // The side takes presses and keys, the other does not; the pictures follow the enabling.
    void activate(Side s);
    // A grid across the whole of a canvas-sized picture, both ways, with the solid copy pen.
    static void drawGrid(sheetcore::Surface& canvas, sheetcore::PackedColour colour);

  private:
    Side active_ = Side::Edit;
};

// A cell registered from the side: the side is settled and the sheet modified.
void noteCellRegistered(Canvases& canvases, Document& document, Side s);

} // namespace zelkin
