/*
 * Handles selecting a cell in the sheet view and registering the active canvas's figure into it.
 * Registering changes the model first, then brings the view's tags and pixels into line, with the
 * selection outline off throughout.
 */
#include "document.h"
#include "geometry.h"
#include "names.h"
#include "sheetcore/sheetfile.h"
#include "windowsstate.h"

#include <algorithm>

namespace zelkin {

using sheetcore::PackedColour;

void sheetViewMouseDown(Document& document, WindowsState& windows, const Canvases& canvases,
                        MouseButton /*button*/, Modifiers /*modifiers*/, int x, int y) {
    document.selectCell(sheetCellAt(x, y));
    focusActiveCanvas(windows, canvases);
}

// The outline is hidden before the cell changes and shown last, so that it lies over the new
// pixels. With no selected view tags the model is still updated, but the view's pixels stay as
// they are.
void registerCell(Document& document, Canvases& canvases, WindowsState& windows) {
    document.hideSelectionOutline();
    const Side s = canvases.activeSide();
    CanvasSide& source = canvases.side(s);
    const sheetcore::Cell cell = document.model.selectedCell;
    transferCell(document.model, source.toSheet);
    noteCellRegistered(canvases, document, s);
    // The view shows the cell in the colours its canvas showed.
    if (HeldTagGrid* tags = document.selectedViewTags()) {
        // The preview is drawn from the same indices and tags: its rows are the view's.
        *tags = source.shownWith;
        // Stepping by CellSize relies on the preview's rows lying one after another without gaps.
        // With 48-pixel cells, row 0 of cell (3, 1) lands at (144, 48) in the view.
        const PackedColour* in = &source.preview.pixelRef(0, 0);
        for (int r = 0; r < sheetcore::CellSize; ++r) {
            std::copy(in, in + sheetcore::CellSize,
                      &document.sheetView.pixelRef(cell.column * sheetcore::CellSize,
                                                   cell.row * sheetcore::CellSize + r));
            in += sheetcore::CellSize;
        }
        // Writing through pixelRef bypasses the drawing calls, so the changed square is reported
        // here before Refresh.
        document.sheetView.markChanged({cell.column * sheetcore::CellSize,
                                        cell.row * sheetcore::CellSize, sheetcore::CellSize,
                                        sheetcore::CellSize});
        document.sheetView.Refresh();
    }
    windows.requestFocus(source.canvasName);
    document.showSelectionOutline();
}

} // namespace zelkin
