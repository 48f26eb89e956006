#include "editorstate.h"
#include "pastejobs.h"

namespace zelkin {

bool EditorState::pastePlaced() const {
    return clip.state == ClipState::PastePlaced || clip.state == ClipState::PasteDragging;
}

const sheetcore::Surface& EditorState::pastePicture() const {
    if (clip.mode.seeThrough)
        return clip.composed;
    return clip.mode.mirrored ? clip.mirroredClip : clip.picture;
}

void EditorState::composePasteWork(Side s) {
    const int w = clip.width;
    const int h = clip.height;
    // The side's picture where the clip is see-through, the clip elsewhere.
    sheetcore::BitBlt(clip.composed, 0, 0, w, h, side(s).preview, clip.pasteOrigin.x,
                      clip.pasteOrigin.y, sheetcore::SRCCOPY);
    const bool mirrored = clip.mode.mirrored;
    sheetcore::BitBlt(clip.composed, 0, 0, w, h, mirrored ? clip.mirrorMask : clip.clipMask, 0, 0,
                      sheetcore::SRCAND);
    sheetcore::BitBlt(clip.composed, 0, 0, w, h, mirrored ? clip.maskedMirror : clip.maskedClip, 0,
                      0, sheetcore::SRCPAINT);
}

void EditorState::drawPaste(Side s) {
    const int w = clip.width;
    const int h = clip.height;
    if (clip.mode.seeThrough)
        composePasteWork(s);
    sheetcore::Surface& canvas = side(s).canvas;
    using G = CanvasGeometry;
    sheetcore::StretchBlt(canvas, G::blockLeft(clip.pasteOrigin.x),
                          G::blockLeft(clip.pasteOrigin.y), G::span(w), G::span(h), pastePicture(),
                          0, 0, w, h, sheetcore::SRCCOPY);
}

void EditorState::outlinePaste(Side s) {
    sheetcore::Surface& canvas = side(s).canvas;
    // drawGrid leaves the solid copy pen, which the outline is drawn with too.
    drawGrid(canvas, sheetcore::BlackColour);
    const int x = clip.pasteOrigin.x;
    const int y = clip.pasteOrigin.y;
    using G = CanvasGeometry;
    canvas.Line(G::gridLine(x), G::gridLine(y), G::gridLine(x + clip.width),
                G::gridLine(y + clip.height), sheetcore::WhiteColour, sheetcore::LineShape::Box);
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
    sheetcore::Surface& canvas = side(s).canvas;
    // The side as it was when the paste was placed, without grid.
    stretchOntoCanvas(canvas, canvases.undoPicture, 0, 0);
    // Whole sheet pixels: the paste keeps its offset to the pointer.
    clip.pasteOrigin.x =
        static_cast<std::int16_t>(clip.pasteOrigin.x + at.column - canvases.bandStart.x);
    clip.pasteOrigin.y =
        static_cast<std::int16_t>(clip.pasteOrigin.y + at.row - canvases.bandStart.y);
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
    const int w = clip.width;
    const int h = clip.height;
    saveUndo();
    // Composed again here: the mode may have been changed in the dialog since the last step,
    // and the preview under the paste is still the one the last step saw.
    if (clip.mode.seeThrough)
        composePasteWork(s);
    sheetcore::BitBlt(target.preview, clip.pasteOrigin.x, clip.pasteOrigin.y, w, h, pastePicture(),
                      0, 0, sheetcore::SRCCOPY);
    for (const PasteTarget& t : pasteTargets(clip.pasteOrigin.x, clip.pasteOrigin.y, w, h)) {
        std::uint8_t& entry = target.buffer->at(t.x, t.y);
        entry = pasteEntry(clip.mode, clip.indices, clip.jobs, t.i, t.j, entry);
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
