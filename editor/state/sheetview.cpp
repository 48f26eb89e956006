#include "editorstate.h"
#include "geometry.h"
#include "sheetcore/sheetfile.h"

namespace zelkin {

void EditorState::drawSheetView() {
    document.sheetView.setPicture(sheetcore::sheetPicture(model().sheet, model().palette));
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
    const int x = cell.column * sheetcore::CellSize;
    const int y = cell.row * sheetcore::CellSize;

    sheetcore::BitBlt(target.preview, 0, 0, sheetcore::CellSize, sheetcore::CellSize,
                      document.sheetView, x, y, sheetcore::SRCCOPY);
    target.preview.Refresh();
    stretchOntoCanvas(target.canvas, document.sheetView, x, y);
    drawGrid(target.canvas, sheetcore::BlackColour);
    drawGrid(side(otherSide(s)).canvas, sheetcore::WhiteColour);
    // Pixels come from the view and indices from the sheet, each taken on its own.
    transferCell(model(), target.fromSheet);
    target.canvas.Refresh();
    windows.requestFocus(target.canvasName);

    showSelectionOutline();
}

void EditorState::registerCell() {
    hideSelectionOutline();
    const Side s = activeSide();
    CanvasSide& source = side(s);
    const sheetcore::Cell cell = model().selectedCell;
    sheetcore::BitBlt(document.sheetView, cell.column * sheetcore::CellSize,
                      cell.row * sheetcore::CellSize, sheetcore::CellSize, sheetcore::CellSize,
                      source.preview, 0, 0, sheetcore::SRCCOPY);
    transferCell(model(), source.toSheet);
    windows.requestFocus(source.canvasName);
    showSelectionOutline();
}

} // namespace zelkin
