/*
 * Decides which mouse events on the two canvases count. A disabled canvas ignores them, and a
 * press is also dropped while a paste lies on the canvas or refused with a beep on a grid line or
 * edge. Moves and releases pass only while a band or a paste is being dragged. An event that
 * passes asks for the keyboard focus on the active canvas.
 */
#include "editorstate.h"
#include "geometry.h"

namespace zelkin {

namespace {

bool pasteOnCanvas(const ClipPaste& clip) {
    return clip.state == ClipState::PastePlaced || clip.state == ClipState::PasteDragging;
}

bool bandInProgress(StrokeState state) {
    return state == StrokeState::DraggingLine || state == StrokeState::DraggingBox ||
           state == StrokeState::DraggingClip;
}

} // namespace

void EditorState::canvasMouseDown(toolkit::Host& host, Side s, int button, int shift, double x,
                                  double y) {
    (void)button;
    (void)shift;
    // Only the enabled canvas takes presses.
    if (!side(s).canvas.Enabled)
        return;
    const PixelCell pressed = pixelAt(x, y);
    (void)pressed;
    if (pasteOnCanvas(clip))
        return; // a placed paste takes the press instead of the tool
    // Tested after the paste, so pressing a grid line under a placed paste makes no beep.
    if (onGridOrEdge(x, y)) {
        host.beep();
        return;
    }
    switch (toolTraits(canvases.currentTool).press) {
    case ToolPress::Paint:
    case ToolPress::Fill:
    case ToolPress::Band:
    case ToolPress::Pick:
        break;
    }
    focusActiveCanvas();
}

void EditorState::canvasMouseMove(toolkit::Host& host, Side s, int button, int shift, double x,
                                  double y) {
    (void)host;
    (void)button;
    (void)shift;
    (void)x;
    (void)y;
    if (!side(s).canvas.Enabled)
        return;
    // Without a drag the pointer merely passes over, and must not pull the focus to the canvas.
    if (!bandInProgress(canvases.strokeState) && clip.state != ClipState::PasteDragging)
        return;
    focusActiveCanvas();
}

void EditorState::canvasMouseUp(toolkit::Host& host, Side s, int button, int shift, double x,
                                double y) {
    (void)host;
    (void)button;
    (void)shift;
    (void)x;
    (void)y;
    if (!side(s).canvas.Enabled)
        return;
    if (!bandInProgress(canvases.strokeState) && clip.state != ClipState::PasteDragging)
        return;
    focusActiveCanvas();
}

} // namespace zelkin
