#include "editorstate.h"

// Mouse events on a canvas, routed to the steps of the tool rows (tools.h). The steps change
// indices and tags only; the band and the cells they changed are drawn here.

namespace zelkin {

using G = CanvasGeometry;

ToolContext EditorState::toolContext(Side s) {
    CanvasSide& target = side(s);
    return {.figure = *target.buffer,
            .tags = target.shownWith,
            .live = model().palette,
            .kept = shownPalettes,
            .tools = canvases,
            .drawnOn = canvases.drawnOn[static_cast<std::size_t>(s)],
            .bar = bar,
            .clip = clip,
            .undo = undo};
}

void EditorState::drawBand(Side s) {
    const ToolRow* row = heldBand(canvases);
    const CanvasPoint a = canvases.bandStart;
    const CanvasPoint b = canvases.bandEnd;
    sheetcore::Surface& canvas = side(s).canvas;
    canvas.DrawStyle = sheetcore::DrawStyleDot;
    canvas.DrawMode = sheetcore::DrawModeXorPen;
    canvas.Line(a.x, a.y, b.x, b.y, sheetcore::WhiteColour,
                row != nullptr && row->band == BandShape::Line ? sheetcore::LineShape::Line
                                                               : sheetcore::LineShape::Box);
}

void EditorState::runStep(ToolStep step, Side s, const ToolEvent& e) {
    const bool held = canvases.strokeState != StrokeState::Idle;
    // The band comes off before the step and goes back as the step leaves it.
    if (canvases.bandShown)
        drawBand(s);
    canvases.bandShown = false;
    ToolContext ctx = toolContext(s);
    step(ctx, e);
    sheetcore::Surface& canvas = side(s).canvas;
    if (canvases.strokeState != StrokeState::Idle) {
        drawBand(s);
        canvases.bandShown = true;
        canvas.Refresh();
    } else if (held) {
        // A released band leaves the pen as it was before the press.
        canvas.DrawStyle = sheetcore::DrawStyleSolid;
        canvas.DrawMode = sheetcore::DrawModeCopyPen;
        canvas.Refresh();
    }
    drawChanged(s, ctx.changed);
}

void EditorState::canvasMouseDown(toolkit::Host& host, Side s, MouseButton button,
                                  Modifiers /*modifiers*/, int x, int y) {
    // Only the active canvas takes presses.
    if (s != activeSide())
        return;
    const PixelCell pressed = G::cellAt(x, y);
    if (pastePlaced()) {
        pastePress(s, button, pressed);
        return;
    }
    // Positions beyond the last block cannot come from a press on the canvas; they are
    // refused like the grid lines rather than painted outside the buffer.
    if (G::onGridOrEdge(x, y) || !G::inside(pressed.column, pressed.row)) {
        host.beep();
        return;
    }
    const ToolRow& row = toolRow(canvases.currentTool);
    canvases.pressedButton = button;
    runStep(row.press, s, {button, pressed});
    if (row.oneShot)
        toolContext(s).handBack();
    focusActiveCanvas();
}

void EditorState::canvasMouseMove(toolkit::Host& /*host*/, Side s, Modifiers /*modifiers*/, int x,
                                  int y) {
    heldStep(s, MouseButton::None, x, y, false);
}

void EditorState::canvasMouseUp(toolkit::Host& /*host*/, Side s, MouseButton button,
                                Modifiers /*modifiers*/, int x, int y) {
    heldStep(s, button, x, y, true);
}

void EditorState::heldStep(Side s, MouseButton button, int x, int y, bool release) {
    if (s != activeSide())
        return;
    const PixelCell at = G::cellAt(x, y);
    if (clip.state == ClipState::PasteDragging) {
        pasteDragStep(s, at, release);
        return;
    }
    const ToolRow* row = heldBand(canvases);
    const ToolStep step = row == nullptr ? nullptr : release ? row->release : row->move;
    if (step == nullptr)
        return;
    const MouseButton colour =
        row->colourFrom == ColourButton::Pressed ? canvases.pressedButton : button;
    runStep(step, s, {colour, at});
    focusActiveCanvas();
}

} // namespace zelkin
