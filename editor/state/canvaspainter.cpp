#include "canvaspainter.h"

#include <algorithm>

namespace zelkin {

using sheetcore::PackedColour;
using G = CanvasGeometry;

bool CanvasPainter::pasteCovers(Side s, int c, int r, std::uint8_t& index, PaletteTag& tag) const {
    if (!clip_.placed() || s != canvases_.activeSide())
        return false;
    return clip_.covers(c - clip_.pasteOrigin.x, r - clip_.pasteOrigin.y, index, tag);
}

PackedColour CanvasPainter::cellColour(Side s, int c, int r) const {
    std::uint8_t index = 0;
    PaletteTag tag = LiveTag;
    if (pasteCovers(s, c, r, index, tag))
        return shownColour(tag, index);
    const CanvasSide& source = canvases_.side(s);
    return shownColour(source.shownWith.at(c, r), source.buffer->at(c, r));
}

void CanvasPainter::drawChanged(Side s, const ChangedCells& changed) {
    if (changed.wholeSide) {
        drawSide(s);
        return;
    }
    if (changed.left != changed.right || changed.top != changed.bottom) {
        drawCells(s, changed.left, changed.top, changed.right, changed.bottom);
        return;
    }
    drawCell(s, changed.left, changed.top);
}

void CanvasPainter::drawCell(Side s, int c, int r) {
    CanvasSide& target = canvases_.side(s);
    // A block with nothing over it, every step of the pencil and the keys, takes its colour
    // straight; with a band, a paste or its outline about, the renderer lays them over it. The
    // renderer for one cell costs about a third more (40 ns against 31 in editor_bench).
    if (canvases_.outlineShown ||
        (s == canvases_.activeSide() && (canvases_.bandShown || clip_.placed()))) {
        drawCells(s, c, r, c, r);
        return;
    }
    const PackedColour colour =
        shown_.direct(live_)(target.shownWith.at(c, r), target.buffer->at(c, r));
    target.preview.pixelRef(c, r) = colour;
    target.preview.markChanged({c, r, 1, 1});
    for (int y = G::blockLeft(r); y <= G::blockRight(r); ++y)
        std::fill_n(&target.canvas.pixelRef(G::blockLeft(c), y), G::Scale - 1, colour);
    target.canvas.markChanged({G::blockLeft(c), G::blockLeft(r), G::Scale - 1, G::Scale - 1});
    target.preview.Refresh();
    target.canvas.Refresh();
}

void CanvasPainter::drawCells(Side s, int left, int top, int right, int bottom, bool grid) {
    // Cells beyond an edge are drawn as the edge cells: an outline lying off the canvas touches
    // at most its outer grid line.
    left = G::holdInside(left);
    top = G::holdInside(top);
    right = G::holdInside(right);
    bottom = G::holdInside(bottom);
    if (left > right || top > bottom)
        return;
    CanvasSide& target = canvases_.side(s);
    sheetcore::Surface& canvas = target.canvas;
    const bool active = s == canvases_.activeSide();
    // The band lies over the blocks in xor: it comes off before them and goes back after.
    const bool band = canvases_.bandShown && active;
    if (band)
        drawBand(s);
    const bool paste = clip_.placed() && active;
    // Packing the palette first pays from some cells on.
    constexpr int PackingPaysFrom = 17;
    const bool many = (right - left + 1) * (bottom - top + 1) >= PackingPaysFrom;
    const ShownLookup shown = many ? shown_.lookup(live_) : shown_.direct(live_);
    PackedColour* const pixels = &canvas.pixelRef(0, 0);
    PackedColour* const previewPixels = &target.preview.pixelRef(0, 0);
    auto at = [pixels](int x, int y) { return pixels + y * G::Size + x; };
    const sheetcore::CellBuffer& figureIndices = *target.buffer;
    const TagGrid& figureTags = target.shownWith;
    const PackedColour gridColour = active ? sheetcore::BlackColour : sheetcore::WhiteColour;
    // The blocks never cover the grid; only the paste outline does, on and off.
    grid = grid || paste || canvases_.outlineShown;
    std::array<PackedColour, G::Cells> row; // the canvas colours of one row of cells
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            // The preview shows the figure alone, the canvas a floating paste over it too.
            const PackedColour figure = shown(figureTags.at(c, r), figureIndices.at(c, r));
            previewPixels[r * G::Cells + c] = figure;
            std::uint8_t index = 0;
            PaletteTag tag = LiveTag;
            row[static_cast<std::size_t>(c)] =
                paste && pasteCovers(s, c, r, index, tag) ? shown(tag, index) : figure;
        }
        // The first pixel row of the blocks, then the other four as copies of it: the grid
        // lines between the blocks run through all five alike.
        PackedColour* const first = at(G::gridLine(left), G::blockLeft(r));
        PackedColour* out = first;
        for (int c = left; c <= right; ++c) {
            if (grid)
                *out = gridColour;
            std::fill_n(out + 1, G::Scale - 1, row[static_cast<std::size_t>(c)]);
            out += G::Scale;
        }
        if (grid)
            *out = gridColour;
        ++out;
        for (int y = G::blockLeft(r) + 1; y <= G::blockRight(r); ++y)
            std::copy(first, out, at(G::gridLine(left), y));
    }
    if (grid)
        for (int r = top; r <= bottom + 1; ++r)
            std::fill_n(at(G::gridLine(left), G::gridLine(r)), G::span(right + 1 - left) + 1,
                        gridColour);
    // Noted before the outline and the band are drawn, which tell the view at once.
    target.preview.markChanged({left, top, right + 1 - left, bottom + 1 - top});
    canvas.markChanged({G::gridLine(left), G::gridLine(top), G::span(right + 1 - left) + 1,
                        G::span(bottom + 1 - top) + 1});
    canvases_.outlineShown = paste;
    if (paste)
        outlinePaste(s);
    if (band)
        drawBand(s);
    target.preview.Refresh();
    canvas.Refresh();
}

void CanvasPainter::drawSide(Side s) {
    drawCells(s, 0, 0, G::Cells - 1, G::Cells - 1, true);
}

void CanvasPainter::drawBand(Side s) {
    const ToolRow* row = heldBand(canvases_);
    const CanvasPoint a = canvases_.bandStart;
    const CanvasPoint b = canvases_.bandEnd;
    sheetcore::Surface& canvas = canvases_.side(s).canvas;
    canvas.DrawStyle = sheetcore::DrawStyleDot;
    canvas.DrawMode = sheetcore::DrawModeXorPen;
    canvas.Line(a.x, a.y, b.x, b.y, sheetcore::WhiteColour,
                row != nullptr && row->band == BandShape::Line ? sheetcore::LineShape::Line
                                                               : sheetcore::LineShape::Box);
}

void CanvasPainter::drawPaste(Side s) {
    const int x = clip_.pasteOrigin.x;
    const int y = clip_.pasteOrigin.y;
    drawCells(s, x, y, x + clip_.width - 1, y + clip_.height - 1);
}

void CanvasPainter::outlinePaste(Side s) {
    sheetcore::Surface& canvas = canvases_.side(s).canvas;
    const int mode = canvas.DrawMode;
    const int style = canvas.DrawStyle;
    canvas.DrawMode = sheetcore::DrawModeCopyPen;
    canvas.DrawStyle = sheetcore::DrawStyleSolid;
    const int x = clip_.pasteOrigin.x;
    const int y = clip_.pasteOrigin.y;
    canvas.Line(G::gridLine(x), G::gridLine(y), G::gridLine(x + clip_.width),
                G::gridLine(y + clip_.height), sheetcore::WhiteColour, sheetcore::LineShape::Box);
    canvas.DrawMode = mode;
    canvas.DrawStyle = style;
}

} // namespace zelkin
