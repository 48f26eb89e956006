#include "editorstate.h"
#include "geometry.h"
#include "sheetcore/sheetfile.h"

#include <algorithm>

namespace zelkin {

using sheetcore::PackedColour;

namespace {

std::size_t viewCell(sheetcore::Cell cell) {
    return static_cast<std::size_t>(cell.row * sheetcore::CellColumns + cell.column);
}

} // namespace

void EditorState::drawSheetView() {
    document.sheetView.setPicture(sheetcore::sheetPicture(model().sheet, model().palette));
    for (TagGrid& tags : document.viewShownWith)
        tags.fill(LiveTag);
    document.outlineShown = false;
}

void EditorState::drawSelectionOutline() {
    const sheetcore::Cell cell = model().selectedCell;
    const int x = cell.column * sheetcore::CellSize;
    const int y = cell.row * sheetcore::CellSize;
    document.sheetView.Line(x, y, x + sheetcore::CellSize - 1, y + sheetcore::CellSize - 1,
                            sheetcore::WhiteColour, sheetcore::LineShape::Box);
    document.outlineShown = !document.outlineShown;
}

void EditorState::showSelectionOutline() {
    if (!document.outlineShown)
        drawSelectionOutline();
}

void EditorState::hideSelectionOutline() {
    if (document.outlineShown)
        drawSelectionOutline();
}

void EditorState::sheetViewMouseDown(MouseButton /*button*/, Modifiers /*modifiers*/, int x,
                                     int y) {
    const sheetcore::Cell cell = sheetCellAt(x, y);
    hideSelectionOutline();
    model().selectedCell = cell;
    showSelectionOutline();
    focusActiveCanvas();
}

void EditorState::loadCell(toolkit::Host& host) {
    // A floating paste goes into the figure it lies on before that figure is replaced.
    dropPlacedPaste();
    // The outline comes off first so that no part of it reaches the canvas. Events that run
    // during the yield may select another cell, which puts the outline back on: it comes off
    // again, and the cell selected by then is the one loaded.
    hideSelectionOutline();
    host.yieldEvents();
    hideSelectionOutline();

    const Side s = activeSide();
    CanvasSide& target = side(s);
    const sheetcore::Cell cell = model().selectedCell;
    // The cell comes in shown as the view shows it.
    transferCell(model(), target.fromSheet);
    if (cell.column >= 0 && cell.column < sheetcore::CellColumns && cell.row >= 0 &&
        cell.row < sheetcore::CellRows)
        target.shownWith = document.viewShownWith[viewCell(cell)];
    drawSide(s);
    noteCellLoaded(s);
    windows.requestFocus(target.canvasName);

    showSelectionOutline();
}

void EditorState::registerCell() {
    hideSelectionOutline();
    const Side s = activeSide();
    CanvasSide& source = side(s);
    const sheetcore::Cell cell = model().selectedCell;
    transferCell(model(), source.toSheet);
    noteCellRegistered(s);
    // The view shows the cell in the colours its canvas showed.
    if (cell.column >= 0 && cell.column < sheetcore::CellColumns && cell.row >= 0 &&
        cell.row < sheetcore::CellRows) {
        // The preview is drawn from the same indices and tags: its rows are the view's.
        document.viewShownWith[viewCell(cell)] = source.shownWith;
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
    showSelectionOutline();
}

} // namespace zelkin
