#include "editorstate.h"

namespace zelkin {

void EditorState::saveUndo() {
    const CanvasSide& active = side(activeSide());
    sheetcore::BitBlt(canvases.undoPicture, 0, 0, sheetcore::CellSize, sheetcore::CellSize,
                      active.preview, 0, 0, sheetcore::SRCCOPY);
    transferCell(model(), active.toUndo);
}

void EditorState::undoLast() {
    const Side s = activeSide();
    CanvasSide& active = side(s);
    if (pastePlaced()) {
        // A floating paste is taken back first: the canvas shows its side again, which the
        // preview and the buffer still hold unchanged.
        refreshCanvas(s, active.preview);
        clip.state = ClipState::ClipHeld;
        focusActiveCanvas();
        return;
    }
    if (canvases.strokeState != StrokeState::Idle) {
        sheetcore::BitBlt(active.preview, 0, 0, sheetcore::CellSize, sheetcore::CellSize,
                          canvases.undoPicture, 0, 0, sheetcore::SRCCOPY);
        active.preview.Refresh();
        stretchOntoCanvas(active.canvas, canvases.undoPicture, 0, 0);
        drawGrid(active.canvas, sheetcore::BlackColour);
        // The slot does not know its side: it goes to whichever canvas is active now.
        transferCell(model(), active.fromUndo);
        noteCanvasDrawn(s);
        active.canvas.Refresh();
        canvases.strokeState = StrokeState::Idle;
    }
    focusActiveCanvas();
}

} // namespace zelkin
