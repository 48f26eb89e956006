#include "tools.h"

#include <algorithm>

namespace zelkin {

using sheetcore::PackedColour;

namespace {

using G = CanvasGeometry;

// A band end is kept as the centre of its pixel's block. Pointer positions are bounded by the
// screen, but the value is held to 16 bits all the same, so that no far-off report can wrap.
CanvasPoint centreOf(PixelCell cell) {
    auto hold = [](int cellIndex) {
        const long centre = static_cast<long>(G::Scale) * cellIndex + G::blockCentre(0);
        return static_cast<std::int16_t>(std::clamp(centre, -32768L, 32767L));
    };
    return {hold(cell.column), hold(cell.row)};
}

// The band's end set and the band let go; the cells it spans are returned.
BandCells endBand(ToolContext& ctx, const ToolEvent& e) {
    ToolState& t = ctx.tools;
    t.bandEnd = centreOf(e.at);
    t.strokeState = StrokeState::Idle;
    return bandEndCells(t.bandStart.x, t.bandStart.y, t.bandEnd.x, t.bandEnd.y);
}

} // namespace

void pencilPress(ToolContext& ctx, const ToolEvent& e) {
    if (ctx.tools.pencilMarkerShown) {
        // The marker follows the cursor when the windows sync.
        ctx.tools.cursorColumn = static_cast<std::int16_t>(e.at.column);
        ctx.tools.cursorRow = static_cast<std::int16_t>(e.at.row);
        return;
    }
    ctx.saveUndo();
    ctx.figure.at(e.at.column, e.at.row) = ctx.indexFor(e.button);
    ctx.drawnOn = true;
    ctx.tags.at(e.at.column, e.at.row) = LiveTag;
    ctx.changed.add(e.at.column, e.at.row);
    ctx.undo.ready = true;
}

void bandPress(ToolContext& ctx, const ToolEvent& e) {
    ToolState& t = ctx.tools;
    t.strokeState = toolRow(t.currentTool).dragState;
    t.heldTool = t.currentTool;
    t.bandStart = t.bandEnd = centreOf(e.at);
}

void bandMove(ToolContext& ctx, const ToolEvent& e) {
    ctx.tools.bandEnd = centreOf(e.at);
}

void paintBandCells(ToolContext& ctx, const ToolEvent& e, CellsOfBand cells) {
    const BandCells ends = endBand(ctx, e);
    // The undo slot is filled only now, so an abandoned press leaves it as it was.
    ctx.saveUndo();
    const std::uint8_t index = ctx.indexFor(e.button);
    // Held in locals: the byte stores into the figure could otherwise alias the context.
    sheetcore::CellBuffer& figure = ctx.figure;
    TagGrid& tags = ctx.tags;
    ChangedCells changed;
    for (const CellPoint cell : cells(ends)) {
        figure.at(cell.column, cell.row) = index;
        tags.at(cell.column, cell.row) = LiveTag;
        changed.add(cell.column, cell.row);
    }
    ctx.changed = changed;
    if (changed.right >= 0)
        ctx.drawnOn = true;
    ctx.undo.ready = true;
}

void clipCut(ToolContext& ctx, const ToolEvent& e) {
    const ClipRect rect = clipRect(endBand(ctx, e));
    ClipPaste& clip = ctx.clip;
    clip.width = rect.width;
    clip.height = rect.height;
    for (int c = 0; c < rect.width; ++c) {
        for (int r = 0; r < rect.height; ++r) {
            clip.indices.at(c, r) = ctx.figure.at(rect.left + c, rect.top + r);
            clip.shownWith.at(c, r) = ctx.tags.at(rect.left + c, rect.top + r);
        }
    }
    clip.state = ClipState::ClipHeld;
    // The previous stroke can no longer be taken back, though the slot keeps it.
    ctx.undo.ready = false;
}

void fillPress(ToolContext& ctx, const ToolEvent& e) {
    const sheetcore::Palette& palette = ctx.live;
    PackedColour fill = sheetcore::BlackColour;
    if (e.button == MouseButton::Left || e.button == MouseButton::Right)
        fill = entryColour(palette, ctx.indexFor(e.button));
    const PixelCell at = e.at;
    const PackedColour was = entryColour(palette, ctx.figure.at(at.column, at.row));
    if (was == fill)
        return;

    ctx.saveUndo();
    ctx.drawnOn = true;
    // The area is the one of the seed entry's colour as the pixels show it, so entries of one
    // colour fill as one; a seed shown in another colour than its entry's fills nothing.
    const ShownLookup lookup = ctx.kept.lookup(palette);
    CellColours shown{};
    for (int r = 0; r < G::Cells; ++r)
        for (int c = 0; c < G::Cells; ++c)
            shown[cellColourIndex(c, r)] = lookup(ctx.tags.at(c, r), ctx.figure.at(c, r));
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
            std::uint8_t& entry = ctx.figure.at(c, r);
            if (p == lookup(LiveTag, entry))
                continue;
            if (lastIndex < 0 || p != lastColour) {
                const sheetcore::Rgb rgb = sheetcore::unpackColour(p);
                lastIndex = matcher.nearest(rgb.red, rgb.green, rgb.blue);
                lastColour = p;
            }
            entry = static_cast<std::uint8_t>(lastIndex);
            PaletteTag& tag = ctx.tags.at(c, r);
            if (tag != UntouchedTag || p != sheetcore::TransparentColour)
                tag = ctx.kept.showing(entry, p, palette);
        }
    }
    ctx.changed.wholeSide = true;
    ctx.undo.ready = true;
}

void dropperPress(ToolContext& ctx, const ToolEvent& e) {
    ctx.bar.takeColour(e.button, ctx.figure.at(e.at.column, e.at.row), ctx.live);
}

} // namespace zelkin
