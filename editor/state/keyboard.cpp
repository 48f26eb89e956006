#include "editorstate.h"

namespace zelkin {

namespace keys = toolkit::keys;

namespace {

// One step of the cursor along one axis, stopping at the edges.
std::int16_t stepCursor(std::int16_t at, int delta) {
    const int next = at + delta;
    return static_cast<std::int16_t>(CanvasGeometry::holdInside(next));
}

} // namespace

void EditorState::paintCursorPixel(Side s, std::int16_t index) {
    // A floating paste is dropped into the canvas before a key draws over it.
    dropPlacedPaste();
    paintPixel(s, canvases.cursorColumn, canvases.cursorRow, static_cast<std::uint8_t>(index));
}

void EditorState::canvasKeyDown(toolkit::Host& host, Side s, int keyCode, Modifiers modifiers) {
    (void)host;
    // Keys reach only the canvas with the focus, which is the enabled one.
    if (s != activeSide())
        return;
    if (canvases.currentTool != CanvasTool::PencilTool)
        return;
    const bool modified = modifiers.any();

    if (modified && keys::isArrow(keyCode))
        paintCursorPixel(s, bar.foreIndex);
    if (modified && keyCode == keys::P)
        canvases.pencilMarkerShown = !canvases.pencilMarkerShown;

    switch (keyCode) {
    case keys::Backspace:
    case keys::B:
        paintCursorPixel(s, bar.backIndex);
        break;
    case keys::Space:
    case keys::F:
        paintCursorPixel(s, bar.foreIndex);
        break;
    // The marker stands at the centre of the cursor's block when the windows sync, so it stays
    // put exactly when the cursor does.
    case keys::Left:
        canvases.cursorColumn = stepCursor(canvases.cursorColumn, -1);
        break;
    case keys::Up:
        canvases.cursorRow = stepCursor(canvases.cursorRow, -1);
        break;
    case keys::Right:
        canvases.cursorColumn = stepCursor(canvases.cursorColumn, 1);
        break;
    case keys::Down:
        canvases.cursorRow = stepCursor(canvases.cursorRow, 1);
        break;
    default:
        if (keyCode >= keys::Digit0 && keyCode <= keys::Digit0 + 9)
            paintCursorPixel(s, bar.slotIndex[static_cast<std::size_t>(keyCode - keys::Digit0)]);
        else if (keyCode >= keys::Pad0 && keyCode <= keys::Pad0 + 9)
            paintCursorPixel(s, bar.slotIndex[static_cast<std::size_t>(keyCode - keys::Pad0)]);
        break;
    }

    if (modified && keys::isArrow(keyCode))
        paintCursorPixel(s, bar.foreIndex);
}

} // namespace zelkin
