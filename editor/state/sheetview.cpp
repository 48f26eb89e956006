#include "editorstate.h"
#include "geometry.h"
#include "sheetcore/sheetfile.h"

#include <algorithm>

namespace zelkin {

using sheetcore::PackedColour;

void EditorState::sheetViewMouseDown(MouseButton /*button*/, Modifiers /*modifiers*/, int x,
                                     int y) {
    const sheetcore::Cell cell = sheetCellAt(x, y);
    document.hideSelectionOutline();
    model().selectedCell = cell;
    document.showSelectionOutline();
    focusActiveCanvas();
}

void EditorState::loadCell(toolkit::Host& host) {
    // A floating paste goes into the figure it lies on before that figure is replaced.
    dropPlacedPaste();
    // The outline comes off first so that no part of it reaches the canvas. Events that run
    // during the yield may select another cell, which puts the outline back on: it comes off
    // again, and the cell selected by then is the one loaded.
    document.hideSelectionOutline();
    host.yieldEvents();
    document.hideSelectionOutline();

    const Side s = activeSide();
    CanvasSide& target = side(s);
    // The cell comes in shown as the view shows it.
    transferCell(model(), target.fromSheet);
    if (const HeldTagGrid* tags = document.selectedViewTags())
        target.shownWith = *tags;
    drawSide(s);
    noteCellLoaded(s);
    windows.requestFocus(target.canvasName);

    document.showSelectionOutline();
}

void EditorState::registerCell() {
    document.hideSelectionOutline();
    const Side s = activeSide();
    CanvasSide& source = side(s);
    const sheetcore::Cell cell = model().selectedCell;
    transferCell(model(), source.toSheet);
    noteCellRegistered(s);
    // The view shows the cell in the colours its canvas showed.
    if (HeldTagGrid* tags = document.selectedViewTags()) {
        // The preview is drawn from the same indices and tags: its rows are the view's.
        *tags = source.shownWith;
        const PackedColour* in = &source.preview.pixelRef(0, 0);
        for (int r = 0; r < sheetcore::CellSize; ++r) {
            std::copy(in, in + sheetcore::CellSize,
                      &document.sheetView.pixelRef(cell.column * sheetcore::CellSize,
                                                   cell.row * sheetcore::CellSize + r));
            in += sheetcore::CellSize;
        }
        document.sheetView.Refresh();
    }
    windows.requestFocus(source.canvasName);
    document.showSelectionOutline();
}

} // namespace zelkin
