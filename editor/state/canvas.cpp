#include "editorstate.h"
#include "geometry.h"

#include <algorithm>

namespace zelkin {

using sheetcore::LineShape;
using sheetcore::PackedColour;
using G = CanvasGeometry;

void EditorState::paintPixel(Side s, int c, int r, std::uint8_t index) {
    CanvasSide& target = side(s);
    target.buffer->at(c, r) = index;
    noteCanvasDrawn(s);
    target.shownWith.at(c, r) = LiveTag;
    drawCell(s, c, r);
}

void EditorState::drawChanged(Side s, const ChangedCells& changed) {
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

void EditorState::drawCell(Side s, int c, int r) {
    CanvasSide& target = side(s);
    // A block with nothing over it, every step of the pencil and the keys, takes its colour
    // straight; with a band, a paste or its outline about, the renderer lays them over it.
    if (canvases.outlineShown || (s == activeSide() && (canvases.bandShown || pastePlaced()))) {
        drawCells(s, c, r, c, r);
        return;
    }
    const PackedColour colour =
        shownPalettes.direct(model().palette)(target.shownWith.at(c, r), target.buffer->at(c, r));
    target.preview.pixelRef(c, r) = colour;
    for (int y = G::blockLeft(r); y <= G::blockRight(r); ++y)
        std::fill_n(&target.canvas.pixelRef(G::blockLeft(c), y), G::Scale - 1, colour);
    target.preview.Refresh();
    target.canvas.Refresh();
}

PackedColour EditorState::cellColour(Side s, int c, int r) const {
    std::uint8_t index = 0;
    PaletteTag tag = LiveTag;
    if (pasteCovers(s, c, r, index, tag))
        return shownColour(tag, index);
    const CanvasSide& source = side(s);
    return shownColour(source.shownWith.at(c, r), source.buffer->at(c, r));
}

void EditorState::drawCells(Side s, int left, int top, int right, int bottom, bool grid) {
    // Cells beyond an edge are drawn as the edge cells: an outline lying off the canvas touches
    // at most its outer grid line.
    left = G::holdInside(left);
    top = G::holdInside(top);
    right = G::holdInside(right);
    bottom = G::holdInside(bottom);
    if (left > right || top > bottom)
        return;
    CanvasSide& target = side(s);
    sheetcore::Surface& canvas = target.canvas;
    // The band lies over the blocks in xor: it comes off before them and goes back after.
    const bool band = canvases.bandShown && s == activeSide();
    if (band)
        drawBand(s);
    const bool paste = pastePlaced() && s == activeSide();
    // Packing the palette first pays from some cells on.
    const bool many = (right - left + 1) * (bottom - top + 1) > 16;
    const ShownLookup shown =
        many ? shownPalettes.lookup(model().palette) : shownPalettes.direct(model().palette);
    PackedColour* const pixels = &canvas.pixelRef(0, 0);
    PackedColour* const previewPixels = &target.preview.pixelRef(0, 0);
    auto at = [pixels](int x, int y) { return pixels + y * G::Size + x; };
    const sheetcore::CellBuffer& figureIndices = *target.buffer;
    const TagGrid& figureTags = target.shownWith;
    const PackedColour gridColour =
        s == activeSide() ? sheetcore::BlackColour : sheetcore::WhiteColour;
    // The blocks never cover the grid; only the paste outline does, on and off.
    grid = grid || paste || canvases.outlineShown;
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
    canvases.outlineShown = paste;
    if (paste)
        outlinePaste(s);
    if (band)
        drawBand(s);
    target.preview.Refresh();
    canvas.Refresh();
}

void EditorState::drawSide(Side s) {
    drawCells(s, 0, 0, G::Cells - 1, G::Cells - 1, true);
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
    // A band held over the switch comes off the canvas it was drawn on.
    if (canvases.bandShown)
        drawBand(activeSide());
    canvases.bandShown = false;
    const Side now = otherSide(activeSide());
    canvases.activate(now);
    // The grids change colour with the roles, and both canvases go back to the solid copy pen.
    for (Side s : BothSides) {
        Canvases::drawGrid(side(s).canvas,
                           s == now ? sheetcore::BlackColour : sheetcore::WhiteColour);
        side(s).canvas.Refresh();
    }
    // Both markers sit over the cursor and only the active one shows (pencilMarkerShown), so
    // moving and showing them is the windows' part of the sync.
    windows.requestFocus(side(now).canvasName);
}

} // namespace zelkin
