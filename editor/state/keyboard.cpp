#include "editorstate.h"

namespace zelkin {

namespace {

constexpr int KeyBackspace = 8;
constexpr int KeySpace = 32;
constexpr int KeyLeft = 37;
constexpr int KeyUp = 38;
constexpr int KeyRight = 39;
constexpr int KeyDown = 40;
constexpr int KeyDigit0 = 48;
constexpr int KeyB = 66;
constexpr int KeyF = 70;
constexpr int KeyP = 80;
constexpr int KeyPad0 = 96;

bool isArrow(int key) {
    return key >= KeyLeft && key <= KeyDown;
}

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
    if (!side(s).canvas.Enabled)
        return;
    if (canvases.currentTool != CanvasTool::PencilTool)
        return;
    const bool modified = modifiers.any();

    if (modified && isArrow(keyCode))
        paintCursorPixel(s, bar.foreIndex);
    if (modified && keyCode == KeyP)
        canvases.pencilMarkerShown = !canvases.pencilMarkerShown;

    switch (keyCode) {
    case KeyBackspace:
    case KeyB:
        paintCursorPixel(s, bar.backIndex);
        break;
    case KeySpace:
    case KeyF:
        paintCursorPixel(s, bar.foreIndex);
        break;
    // The marker stands at the centre of the cursor's block when the windows sync, so it stays
    // put exactly when the cursor does.
    case KeyLeft:
        canvases.cursorColumn = stepCursor(canvases.cursorColumn, -1);
        break;
    case KeyUp:
        canvases.cursorRow = stepCursor(canvases.cursorRow, -1);
        break;
    case KeyRight:
        canvases.cursorColumn = stepCursor(canvases.cursorColumn, 1);
        break;
    case KeyDown:
        canvases.cursorRow = stepCursor(canvases.cursorRow, 1);
        break;
    default:
        if (keyCode >= KeyDigit0 && keyCode <= KeyDigit0 + 9)
            paintCursorPixel(s, bar.slotIndex[static_cast<std::size_t>(keyCode - KeyDigit0)]);
        else if (keyCode >= KeyPad0 && keyCode <= KeyPad0 + 9)
            paintCursorPixel(s, bar.slotIndex[static_cast<std::size_t>(keyCode - KeyPad0)]);
        break;
    }

    if (modified && isArrow(keyCode))
        paintCursorPixel(s, bar.foreIndex);
}

} // namespace zelkin
