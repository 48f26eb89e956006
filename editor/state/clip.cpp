#include "canvaswork.h"
#include "names.h"
#include "pastejobs.h"

namespace zelkin {

using sheetcore::PackedColour;

using G = CanvasGeometry;

// One pixel of the clip drawn again on the clip editor's view from its index.
void CanvasWork::drawClipPixel(int c, int r) {
    const sheetcore::PackedColour colour =
        shown_.colour(clip_.shownWith.at(c, r), clip_.indices.at(c, r), live_);
    for (int y = G::blockLeft(r); y <= G::blockRight(r); ++y)
        for (int x = G::blockLeft(c); x <= G::blockRight(c); ++x)
            clip_.clipView.pixelRef(x, y) = colour;
}

void CanvasWork::openClipEditor() {
    if (clip_.state == ClipState::NoClip) {
        focusActiveCanvas();
        return;
    }
    sheetcore::Surface& view = clip_.clipView;
    view.Cls();
    for (int c = 0; c < clip_.width; ++c)
        for (int r = 0; r < clip_.height; ++r)
            drawClipPixel(c, r);
    Canvases::drawGrid(view, sheetcore::BlackColour);
    view.Refresh();
    for (std::size_t i = 0; i < clip_.clipSwatches.size(); ++i) {
        const std::int16_t entry = bar_.slotIndex[i];
        PaletteBarState::fillSwatch(clip_.clipSwatches[i], entryColour(live_, entry));
        clip_.clipLabelYellow[i] = entry == bar_.foreIndex;
        // Of several slots holding the drawing colour the last one becomes the pen.
        if (clip_.clipLabelYellow[i]) {
            clip_.penSlot = static_cast<std::int16_t>(i);
            clip_.penIndex = entry;
            clip_.penShownWith = LiveTag;
        }
    }
    // Modal: the main window waits until the editor is closed.
    windows_.clipEditorVisible = true;
}

void CanvasWork::clipSlotClick(int slot) {
    if (slot < 0 || slot >= SlotCount)
        return;
    clip_.clipLabelYellow[static_cast<std::size_t>(clip_.penSlot)] = false;
    clip_.clipLabelYellow[static_cast<std::size_t>(slot)] = true;
    clip_.penSlot = static_cast<std::int16_t>(slot);
    clip_.penIndex = bar_.slotIndex[static_cast<std::size_t>(slot)];
    clip_.penShownWith = LiveTag;
}

void CanvasWork::clipViewMouseDown(int x, int y) {
    // Truncation toward zero puts x = 0 into column 0 as well; unlike a canvas, a press on a
    // grid line paints the block it rounds into.
    const PixelCell at = G::cellAt(x, y);
    if (!G::inside(at.column, at.row))
        return;
    clip_.indices.at(at.column, at.row) = static_cast<std::uint8_t>(clip_.penIndex);
    clip_.shownWith.at(at.column, at.row) = clip_.penShownWith;
    drawClipPixel(at.column, at.row);
    clip_.clipView.markChanged(
        {G::blockLeft(at.column), G::blockLeft(at.row), G::Scale - 1, G::Scale - 1});
    clip_.clipView.Refresh();
}

void CanvasWork::closeClipEditor() {
    windows_.clipEditorVisible = false;
    focusActiveCanvas();
}

void CanvasWork::openPasteMode() {
    if (clip_.state == ClipState::NoClip) {
        focusActiveCanvas();
        return;
    }
    windows_.pasteModeVisible = true;
    windows_.requestFocus(names::cmdOK);
}

void CanvasWork::cancelPasteMode() {
    windows_.pasteModeVisible = false;
    focusActiveCanvas();
}

void CanvasWork::preparePaste(bool templateBackground) {
    const Side s = canvases_.activeSide();
    const int w = clip_.width;
    const int h = clip_.height;
    // A paste prepared again over a floating one leaves nothing of that one behind.
    if (clip_.placed()) {
        const CanvasPoint was = clip_.pasteOrigin;
        clip_.state = ClipState::ClipHeld;
        painter().drawCells(s, was.x, was.y, was.x + w - 1, was.y + h - 1);
    }
    clip_.state = ClipState::PastePlaced;
    // The slot takes the side as it is before the paste; the stroke state stays as it is.
    saveUndo();

    const auto black = static_cast<std::uint8_t>(sheetcore::nearestPaletteIndex(live_, 0, 0, 0));
    const auto white =
        static_cast<std::uint8_t>(sheetcore::nearestPaletteIndex(live_, 255, 255, 255));
    const std::int16_t back = bar_.backIndex;
    buildPasteJobs(
        clip_.indices, w, h,
        [&](std::uint8_t v) {
            return v == back || (templateBackground && v == TemplateBackgroundIndex);
        },
        black, white, clip_.jobs);
    clip_.preparedShownWith = clip_.shownWith;
    clip_.mirrorShownWith = LiveTag;

    clip_.pasteOrigin = {0, 0};
    painter().drawPaste(s);
    windows_.pasteModeVisible = false;
    focusActiveCanvas();
}

} // namespace zelkin
