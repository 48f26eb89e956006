#include "editorstate.h"
#include "geometry.h"
#include "sheetcore/sheetfile.h"

#include <algorithm>

namespace zelkin {

using sheetcore::PackedColour;

void sheetViewMouseDown(Document& document, WindowsState& windows, const Canvases& canvases,
                        MouseButton /*button*/, Modifiers /*modifiers*/, int x, int y) {
    document.selectCell(sheetCellAt(x, y));
    focusActiveCanvas(windows, canvases);
}

void EditorState::sheetViewMouseDown(MouseButton button, Modifiers modifiers, int x, int y) {
    zelkin::sheetViewMouseDown(document, windows, canvases, button, modifiers, x, y);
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

void EditorState::registerCell() {
    zelkin::registerCell(document, canvases, windows);
}

} // namespace zelkin
