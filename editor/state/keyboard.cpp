#include "canvaswork.h"

namespace zelkin {

namespace keys = toolkit::keys;

namespace {

// One step of the cursor along one axis, stopping at the edges.
std::int16_t stepCursor(std::int16_t at, int delta) {
    const int next = at + delta;
    return static_cast<std::int16_t>(CanvasGeometry::holdInside(next));
}

} // namespace

void CanvasWork::paintCursorPixel(Side s, std::int16_t index) {
    // A floating paste is dropped into the canvas before a key draws over it.
    dropPlacedPaste();
    paintPixel(s, canvases_.cursorColumn, canvases_.cursorRow, static_cast<std::uint8_t>(index));
}

void CanvasWork::canvasKeyDown(Side s, int keyCode, Modifiers modifiers) {
    // Keys reach only the canvas with the focus, which is the enabled one.
    if (s != canvases_.activeSide())
        return;
    if (canvases_.currentTool != CanvasTool::PencilTool)
        return;
    const bool modified = modifiers.any();

    if (modified && keys::isArrow(keyCode))
        paintCursorPixel(s, bar_.foreIndex);
    if (modified && keyCode == keys::P)
        canvases_.pencilMarkerShown = !canvases_.pencilMarkerShown;

    switch (keyCode) {
    case keys::Backspace:
    case keys::B:
        paintCursorPixel(s, bar_.backIndex);
        break;
    case keys::Space:
    case keys::F:
        paintCursorPixel(s, bar_.foreIndex);
        break;
    // The marker stands at the centre of the cursor's block when the windows sync, so it stays
    // put exactly when the cursor does.
    case keys::Left:
        canvases_.cursorColumn = stepCursor(canvases_.cursorColumn, -1);
        break;
    case keys::Up:
        canvases_.cursorRow = stepCursor(canvases_.cursorRow, -1);
        break;
    case keys::Right:
        canvases_.cursorColumn = stepCursor(canvases_.cursorColumn, 1);
        break;
    case keys::Down:
        canvases_.cursorRow = stepCursor(canvases_.cursorRow, 1);
        break;
    default:
        if (keyCode >= keys::Digit0 && keyCode < keys::Digit0 + SlotCount)
            paintCursorPixel(s, bar_.slotIndex[static_cast<std::size_t>(keyCode - keys::Digit0)]);
        else if (keyCode >= keys::Pad0 && keyCode < keys::Pad0 + SlotCount)
            paintCursorPixel(s, bar_.slotIndex[static_cast<std::size_t>(keyCode - keys::Pad0)]);
        break;
    }

    if (modified && keys::isArrow(keyCode))
        paintCursorPixel(s, bar_.foreIndex);
}

} // namespace zelkin
