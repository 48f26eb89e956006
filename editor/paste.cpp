#include "editorstate.h"
#include "pastejobs.h"

namespace zelkin {

bool EditorState::pastePlaced() const {
    return clip.state == ClipState::PastePlaced || clip.state == ClipState::PasteDragging;
}

const sheetcore::Surface& EditorState::pastePicture() const {
    if (clip.mode.seeThrough)
        return clip.picWork;
    return clip.mode.mirrored ? clip.picJob2 : clip.picClip;
}

void EditorState::composePasteWork(Side s) {
    const int w = clip.ClipWidth;
    const int h = clip.ClipHeight;
    // The side's picture where the clip is see-through, the clip elsewhere.
    sheetcore::BitBlt(clip.picWork, 0, 0, w, h, side(s).preview, clip.PasteOrigin.x,
                      clip.PasteOrigin.y, sheetcore::SRCCOPY);
    const bool mirrored = clip.mode.mirrored;
    sheetcore::BitBlt(clip.picWork, 0, 0, w, h, mirrored ? clip.picMsk3 : clip.picMsk1, 0, 0,
                      sheetcore::SRCAND);
    sheetcore::BitBlt(clip.picWork, 0, 0, w, h, mirrored ? clip.picJob3 : clip.picJob1, 0, 0,
                      sheetcore::SRCPAINT);
}

void EditorState::drawPaste(Side s) {
    const int w = clip.ClipWidth;
    const int h = clip.ClipHeight;
    if (clip.mode.seeThrough)
        composePasteWork(s);
    sheetcore::Surface& canvas = side(s).canvas;
    sheetcore::StretchBlt(canvas, 6 * clip.PasteOrigin.x + 1, 6 * clip.PasteOrigin.y + 1, 6 * w,
                          6 * h, pastePicture(), 0, 0, w, h, sheetcore::SRCCOPY);
}

void EditorState::outlinePaste(Side s) {
    sheetcore::Surface& canvas = side(s).canvas;
    // drawGrid leaves the solid copy pen, which the outline is drawn with too.
    drawGrid(canvas, sheetcore::BlackColour);
    const int x = clip.PasteOrigin.x;
    const int y = clip.PasteOrigin.y;
    canvas.Line(6 * x, 6 * y, 6 * (x + clip.ClipWidth), 6 * (y + clip.ClipHeight),
                sheetcore::WhiteColour, sheetcore::LineShape::Box);
}

void EditorState::pastePress(Side s, int button, PixelCell at) {
    if (button == 1) {
        const CanvasPoint origin = clip.PasteOrigin;
        if (at.column >= origin.x && at.column < origin.x + clip.ClipWidth && at.row >= origin.y &&
            at.row < origin.y + clip.ClipHeight) {
            clip.state = ClipState::PasteDragging;
            canvases.bandStart = {static_cast<std::int16_t>(at.column),
                                  static_cast<std::int16_t>(at.row)};
        }
    } else if (button == 2) {
        pasteCommit(s);
    }
    focusActiveCanvas();
}

void EditorState::pasteDragStep(Side s, PixelCell at, bool release) {
    sheetcore::Surface& canvas = side(s).canvas;
    // The side as it was when the paste was placed, without grid.
    sheetcore::StretchBlt(canvas, 1, 1, 288, 288, canvases.picUndo, 0, 0, 48, 48,
                          sheetcore::SRCCOPY);
    // Whole sheet pixels: the paste keeps its offset to the pointer.
    clip.PasteOrigin.x =
        static_cast<std::int16_t>(clip.PasteOrigin.x + at.column - canvases.bandStart.x);
    clip.PasteOrigin.y =
        static_cast<std::int16_t>(clip.PasteOrigin.y + at.row - canvases.bandStart.y);
    canvases.bandStart = {static_cast<std::int16_t>(at.column), static_cast<std::int16_t>(at.row)};
    drawPaste(s);
    outlinePaste(s);
    canvas.Refresh();
    if (release)
        clip.state = ClipState::PastePlaced;
    focusActiveCanvas();
}

void EditorState::pasteCommit(Side s) {
    CanvasSide& target = side(s);
    const int w = clip.ClipWidth;
    const int h = clip.ClipHeight;
    saveUndo();
    // Composed again here: the mode may have been changed in the dialog since the last step,
    // and the preview under the paste is still the one the last step saw.
    if (clip.mode.seeThrough)
        composePasteWork(s);
    sheetcore::BitBlt(target.preview, clip.PasteOrigin.x, clip.PasteOrigin.y, w, h, pastePicture(),
                      0, 0, sheetcore::SRCCOPY);
    for (const PasteTarget& t : pasteTargets(clip.PasteOrigin.x, clip.PasteOrigin.y, w, h)) {
        std::uint8_t& entry = target.buffer->at(t.x, t.y);
        entry = pasteEntry(clip.mode, clip.ClipBuffer, clip.jobs, t.i, t.j, entry);
    }
    target.preview.Refresh();
    // The canvas is drawn again from the preview, which now holds the paste: the same picture
    // the last step showed, under the grid and without the white outline.
    refreshCanvas(s, target.preview);
    clip.state = ClipState::ClipHeld;
    setToolQuietly(CanvasTool::PencilTool);
    canvases.strokeState = StrokeState::UndoReady;
    focusActiveCanvas();
}

void EditorState::dropPlacedPaste() {
    if (pastePlaced())
        pasteCommit(activeSide());
}

} // namespace zelkin
