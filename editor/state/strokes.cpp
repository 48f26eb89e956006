#include "drawcells.h"
#include "editorstate.h"
#include "geometry.h"

#include <algorithm>

namespace zelkin {

using sheetcore::PackedColour;

namespace {

bool bandInProgress(StrokeState state) {
    return state == StrokeState::DraggingLine || state == StrokeState::DraggingBox ||
           state == StrokeState::DraggingClip;
}

// A band end is kept as the centre of its pixel. Pointer positions are bounded by the screen,
// but the sum is held to 16 bits all the same, so that no far-off report can wrap around.
CanvasPoint centreOf(PixelCell cell) {
    auto hold = [](int cellIndex) {
        const long centre = 6L * cellIndex + 3;
        return static_cast<std::int16_t>(std::clamp(centre, -32768L, 32767L));
    };
    return {hold(cell.column), hold(cell.row)};
}

// The tool whose band is in progress: the stroke state says which one was pressed.
const ToolTraits& bandTool(StrokeState state) {
    for (const ToolTraits& traits : Tools)
        if (traits.press == ToolPress::Band && traits.dragState == state)
            return traits;
    return Tools[0];
}

} // namespace

std::uint8_t EditorState::indexForButton(int button) const {
    if (button == 1)
        return static_cast<std::uint8_t>(bar.foreIndex);
    if (button == 2)
        return static_cast<std::uint8_t>(bar.backIndex);
    return 0;
}

void EditorState::drawBand(Side s) {
    const ToolTraits& traits = bandTool(canvases.strokeState);
    const CanvasPoint a = canvases.bandStart;
    const CanvasPoint b = canvases.bandEnd;
    side(s).canvas.Line(a.x, a.y, b.x, b.y, sheetcore::WhiteColour,
                        traits.band == BandShape::Line ? sheetcore::LineShape::Line
                                                       : sheetcore::LineShape::Box);
}

void EditorState::canvasMouseDown(toolkit::Host& host, Side s, int button, int shift, double x,
                                  double y) {
    (void)shift;
    // Only the enabled canvas takes presses.
    if (!side(s).canvas.Enabled)
        return;
    const PixelCell pressed = pixelAt(x, y);
    if (pastePlaced()) {
        pastePress(s, button, pressed);
        return;
    }
    // Positions beyond the last block cannot come from a press on the canvas; they are
    // refused like the grid lines rather than painted outside the buffer.
    if (onGridOrEdge(x, y) || !insideCell(pressed.column, pressed.row)) {
        host.beep();
        return;
    }
    const ToolTraits& traits = toolTraits(canvases.currentTool);
    switch (traits.press) {
    case ToolPress::Paint:
        if (canvases.pencilCursorOn == 1) {
            // The marker follows the cursor when the windows sync.
            canvases.cursorColumn = static_cast<std::int16_t>(pressed.column);
            canvases.cursorRow = static_cast<std::int16_t>(pressed.row);
        } else {
            saveUndo();
            paintPixel(s, pressed.column, pressed.row, indexForButton(button));
            canvases.strokeState = StrokeState::UndoReady;
        }
        break;
    case ToolPress::Fill:
        fillAt(s, button, pressed);
        break;
    case ToolPress::Band: {
        canvases.strokeState = traits.dragState;
        canvases.bandStart = canvases.bandEnd = centreOf(pressed);
        sheetcore::Surface& canvas = side(s).canvas;
        canvas.DrawStyle = sheetcore::DrawStyleDot;
        canvas.DrawMode = sheetcore::DrawModeXorPen;
        drawBand(s);
        break;
    }
    case ToolPress::Pick:
        pickAt(button, pressed);
        break;
    }
    focusActiveCanvas();
}

void EditorState::canvasMouseMove(toolkit::Host& host, Side s, int button, int shift, double x,
                                  double y) {
    (void)host;
    (void)button;
    (void)shift;
    if (!side(s).canvas.Enabled)
        return;
    if (!bandInProgress(canvases.strokeState) && clip.state != ClipState::PasteDragging)
        return;
    const PixelCell at = pixelAt(x, y);
    if (clip.state == ClipState::PasteDragging) {
        pasteDragStep(s, at, false);
        return;
    }
    // XOR with white: drawing the old band again takes it off.
    drawBand(s);
    canvases.bandEnd = centreOf(at);
    drawBand(s);
    focusActiveCanvas();
}

void EditorState::canvasMouseUp(toolkit::Host& host, Side s, int button, int shift, double x,
                                double y) {
    (void)host;
    (void)shift;
    if (!side(s).canvas.Enabled)
        return;
    if (!bandInProgress(canvases.strokeState) && clip.state != ClipState::PasteDragging)
        return;
    const PixelCell at = pixelAt(x, y);
    if (clip.state == ClipState::PasteDragging) {
        pasteDragStep(s, at, true);
        return;
    }
    const ToolTraits& traits = bandTool(canvases.strokeState);
    sheetcore::Surface& canvas = side(s).canvas;
    drawBand(s);
    canvases.bandEnd = centreOf(at);
    const BandCells ends = bandEndCells(canvases.bandStart.x, canvases.bandStart.y,
                                        canvases.bandEnd.x, canvases.bandEnd.y);
    switch (traits.release) {
    case BandRelease::PaintLine:
    case BandRelease::PaintBox: {
        // The undo slot is filled only now, so an abandoned press leaves it as it was.
        saveUndo();
        canvas.DrawStyle = sheetcore::DrawStyleSolid;
        canvas.DrawMode = sheetcore::DrawModeCopyPen;
        const std::uint8_t index = indexForButton(button);
        const std::vector<CellPoint> cells =
            traits.release == BandRelease::PaintLine ? lineCells(ends) : boxCells(ends);
        for (const CellPoint cell : cells)
            paintPixel(s, cell.column, cell.row, index);
        canvases.strokeState = StrokeState::UndoReady;
        break;
    }
    case BandRelease::CutClip:
        canvas.DrawStyle = sheetcore::DrawStyleSolid;
        canvas.DrawMode = sheetcore::DrawModeCopyPen;
        cutClip(s, clipRect(ends));
        clip.state = ClipState::ClipHeld;
        // The previous stroke can no longer be taken back, though the slot keeps it.
        canvases.strokeState = StrokeState::Idle;
        break;
    case BandRelease::None:
        break;
    }
    focusActiveCanvas();
}

void EditorState::fillAt(Side s, int button, PixelCell at) {
    CanvasSide& target = side(s);
    const sheetcore::Palette& palette = model().palette;
    PackedColour fill = sheetcore::BlackColour;
    if (button == 1 || button == 2)
        fill = sheetcore::packColour(sheetcore::paletteColour(palette, indexForButton(button)));
    target.preview.FillColor = fill;
    target.preview.FillStyle = 0;
    const PackedColour was = sheetcore::packColour(
        sheetcore::paletteColour(palette, target.buffer->at(at.column, at.row)));
    if (was == fill)
        return;

    saveUndo();
    sheetcore::ExtFloodFill(target.preview, at.column, at.row, was, sheetcore::FLOODFILLSURFACE);
    target.preview.Refresh();
    refreshCanvas(s, target.preview);
    // The fill works on colours; the indices follow the picture, each changed pixel taking
    // the lowest entry of its colour.
    const sheetcore::PaletteMatcher matcher(palette);
    for (int i = 0; i < 48; ++i) {
        for (int j = 0; j < 48; ++j) {
            const PackedColour p = target.preview.Point(i, j);
            std::uint8_t& entry = target.buffer->at(i, j);
            if (p != sheetcore::packColour(sheetcore::paletteColour(palette, entry))) {
                const sheetcore::Rgb rgb = sheetcore::unpackColour(p);
                entry = static_cast<std::uint8_t>(matcher.nearest(rgb.red, rgb.green, rgb.blue));
            }
        }
    }
    canvases.strokeState = StrokeState::UndoReady;
}

void EditorState::pickAt(int button, PixelCell at) {
    const std::uint8_t index = side(activeSide()).buffer->at(at.column, at.row);
    takeColourIntoBar(button, index);
    // A one-shot tool hands back to the tool chosen before it.
    setToolQuietly(canvases.previousTool);
}

void EditorState::cutClip(Side s, const ClipRect& rect) {
    const CanvasSide& source = side(s);
    clip.width = rect.width;
    clip.height = rect.height;
    sheetcore::BitBlt(clip.picture, 0, 0, rect.width, rect.height, source.preview, rect.left,
                      rect.top, sheetcore::SRCCOPY);
    for (int c = 0; c < rect.width; ++c)
        for (int r = 0; r < rect.height; ++r)
            clip.indices.at(c, r) = source.buffer->at(rect.left + c, rect.top + r);
}

} // namespace zelkin
