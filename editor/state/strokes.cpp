#include "drawcells.h"
#include "editorstate.h"

#include <algorithm>

namespace zelkin {

using sheetcore::PackedColour;

namespace {

using E = EditorState;
using G = CanvasGeometry;

// The program's tools. A new tool is one row here, its steps and its pure "which cells" code.
constexpr std::array<ToolRow, ToolCount> Tools{{
    {&E::pencilPress, nullptr, nullptr, ColourButton::Pressed, false, StrokeState::Idle,
     BandShape::None, ToolGlyph::Pencil},
    {&E::fillPress, nullptr, nullptr, ColourButton::Pressed, false, StrokeState::Idle,
     BandShape::None, ToolGlyph::PaintPot},
    {&E::bandPress, &E::bandMove, &E::linePaint, ColourButton::Released, false,
     StrokeState::DraggingLine, BandShape::Line, ToolGlyph::Line},
    {&E::bandPress, &E::bandMove, &E::boxPaint, ColourButton::Released, false,
     StrokeState::DraggingBox, BandShape::Box, ToolGlyph::Box},
    {&E::dropperPress, nullptr, nullptr, ColourButton::Pressed, true, StrokeState::Idle,
     BandShape::None, ToolGlyph::Dropper},
    {&E::bandPress, &E::bandMove, &E::clipCut, ColourButton::Pressed, false,
     StrokeState::DraggingClip, BandShape::Box, ToolGlyph::DashedBox},
}};

// A band end is kept as the centre of its pixel's block. Pointer positions are bounded by the
// screen, but the value is held to 16 bits all the same, so that no far-off report can wrap.
CanvasPoint centreOf(PixelCell cell) {
    auto hold = [](int cellIndex) {
        const long centre = static_cast<long>(G::Scale) * cellIndex + G::blockCentre(0);
        return static_cast<std::int16_t>(std::clamp(centre, -32768L, 32767L));
    };
    return {hold(cell.column), hold(cell.row)};
}

// The row whose band is held now, if any: the stroke state says which one was pressed.
const ToolRow* heldBand(StrokeState state) {
    if (state == StrokeState::Idle)
        return nullptr;
    for (const ToolRow& row : Tools)
        if (row.band != BandShape::None && row.dragState == state)
            return &row;
    return nullptr;
}

} // namespace

const ToolRow& toolRow(CanvasTool tool) {
    return Tools[static_cast<std::size_t>(tool)];
}

std::uint8_t EditorState::indexForButton(MouseButton button) const {
    if (button == MouseButton::Left)
        return static_cast<std::uint8_t>(bar.foreIndex);
    if (button == MouseButton::Right)
        return static_cast<std::uint8_t>(bar.backIndex);
    return 0;
}

void EditorState::drawBand(Side s) {
    const ToolRow* row = heldBand(canvases.strokeState);
    const CanvasPoint a = canvases.bandStart;
    const CanvasPoint b = canvases.bandEnd;
    sheetcore::Surface& canvas = side(s).canvas;
    canvas.DrawStyle = sheetcore::DrawStyleDot;
    canvas.DrawMode = sheetcore::DrawModeXorPen;
    canvas.Line(a.x, a.y, b.x, b.y, sheetcore::WhiteColour,
                row != nullptr && row->band == BandShape::Line ? sheetcore::LineShape::Line
                                                               : sheetcore::LineShape::Box);
}

void EditorState::canvasMouseDown(toolkit::Host& host, Side s, MouseButton button,
                                  Modifiers /*modifiers*/, int x, int y) {
    // Only the enabled canvas takes presses.
    if (!side(s).canvas.Enabled)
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
    (this->*row.press)({s, button, pressed});
    // A one-shot tool hands back to the tool chosen before it.
    if (row.oneShot)
        setToolQuietly(canvases.previousTool);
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
    if (!side(s).canvas.Enabled)
        return;
    const PixelCell at = G::cellAt(x, y);
    if (clip.state == ClipState::PasteDragging) {
        pasteDragStep(s, at, release);
        return;
    }
    const ToolRow* row = heldBand(canvases.strokeState);
    const ToolStep step = row == nullptr ? nullptr : release ? row->release : row->move;
    if (step == nullptr)
        return;
    const MouseButton colour =
        row->colourFrom == ColourButton::Pressed ? canvases.pressedButton : button;
    (this->*step)({s, colour, at});
    focusActiveCanvas();
}

void EditorState::pencilPress(const ToolEvent& e) {
    if (canvases.pencilMarkerShown) {
        // The marker follows the cursor when the windows sync.
        canvases.cursorColumn = static_cast<std::int16_t>(e.at.column);
        canvases.cursorRow = static_cast<std::int16_t>(e.at.row);
        return;
    }
    saveUndo();
    paintPixel(e.side, e.at.column, e.at.row, indexForButton(e.button));
    undo.ready = true;
}

void EditorState::bandPress(const ToolEvent& e) {
    // A band still shown from a press that was never released comes off first.
    if (canvases.bandShown)
        drawBand(e.side);
    canvases.strokeState = toolRow(canvases.currentTool).dragState;
    canvases.bandStart = canvases.bandEnd = centreOf(e.at);
    drawBand(e.side);
    canvases.bandShown = true;
}

void EditorState::bandMove(const ToolEvent& e) {
    if (canvases.bandShown)
        drawBand(e.side);
    canvases.bandEnd = centreOf(e.at);
    drawBand(e.side);
    canvases.bandShown = true;
    side(e.side).canvas.Refresh();
}

namespace {

// The band taken off the canvas, its end set and the pen back to solid copy; the cells the
// band spans are returned.
BandCells endBand(EditorState& state, const ToolEvent& e) {
    Canvases& c = state.canvases;
    if (c.bandShown)
        state.drawBand(e.side);
    c.bandShown = false;
    c.bandEnd = centreOf(e.at);
    sheetcore::Surface& canvas = state.side(e.side).canvas;
    canvas.DrawStyle = sheetcore::DrawStyleSolid;
    canvas.DrawMode = sheetcore::DrawModeCopyPen;
    canvas.Refresh();
    return bandEndCells(c.bandStart.x, c.bandStart.y, c.bandEnd.x, c.bandEnd.y);
}

} // namespace

void EditorState::paintBand(const ToolEvent& e, std::vector<CellPoint> (*cells)(const BandCells&)) {
    const BandCells ends = endBand(*this, e);
    canvases.strokeState = StrokeState::Idle;
    // The undo slot is filled only now, so an abandoned press leaves it as it was.
    saveUndo();
    const std::uint8_t index = indexForButton(e.button);
    CanvasSide& target = side(e.side);
    int left = G::Cells, top = G::Cells, right = -1, bottom = -1;
    for (const CellPoint cell : cells(ends)) {
        target.buffer->at(cell.column, cell.row) = index;
        target.shownWith.at(cell.column, cell.row) = LiveTag;
        left = std::min<int>(left, cell.column);
        right = std::max<int>(right, cell.column);
        top = std::min<int>(top, cell.row);
        bottom = std::max<int>(bottom, cell.row);
    }
    if (right >= 0)
        noteCanvasDrawn(e.side);
    drawCells(e.side, left, top, right, bottom);
    undo.ready = true;
}

void EditorState::linePaint(const ToolEvent& e) {
    paintBand(e, lineCells);
}

void EditorState::boxPaint(const ToolEvent& e) {
    paintBand(e, boxCells);
}

void EditorState::clipCut(const ToolEvent& e) {
    const ClipRect rect = clipRect(endBand(*this, e));
    canvases.strokeState = StrokeState::Idle;
    const CanvasSide& source = side(e.side);
    clip.width = rect.width;
    clip.height = rect.height;
    for (int c = 0; c < rect.width; ++c) {
        for (int r = 0; r < rect.height; ++r) {
            const std::uint8_t index = source.buffer->at(rect.left + c, rect.top + r);
            const PaletteTag tag = source.shownWith.at(rect.left + c, rect.top + r);
            clip.indices.at(c, r) = index;
            clip.shownWith.at(c, r) = tag;
        }
    }
    clip.state = ClipState::ClipHeld;
    // The previous stroke can no longer be taken back, though the slot keeps it.
    undo.ready = false;
}

void EditorState::fillPress(const ToolEvent& e) {
    CanvasSide& target = side(e.side);
    const sheetcore::Palette& palette = model().palette;
    PackedColour fill = sheetcore::BlackColour;
    if (e.button == MouseButton::Left || e.button == MouseButton::Right)
        fill = entryColour(indexForButton(e.button));
    const PixelCell at = e.at;
    const PackedColour was = entryColour(target.buffer->at(at.column, at.row));
    if (was == fill)
        return;

    saveUndo();
    noteCanvasDrawn(e.side);
    // The area is the one of the seed entry's colour as the pixels show it, so entries of one
    // colour fill as one; a seed shown in another colour than its entry's fills nothing.
    const ShownLookup lookup = shownPalettes.lookup(palette);
    CellColours shown{};
    for (int r = 0; r < G::Cells; ++r)
        for (int c = 0; c < G::Cells; ++c)
            shown[cellColourIndex(c, r)] =
                lookup(target.shownWith.at(c, r), target.buffer->at(c, r));
    for (const CellPoint p : floodCells(shown, at.column, at.row, was))
        shown[cellColourIndex(p.column, p.row)] = fill;
    // Every pixel that shows another colour than its entry's takes the lowest entry of the
    // colour it shows, and goes on showing that colour.
    const sheetcore::PaletteMatcher matcher(palette);
    PackedColour lastColour = 0;
    int lastIndex = -1;
    for (int c = 0; c < G::Cells; ++c) {
        for (int r = 0; r < G::Cells; ++r) {
            const PackedColour p = shown[cellColourIndex(c, r)];
            std::uint8_t& entry = target.buffer->at(c, r);
            if (p == lookup(LiveTag, entry))
                continue;
            if (lastIndex < 0 || p != lastColour) {
                const sheetcore::Rgb rgb = sheetcore::unpackColour(p);
                lastIndex = matcher.nearest(rgb.red, rgb.green, rgb.blue);
                lastColour = p;
            }
            entry = static_cast<std::uint8_t>(lastIndex);
            PaletteTag& tag = target.shownWith.at(c, r);
            if (tag != UntouchedTag || p != sheetcore::TransparentColour)
                tag = shownPalettes.showing(entry, p, palette);
        }
    }
    drawSide(e.side);
    undo.ready = true;
}

void EditorState::dropperPress(const ToolEvent& e) {
    const std::uint8_t index = side(activeSide()).buffer->at(e.at.column, e.at.row);
    takeColourIntoBar(e.button, index);
}

} // namespace zelkin
