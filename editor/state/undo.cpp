#include "editorstate.h"

namespace zelkin {

bool canUndo(const UndoSlot& undo, const Canvases& canvases) {
    return undo.ready || canvases.strokeState != StrokeState::Idle;
}

bool EditorState::canUndo() const {
    return zelkin::canUndo(undo, canvases);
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
        undo.giveBack(*active.buffer, active.shownWith);
        noteCanvasDrawn(s);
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
