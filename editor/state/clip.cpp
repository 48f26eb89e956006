#include "editorstate.h"
#include "pastejobs.h"

namespace zelkin {

using sheetcore::PackedColour;

namespace {

using G = CanvasGeometry;

// One pixel of the clip drawn again on the clip editor's view from its index.
void drawClipPixel(EditorState& state, int c, int r) {
    ClipPaste& clip = state.clip;
    const sheetcore::PackedColour colour =
        state.shownColour(clip.shownWith.at(c, r), clip.indices.at(c, r));
    for (int y = G::blockLeft(r); y <= G::blockRight(r); ++y)
        for (int x = G::blockLeft(c); x <= G::blockRight(c); ++x)
            clip.clipView.pixelRef(x, y) = colour;
}

} // namespace

void EditorState::openClipEditor() {
    if (clip.state == ClipState::NoClip) {
        focusActiveCanvas();
        return;
    }
    sheetcore::Surface& view = clip.clipView;
    view.Cls();
    for (int c = 0; c < clip.width; ++c)
        for (int r = 0; r < clip.height; ++r)
            drawClipPixel(*this, c, r);
    Canvases::drawGrid(view, sheetcore::BlackColour);
    view.Refresh();
    for (std::size_t i = 0; i < clip.clipSwatches.size(); ++i) {
        const std::int16_t entry = bar.slotIndex[i];
        PaletteBarState::fillSwatch(clip.clipSwatches[i], entryColour(entry));
        clip.clipLabelYellow[i] = entry == bar.foreIndex;
        // Of several slots holding the drawing colour the last one becomes the pen.
        if (clip.clipLabelYellow[i]) {
            clip.penSlot = static_cast<std::int16_t>(i);
            clip.penIndex = entry;
            clip.penShownWith = LiveTag;
        }
    }
    // Modal: the main window waits until the editor is closed.
    windows.clipEditorVisible = true;
}

void EditorState::clipSlotClick(int slot) {
    if (slot < 0 || slot > 9)
        return;
    clip.clipLabelYellow[static_cast<std::size_t>(clip.penSlot)] = false;
    clip.clipLabelYellow[static_cast<std::size_t>(slot)] = true;
    clip.penSlot = static_cast<std::int16_t>(slot);
    clip.penIndex = bar.slotIndex[static_cast<std::size_t>(slot)];
    clip.penShownWith = LiveTag;
}

void EditorState::clipViewMouseDown(MouseButton /*button*/, Modifiers /*modifiers*/, int x, int y) {
    // Truncation toward zero puts x = 0 into column 0 as well; unlike a canvas, a press on a
    // grid line paints the block it rounds into.
    const PixelCell at = G::cellAt(x, y);
    if (!G::inside(at.column, at.row))
        return;
    clip.indices.at(at.column, at.row) = static_cast<std::uint8_t>(clip.penIndex);
    clip.shownWith.at(at.column, at.row) = clip.penShownWith;
    drawClipPixel(*this, at.column, at.row);
    clip.clipView.Refresh();
}

void EditorState::closeClipEditor() {
    windows.clipEditorVisible = false;
    focusActiveCanvas();
}

void EditorState::openPasteMode() {
    if (clip.state == ClipState::NoClip) {
        focusActiveCanvas();
        return;
    }
    windows.pasteModeVisible = true;
    windows.requestFocus(names::cmdOK);
}

void EditorState::cancelPasteMode() {
    windows.pasteModeVisible = false;
    focusActiveCanvas();
}

void EditorState::setPasteMode(PasteModeChoice mode) {
    clip.mode = mode;
}

void EditorState::preparePaste() {
    const Side s = activeSide();
    const int w = clip.width;
    const int h = clip.height;
    // A paste prepared again over a floating one leaves nothing of that one behind.
    if (pastePlaced()) {
        const CanvasPoint was = clip.pasteOrigin;
        clip.state = ClipState::ClipHeld;
        drawCells(s, was.x, was.y, was.x + w - 1, was.y + h - 1);
    }
    clip.state = ClipState::PastePlaced;
    // The slot takes the side as it is before the paste; the stroke state stays as it is.
    saveUndo();

    const auto black =
        static_cast<std::uint8_t>(sheetcore::nearestPaletteIndex(model().palette, 0, 0, 0));
    const auto white =
        static_cast<std::uint8_t>(sheetcore::nearestPaletteIndex(model().palette, 255, 255, 255));
    const std::int16_t back = bar.backIndex;
    // The template's own background index counts only while the sheet still bears its name.
    const bool templateName = document.currentFileName == TemplateName;
    buildPasteJobs(
        clip.indices, w, h, [&](std::uint8_t v) { return v == back || (templateName && v == 63); },
        black, white, clip.jobs);
    clip.preparedShownWith = clip.shownWith;
    clip.mirrorShownWith = LiveTag;

    clip.pasteOrigin = {0, 0};
    drawPaste(s);
    windows.pasteModeVisible = false;
    focusActiveCanvas();
}

} // namespace zelkin
