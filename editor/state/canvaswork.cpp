#include "canvaswork.h"

#include "document.h"

namespace zelkin {

void CanvasWork::paintPixel(Side s, int c, int r, std::uint8_t index) {
    CanvasSide& target = canvases_.side(s);
    target.buffer->at(c, r) = index;
    canvases_.noteDrawn(s);
    target.shownWith.at(c, r) = LiveTag;
    painter().drawCell(s, c, r);
}

void CanvasWork::selectTool(int i) {
    if (i < 0 || i >= ToolCount)
        return;
    const auto tool = static_cast<CanvasTool>(i);
    if (tool == canvases_.currentTool) {
        focusActiveCanvas();
        return;
    }
    // The pressed picture follows currentTool when the windows sync.
    canvases_.previousTool = canvases_.currentTool;
    canvases_.currentTool = tool;
    if (canvases_.pencilMarkerShown && tool != CanvasTool::PencilTool)
        canvases_.pencilMarkerShown = false; // the marker hides with it
    focusActiveCanvas();
}

void CanvasWork::switchCanvas() {
    // A floating paste belongs to the canvas it was placed on.
    dropPlacedPaste();
    // A band held over the switch comes off the canvas it was drawn on.
    if (canvases_.bandShown)
        painter().drawBand(canvases_.activeSide());
    canvases_.bandShown = false;
    const Side now = otherSide(canvases_.activeSide());
    canvases_.activate(now);
    // The grids change colour with the roles, and both canvases go back to the solid copy pen.
    for (Side s : BothSides) {
        sheetcore::Surface& canvas = canvases_.side(s).canvas;
        Canvases::drawGrid(canvas, s == now ? sheetcore::BlackColour : sheetcore::WhiteColour);
        canvas.Refresh();
    }
    // Both markers sit over the cursor and only the active one shows (pencilMarkerShown), so
    // moving and showing them is the windows' part of the sync.
    windows_.requestFocus(canvases_.side(now).canvasName);
}

void CanvasWork::saveUndo() {
    const CanvasSide& active = canvases_.side(canvases_.activeSide());
    undo_.take(*active.buffer, active.shownWith);
}

void CanvasWork::undoLast() {
    const Side s = canvases_.activeSide();
    CanvasSide& active = canvases_.side(s);
    if (clip_.placed()) {
        // A floating paste is taken back first: the canvas shows its side again, which the
        // figure still holds unchanged.
        clip_.state = ClipState::ClipHeld;
        painter().drawSide(s);
        focusActiveCanvas();
        return;
    }
    if (canUndo(undo_, canvases_)) {
        // The slot does not know its side: it goes to whichever canvas is active now.
        undo_.giveBack(*active.buffer, active.shownWith);
        canvases_.noteDrawn(s);
        // A band held now is given up with the stroke.
        canvases_.bandShown = false;
        canvases_.strokeState = StrokeState::Idle;
        undo_.ready = false;
        sheetcore::Surface& canvas = active.canvas;
        canvas.DrawStyle = sheetcore::DrawStyleSolid;
        canvas.DrawMode = sheetcore::DrawModeCopyPen;
        painter().drawSide(s);
    }
    focusActiveCanvas();
}

void CanvasWork::loadCell(toolkit::Host& host, Document& document) {
    // A floating paste goes into the figure it lies on before that figure is replaced.
    dropPlacedPaste();
    // The outline comes off first so that no part of it reaches the canvas. Events that run
    // during the yield may select another cell, which puts the outline back on: it comes off
    // again, and the cell selected by then is the one loaded.
    document.hideSelectionOutline();
    host.yieldEvents();
    document.hideSelectionOutline();

    const Side s = canvases_.activeSide();
    CanvasSide& target = canvases_.side(s);
    // The cell comes in shown as the view shows it.
    transferCell(document.model, target.fromSheet);
    if (const HeldTagGrid* tags = document.selectedViewTags())
        target.shownWith = *tags;
    painter().drawSide(s);
    canvases_.noteSettled(s);
    windows_.requestFocus(target.canvasName);

    document.showSelectionOutline();
}

} // namespace zelkin
