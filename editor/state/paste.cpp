#include "canvaswork.h"
#include "pastejobs.h"

#include <algorithm>

namespace zelkin {

void CanvasWork::pastePress(Side s, MouseButton button, PixelCell at) {
    if (button == MouseButton::Left) {
        const CanvasPoint origin = clip_.pasteOrigin;
        if (at.column >= origin.x && at.column < origin.x + clip_.width && at.row >= origin.y &&
            at.row < origin.y + clip_.height) {
            clip_.state = ClipState::PasteDragging;
            canvases_.bandStart = {static_cast<std::int16_t>(at.column),
                                   static_cast<std::int16_t>(at.row)};
        }
    } else if (button == MouseButton::Right) {
        pasteCommit(s);
    }
    focusActiveCanvas();
}

void CanvasWork::pasteDragStep(Side s, PixelCell at, bool release) {
    const CanvasPoint was = clip_.pasteOrigin;
    // Whole sheet pixels: the paste keeps its offset to the pointer.
    clip_.pasteOrigin.x =
        static_cast<std::int16_t>(clip_.pasteOrigin.x + at.column - canvases_.bandStart.x);
    clip_.pasteOrigin.y =
        static_cast<std::int16_t>(clip_.pasteOrigin.y + at.row - canvases_.bandStart.y);
    canvases_.bandStart = {static_cast<std::int16_t>(at.column), static_cast<std::int16_t>(at.row)};
    // The cells it left show the side again, outline included. A step of a cell or two leaves
    // the two places overlapping: one redraw over both costs less than the shared cells twice.
    CanvasPainter paint = painter();
    const CanvasPoint now = clip_.pasteOrigin;
    const int left = std::min(was.x, now.x);
    const int top = std::min(was.y, now.y);
    const int right = std::max(was.x, now.x) + clip_.width - 1;
    const int bottom = std::max(was.y, now.y) + clip_.height - 1;
    if ((right - left + 1) * (bottom - top + 1) <= 2 * clip_.width * clip_.height) {
        paint.drawCells(s, left, top, right, bottom);
    } else {
        paint.drawCells(s, was.x, was.y, was.x + clip_.width - 1, was.y + clip_.height - 1);
        paint.drawPaste(s);
    }
    if (release)
        clip_.state = ClipState::PastePlaced;
    focusActiveCanvas();
}

void CanvasWork::pasteCommit(Side s) {
    CanvasSide& target = canvases_.side(s);
    saveUndo();
    canvases_.noteDrawn(s);
    const CanvasPainter paint = painter();
    // The result is taken with the mode as it is now: it may have been changed in the dialog
    // since the last step.
    for (const PasteTarget& t :
         pasteTargets(clip_.pasteOrigin.x, clip_.pasteOrigin.y, clip_.width, clip_.height)) {
        std::uint8_t index = 0;
        PaletteTag tag = LiveTag;
        if (paint.pasteCovers(s, t.x, t.y, index, tag)) {
            target.buffer->at(t.x, t.y) = index;
            target.shownWith.at(t.x, t.y) = tag;
        }
    }
    clip_.state = ClipState::ClipHeld;
    // The paste is in the figure now; its outline comes off with the redraw.
    painter().drawCells(s, clip_.pasteOrigin.x, clip_.pasteOrigin.y,
                        clip_.pasteOrigin.x + clip_.width - 1,
                        clip_.pasteOrigin.y + clip_.height - 1);
    canvases_.currentTool = CanvasTool::PencilTool; // without a button press
    undo_.ready = true;
    focusActiveCanvas();
}

void CanvasWork::dropPlacedPaste() {
    if (clip_.placed())
        pasteCommit(canvases_.activeSide());
}

} // namespace zelkin
