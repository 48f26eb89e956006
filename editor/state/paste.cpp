#include "editorstate.h"
#include "pastejobs.h"

namespace zelkin {

using G = CanvasGeometry;

bool EditorState::pasteCovers(Side s, int c, int r, std::uint8_t& index, PaletteTag& tag) const {
    if (!pastePlaced() || s != activeSide())
        return false;
    return clip.covers(c - clip.pasteOrigin.x, r - clip.pasteOrigin.y, index, tag);
}

void EditorState::drawPaste(Side s) {
    const int x = clip.pasteOrigin.x;
    const int y = clip.pasteOrigin.y;
    drawCells(s, x, y, x + clip.width - 1, y + clip.height - 1);
}

void EditorState::outlinePaste(Side s) {
    sheetcore::Surface& canvas = side(s).canvas;
    const int mode = canvas.DrawMode;
    const int style = canvas.DrawStyle;
    canvas.DrawMode = sheetcore::DrawModeCopyPen;
    canvas.DrawStyle = sheetcore::DrawStyleSolid;
    const int x = clip.pasteOrigin.x;
    const int y = clip.pasteOrigin.y;
    canvas.Line(G::gridLine(x), G::gridLine(y), G::gridLine(x + clip.width),
                G::gridLine(y + clip.height), sheetcore::WhiteColour, sheetcore::LineShape::Box);
    canvas.DrawMode = mode;
    canvas.DrawStyle = style;
}

void EditorState::pastePress(Side s, MouseButton button, PixelCell at) {
    if (button == MouseButton::Left) {
        const CanvasPoint origin = clip.pasteOrigin;
        if (at.column >= origin.x && at.column < origin.x + clip.width && at.row >= origin.y &&
            at.row < origin.y + clip.height) {
            clip.state = ClipState::PasteDragging;
            canvases.bandStart = {static_cast<std::int16_t>(at.column),
                                  static_cast<std::int16_t>(at.row)};
        }
    } else if (button == MouseButton::Right) {
        pasteCommit(s);
    }
    focusActiveCanvas();
}

void EditorState::pasteDragStep(Side s, PixelCell at, bool release) {
    const CanvasPoint was = clip.pasteOrigin;
    // Whole sheet pixels: the paste keeps its offset to the pointer.
    clip.pasteOrigin.x =
        static_cast<std::int16_t>(clip.pasteOrigin.x + at.column - canvases.bandStart.x);
    clip.pasteOrigin.y =
        static_cast<std::int16_t>(clip.pasteOrigin.y + at.row - canvases.bandStart.y);
    canvases.bandStart = {static_cast<std::int16_t>(at.column), static_cast<std::int16_t>(at.row)};
    // The cells it left show the side again, outline included.
    drawCells(s, was.x, was.y, was.x + clip.width - 1, was.y + clip.height - 1);
    drawPaste(s);
    if (release)
        clip.state = ClipState::PastePlaced;
    focusActiveCanvas();
}

void EditorState::pasteCommit(Side s) {
    CanvasSide& target = side(s);
    saveUndo();
    noteCanvasDrawn(s);
    // The result is taken with the mode as it is now: it may have been changed in the dialog
    // since the last step.
    for (const PasteTarget& t :
         pasteTargets(clip.pasteOrigin.x, clip.pasteOrigin.y, clip.width, clip.height)) {
        std::uint8_t index = 0;
        PaletteTag tag = LiveTag;
        if (pasteCovers(s, t.x, t.y, index, tag)) {
            target.buffer->at(t.x, t.y) = index;
            target.shownWith.at(t.x, t.y) = tag;
        }
    }
    clip.state = ClipState::ClipHeld;
    // The paste is in the figure now; its outline comes off with the redraw.
    drawCells(s, clip.pasteOrigin.x, clip.pasteOrigin.y, clip.pasteOrigin.x + clip.width - 1,
              clip.pasteOrigin.y + clip.height - 1);
    setToolQuietly(CanvasTool::PencilTool);
    undo.ready = true;
    focusActiveCanvas();
}

void EditorState::dropPlacedPaste() {
    if (pastePlaced())
        pasteCommit(activeSide());
}

} // namespace zelkin
