#include "editorstate.h"

namespace zelkin {

namespace {

void drawSlotPicture(EditorState& state) {
    const sheetcore::CellBuffer& indices = state.model().undoBuffer;
    const ShownLookup shown = state.shownPalettes.lookup(state.model().palette);
    sheetcore::PackedColour* out = &state.undo.picture.pixelRef(0, 0);
    for (int r = 0; r < sheetcore::CellSize; ++r)
        for (int c = 0; c < sheetcore::CellSize; ++c)
            *out++ = shown(state.undo.shownWith.at(c, r), indices.at(c, r));
}

} // namespace

void EditorState::saveUndo() {
    const CanvasSide& active = side(activeSide());
    transferCell(model(), active.toUndo);
    undo.shownWith = active.shownWith;
    drawSlotPicture(*this);
}

bool EditorState::canUndo() const {
    return undo.ready || canvases.strokeState != StrokeState::Idle;
}

void EditorState::undoLast() {
    const Side s = activeSide();
    CanvasSide& active = side(s);
    if (pastePlaced()) {
        // A floating paste is taken back first: the canvas shows its side again, which the
        // figure still holds unchanged.
        clip.state = ClipState::ClipHeld;
        drawSide(s);
        focusActiveCanvas();
        return;
    }
    if (canUndo()) {
        // The slot does not know its side: it goes to whichever canvas is active now.
        transferCell(model(), active.fromUndo);
        noteCanvasDrawn(s);
        active.shownWith = undo.shownWith;
        // A band held now is given up with the stroke.
        canvases.bandShown = false;
        canvases.strokeState = StrokeState::Idle;
        undo.ready = false;
        sheetcore::Surface& canvas = active.canvas;
        canvas.DrawStyle = sheetcore::DrawStyleSolid;
        canvas.DrawMode = sheetcore::DrawModeCopyPen;
        drawSide(s);
    }
    focusActiveCanvas();
}

} // namespace zelkin
