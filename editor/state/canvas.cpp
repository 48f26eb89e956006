#include "editorstate.h"
#include "geometry.h"

namespace zelkin {

using sheetcore::LineShape;

void EditorState::paintPixel(Side s, int c, int r, std::uint8_t index) {
    CanvasSide& target = side(s);
    const sheetcore::PackedColour colour =
        sheetcore::packColour(sheetcore::paletteColour(model().palette, index));
    // A block is always painted with the copy pen, whatever mode a band left the canvas in.
    const int mode = target.canvas.DrawMode;
    target.canvas.DrawMode = sheetcore::DrawModeCopyPen;
    target.canvas.Line(blockLeft(c), blockLeft(r), blockRight(c), blockRight(r), colour,
                       LineShape::FilledBox);
    target.canvas.DrawMode = mode;
    target.preview.PSet(c, r, colour);
    target.buffer->at(c, r) = index;
}

void EditorState::drawGrid(sheetcore::Surface& canvas, sheetcore::PackedColour colour) {
    canvas.DrawStyle = sheetcore::DrawStyleSolid;
    canvas.DrawMode = sheetcore::DrawModeCopyPen;
    for (int i = 0; i <= 48; ++i) {
        canvas.Line(0, 6 * i, 289, 6 * i, colour);
        canvas.Line(6 * i, 0, 6 * i, 289, colour);
    }
}

void EditorState::refreshCanvas(Side s, const sheetcore::Surface& source) {
    sheetcore::Surface& canvas = side(s).canvas;
    sheetcore::StretchBlt(canvas, 1, 1, 288, 288, source, 0, 0, 48, 48, sheetcore::SRCCOPY);
    drawGrid(canvas, sheetcore::BlackColour);
    canvas.Refresh();
}

void EditorState::selectTool(int i) {
    if (i < 0 || i >= ToolCount)
        return;
    const auto tool = static_cast<CanvasTool>(i);
    if (tool == canvases.currentTool) {
        focusActiveCanvas();
        return;
    }
    // The pressed picture follows currentTool when the windows sync.
    canvases.previousTool = canvases.currentTool;
    canvases.currentTool = tool;
    if (canvases.pencilCursorOn == 1 && tool != CanvasTool::PencilTool)
        canvases.pencilCursorOn = 0; // the marker hides with it
    focusActiveCanvas();
}

void EditorState::setToolQuietly(CanvasTool tool) {
    canvases.currentTool = tool;
}

void EditorState::switchCanvas() {
    // A floating paste belongs to the canvas it was placed on.
    dropPlacedPaste();
    const Side now = otherSide(activeSide());
    side(otherSide(now)).canvas.Enabled = false;
    side(now).canvas.Enabled = true;
    // drawGrid also puts both canvases back to the solid copy pen.
    drawGrid(side(now).canvas, sheetcore::BlackColour);
    drawGrid(side(otherSide(now)).canvas, sheetcore::WhiteColour);
    // Both markers sit over the cursor and only the active one shows (pencilCursorOn), so
    // moving and showing them is the windows' part of the sync.
    windows.requestFocus(side(now).canvasName);
}

} // namespace zelkin
