#include "editorstate.h"
#include "geometry.h"

namespace zelkin {

using sheetcore::LineShape;

void EditorState::paintPixel(Side s, int c, int r, std::uint8_t index) {
    CanvasSide& target = side(s);
    const sheetcore::PackedColour colour = entryColour(index);
    // A block is always painted with the copy pen, whatever mode a band left the canvas in.
    const int mode = target.canvas.DrawMode;
    target.canvas.DrawMode = sheetcore::DrawModeCopyPen;
    using G = CanvasGeometry;
    target.canvas.Line(G::blockLeft(c), G::blockLeft(r), G::blockRight(c), G::blockRight(r), colour,
                       LineShape::FilledBox);
    target.canvas.DrawMode = mode;
    target.preview.PSet(c, r, colour);
    target.buffer->at(c, r) = index;
    noteCanvasDrawn(s);
}

void EditorState::drawGrid(sheetcore::Surface& canvas, sheetcore::PackedColour colour) {
    canvas.DrawStyle = sheetcore::DrawStyleSolid;
    canvas.DrawMode = sheetcore::DrawModeCopyPen;
    using G = CanvasGeometry;
    for (int i = 0; i <= G::Cells; ++i) {
        canvas.Line(0, G::gridLine(i), G::Size, G::gridLine(i), colour);
        canvas.Line(G::gridLine(i), 0, G::gridLine(i), G::Size, colour);
    }
}

void EditorState::stretchOntoCanvas(sheetcore::Surface& canvas, const sheetcore::Surface& source,
                                    int sx, int sy) {
    using G = CanvasGeometry;
    sheetcore::StretchBlt(canvas, G::blockLeft(0), G::blockLeft(0), G::span(G::Cells),
                          G::span(G::Cells), source, sx, sy, G::Cells, G::Cells,
                          sheetcore::SRCCOPY);
}

void EditorState::refreshCanvas(Side s, const sheetcore::Surface& source) {
    sheetcore::Surface& canvas = side(s).canvas;
    stretchOntoCanvas(canvas, source, 0, 0);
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
    if (canvases.pencilMarkerShown && tool != CanvasTool::PencilTool)
        canvases.pencilMarkerShown = false; // the marker hides with it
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
    // Both markers sit over the cursor and only the active one shows (pencilMarkerShown), so
    // moving and showing them is the windows' part of the sync.
    windows.requestFocus(side(now).canvasName);
}

} // namespace zelkin
