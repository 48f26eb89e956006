#include "editorstate.h"
#include "pastejobs.h"

namespace zelkin {

using sheetcore::PackedColour;

void EditorState::openClipEditor() {
    if (clip.state == ClipState::NoClip) {
        focusActiveCanvas();
        return;
    }
    const int w = clip.width;
    const int h = clip.height;
    sheetcore::Surface& view = clip.clipView;
    view.Cls();
    using G = CanvasGeometry;
    sheetcore::StretchBlt(view, G::blockLeft(0), G::blockLeft(0), G::span(w), G::span(h),
                          clip.picture, 0, 0, w, h, sheetcore::SRCCOPY);
    drawGrid(view, sheetcore::BlackColour);
    view.Refresh();
    for (std::size_t i = 0; i < clip.clipSwatches.size(); ++i) {
        const std::int16_t entry = bar.slotIndex[i];
        fillSwatch(clip.clipSwatches[i], entryColour(entry));
        clip.clipLabelYellow[i] = entry == bar.foreIndex;
        // Of several slots holding the drawing colour the last one becomes the pen.
        if (clip.clipLabelYellow[i]) {
            clip.penSlot = static_cast<std::int16_t>(i);
            clip.penIndex = entry;
            clip.penColour = entryColour(entry);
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
    clip.penColour = entryColour(clip.penIndex);
}

void EditorState::clipViewMouseDown(MouseButton /*button*/, Modifiers /*modifiers*/, int x, int y) {
    // Truncation toward zero puts x = 0 into column 0 as well; unlike a canvas, a press on a
    // grid line paints the block it rounds into.
    using G = CanvasGeometry;
    const PixelCell at = G::cellAt(x, y);
    if (!G::inside(at.column, at.row))
        return;
    const int cx = at.column;
    const int cy = at.row;
    sheetcore::Surface& view = clip.clipView;
    view.DrawMode = sheetcore::DrawModeCopyPen;
    view.Line(G::blockLeft(cx), G::blockLeft(cy), G::blockRight(cx), G::blockRight(cy),
              clip.penColour, sheetcore::LineShape::FilledBox);
    clip.picture.PSet(cx, cy, clip.penColour);
    clip.indices.at(cx, cy) = static_cast<std::uint8_t>(clip.penIndex);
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
    clip.state = ClipState::PastePlaced;
    // The drag repaints the canvas from this snapshot; the stroke state stays as it is.
    saveUndo();
    sheetcore::BitBlt(clip.maskedClip, 0, 0, w, h, clip.picture, 0, 0, sheetcore::SRCCOPY);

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

    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            clip.mirroredClip.pixelRef(x, y) = entryColour(clip.jobs.job2.at(x, y));
    sheetcore::BitBlt(clip.maskedMirror, 0, 0, w, h, clip.mirroredClip, 0, 0, sheetcore::SRCCOPY);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            const bool through1 = clip.jobs.seeThrough1[gridIndex(x, y)];
            const bool through3 = clip.jobs.seeThrough3[gridIndex(x, y)];
            if (through1)
                clip.maskedClip.pixelRef(x, y) = sheetcore::BlackColour;
            clip.clipMask.pixelRef(x, y) =
                through1 ? sheetcore::WhiteColour : sheetcore::BlackColour;
            if (through3)
                clip.maskedMirror.pixelRef(x, y) = sheetcore::BlackColour;
            clip.mirrorMask.pixelRef(x, y) =
                through3 ? sheetcore::WhiteColour : sheetcore::BlackColour;
        }
    }

    // The scratch pictures are never seen; one refresh each is enough.
    for (sheetcore::Surface* picture : {&clip.maskedClip, &clip.mirroredClip, &clip.maskedMirror,
                                        &clip.clipMask, &clip.mirrorMask})
        picture->Refresh();

    clip.pasteOrigin = {0, 0};
    drawPaste(s);
    outlinePaste(s);
    windows.pasteModeVisible = false;
    side(s).canvas.Refresh();
    focusActiveCanvas();
}

} // namespace zelkin
