#include "canvaswork.h"

// Mouse events on a canvas, routed to the steps of the tool rows (tools.h). The steps change
// indices and tags only; the band and the cells they changed are drawn here.

namespace zelkin {

using G = CanvasGeometry;

ToolContext CanvasWork::toolContext(Side s) {
    CanvasSide& target = canvases_.side(s);
    return {.figure = *target.buffer,
            .tags = target.shownWith,
            .live = live_,
            .kept = shown_,
            .tools = canvases_,
            .drawnOn = canvases_.drawnOn[static_cast<std::size_t>(s)],
            .bar = bar_,
            .clip = clip_,
            .undo = undo_};
}

void CanvasWork::runStep(ToolStep step, Side s, const ToolEvent& e) {
    const bool held = canvases_.strokeState != StrokeState::Idle;
    CanvasPainter paint = painter();
    // The band comes off before the step and goes back as the step leaves it.
    if (canvases_.bandShown)
        paint.drawBand(s);
    canvases_.bandShown = false;
    ToolContext ctx = toolContext(s);
    step(ctx, e);
    sheetcore::Surface& canvas = canvases_.side(s).canvas;
    if (canvases_.strokeState != StrokeState::Idle) {
        paint.drawBand(s);
        canvases_.bandShown = true;
        canvas.Refresh();
    } else if (held) {
        // A released band leaves the pen as it was before the press.
        canvas.DrawStyle = sheetcore::DrawStyleSolid;
        canvas.DrawMode = sheetcore::DrawModeCopyPen;
        canvas.Refresh();
    }
    paint.drawChanged(s, ctx.changed);
}

void CanvasWork::canvasMouseDown(toolkit::Host& host, Side s, MouseButton button, int x, int y) {
    // Only the active canvas takes presses.
    if (s != canvases_.activeSide())
        return;
    const PixelCell pressed = G::cellAt(x, y);
    if (clip_.placed()) {
        pastePress(s, button, pressed);
        return;
    }
    // Positions beyond the last block cannot come from a press on the canvas; they are
    // refused like the grid lines rather than painted outside the buffer.
    if (G::onGridOrEdge(x, y) || !G::inside(pressed.column, pressed.row)) {
        host.beep();
        return;
    }
    const ToolRow& row = toolRow(canvases_.currentTool);
    canvases_.pressedButton = button;
    runStep(row.press, s, {button, pressed});
    if (row.oneShot)
        toolContext(s).handBack();
    focusActiveCanvas();
}

void CanvasWork::heldStep(Side s, MouseButton button, int x, int y, bool release) {
    if (s != canvases_.activeSide())
        return;
    const PixelCell at = G::cellAt(x, y);
    if (clip_.state == ClipState::PasteDragging) {
        pasteDragStep(s, at, release);
        return;
    }
    const ToolRow* row = heldBand(canvases_);
    const ToolStep step = row == nullptr ? nullptr : release ? row->release : row->move;
    if (step == nullptr)
        return;
    const MouseButton colour =
        row->colourFrom == ColourButton::Pressed ? canvases_.pressedButton : button;
    runStep(step, s, {colour, at});
    focusActiveCanvas();
}

} // namespace zelkin
