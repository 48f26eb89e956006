/*
 * Lets the user touch up the clipped picture pixel by pixel and gets it ready for pasting. The
 * clip is kept twice, as colours in picClip and as palette indices in ClipBuffer, and an edit
 * writes both. Opening the editor draws the enlarged view and picks the pen that later clicks draw
 * with. preparePaste() then derives the pictures and masks for the paste jobs from both copies and
 * places the result at the top left of the active canvas.
 */
#include "editorstate.h"
#include "pastejobs.h"

namespace zelkin {

using sheetcore::PackedColour;

namespace {

// The copy pen is set first so that the colour replaces what the swatch showed, whatever draw mode
// was left on it.
void fillBox(sheetcore::Surface& swatch, PackedColour colour) {
    swatch.DrawMode = sheetcore::DrawModeCopyPen;
    swatch.Line(0, 0, 16, 16, colour, sheetcore::LineShape::FilledBox);
}

} // namespace

PackedColour EditorState::entryColour(int index) const {
    return sheetcore::packColour(
        sheetcore::paletteColour(model().palette, static_cast<std::int16_t>(index)));
}

void EditorState::cmdClipClick() {
    // Without a clip there is nothing to show, so the keyboard focus just goes back to the canvas.
    if (clip.state == ClipState::NoClip) {
        focusActiveCanvas();
        return;
    }
    const int w = clip.ClipWidth;
    const int h = clip.ClipHeight;
    sheetcore::Surface& view = clip.clipView;
    view.Cls();
    // Each clip pixel becomes a 6 by 6 block starting at offset 1, so pixel column 2 covers x 13
    // to 18. The grid is drawn afterwards because the stretched picture would cover it.
    sheetcore::StretchBlt(view, 1, 1, 6 * w, 6 * h, clip.picClip, 0, 0, w, h, sheetcore::SRCCOPY);
    drawGrid(view, sheetcore::BlackColour);
    view.Refresh();
    for (std::size_t i = 0; i < clip.clipSwatches.size(); ++i) {
        const std::int16_t entry = bar.PaletteBar[i];
        fillBox(clip.clipSwatches[i], entryColour(entry));
        // Each label is set anew, which also clears old marks. If no slot holds the drawing
        // colour, none is marked and the pen keeps its earlier values.
        clip.clipLabelYellow[i] = entry == bar.ForeIndex;
        // Of several slots holding the drawing colour the last one becomes the pen.
        if (clip.clipLabelYellow[i]) {
            clip.ClipPenSlot = static_cast<std::int16_t>(i);
            clip.ClipPenIndex = entry;
            clip.ClipPenColour = entryColour(entry);
        }
    }
    // Modal: the main window waits until the editor is closed.
    windows.form5Visible = true;
}

void EditorState::clipPaletteClick(int slot) {
    if (slot < 0 || slot > 9)
        return;
    // The old mark is cleared before the new one is set, so a click on the slot already in use
    // leaves it marked.
    clip.clipLabelYellow[static_cast<std::size_t>(clip.ClipPenSlot)] = false;
    clip.clipLabelYellow[static_cast<std::size_t>(slot)] = true;
    clip.ClipPenSlot = static_cast<std::int16_t>(slot);
    clip.ClipPenIndex = bar.PaletteBar[static_cast<std::size_t>(slot)];
    clip.ClipPenColour = entryColour(clip.ClipPenIndex);
}

void EditorState::clipViewMouseDown(int button, int shift, int x, int y) {
    (void)button;
    (void)shift;
    // Truncation toward zero puts x = 0 into column 0 as well.
    const int cx = (x - 1) / 6;
    // The inverse of the enlargement: coordinates 13 to 18 give cell 2, and 19 gives cell 3.
    const int cy = (y - 1) / 6;
    if (cx < 0 || cx > 47 || cy < 0 || cy > 47)
        return;
    sheetcore::Surface& view = clip.clipView;
    view.DrawMode = sheetcore::DrawModeCopyPen;
    // For column 2 the box runs from 13 to 17, which leaves the last pixel line of the block, at
    // 18, as it was.
    view.Line(6 * cx + 1, 6 * cy + 1, 6 * cx + 5, 6 * cy + 5, clip.ClipPenColour,
              sheetcore::LineShape::FilledBox);
    // Picture and buffer must change together, since preparePaste() copies one and computes the
    // other jobs from the indices.
    clip.picClip.PSet(cx, cy, clip.ClipPenColour);
    clip.ClipBuffer.at(cx, cy) = static_cast<std::uint8_t>(clip.ClipPenIndex);
}

void EditorState::clipExitClick() {
    windows.form5Visible = false;
    focusActiveCanvas();
}

void EditorState::cmdCopyClick() {
    if (clip.state == ClipState::NoClip) {
        focusActiveCanvas();
        return;
    }
    windows.form3Visible = true;
    windows.requestFocus(names::cmdOK);
}

void EditorState::cmdCancelClick() {
    windows.form3Visible = false;
    focusActiveCanvas();
}

void EditorState::setPasteMode(PasteModeChoice mode) {
    clip.mode = mode;
}

void EditorState::preparePaste() {
    const Side s = activeSide();
    const int w = clip.ClipWidth;
    const int h = clip.ClipHeight;
    clip.state = ClipState::PastePlaced;
    // The drag repaints the canvas from this snapshot; the stroke state stays as it is.
    saveUndo();
    sheetcore::BitBlt(clip.picJob1, 0, 0, w, h, clip.picClip, 0, 0, sheetcore::SRCCOPY);

    // The palette need not hold pure black or white, so the closest entries stand in for them.
    const auto black =
        static_cast<std::uint8_t>(sheetcore::nearestPaletteIndex(model().palette, 0, 0, 0));
    const auto white =
        static_cast<std::uint8_t>(sheetcore::nearestPaletteIndex(model().palette, 255, 255, 255));
    const std::int16_t back = bar.BackIndex;
    // The template's own background index counts only while the sheet still bears its name.
    const bool templateName = document.CurrentFileName == "base.bmp";
    // The predicate says which indices count as background: the current background index, and 63
    // as well while the sheet is called base.bmp.
    buildPasteJobs(
        clip.ClipBuffer, w, h,
        [&](std::uint8_t v) { return v == back || (templateName && v == 63); }, black, white,
        clip.jobs);

    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            clip.picJob2.pixelRef(x, y) = entryColour(clip.jobs.job2.at(x, y));
    // Copied before the loop below blackens pixels of picJob3, so picJob2 stays whole.
    sheetcore::BitBlt(clip.picJob3, 0, 0, w, h, clip.picJob2, 0, 0, sheetcore::SRCCOPY);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            // A see-through pixel is black in the picture and white in its mask, others keep their
            // colour over a black mask. In the usual masked blit, AND with white keeps the canvas
            // and OR with black adds nothing to it.
            const bool through1 = clip.jobs.seeThrough1[gridIndex(x, y)];
            const bool through3 = clip.jobs.seeThrough3[gridIndex(x, y)];
            if (through1)
                clip.picJob1.pixelRef(x, y) = sheetcore::BlackColour;
            clip.picMsk1.pixelRef(x, y) =
                through1 ? sheetcore::WhiteColour : sheetcore::BlackColour;
            if (through3)
                clip.picJob3.pixelRef(x, y) = sheetcore::BlackColour;
            clip.picMsk3.pixelRef(x, y) =
                through3 ? sheetcore::WhiteColour : sheetcore::BlackColour;
        }
    }

    // The scratch pictures are never seen; one refresh each is enough.
    for (sheetcore::Surface* picture :
         {&clip.picJob1, &clip.picJob2, &clip.picJob3, &clip.picMsk1, &clip.picMsk3})
        picture->Refresh();

    // The origin is reset before drawing, so a new paste does not start where the last one was
    // dragged. The outline comes after the picture, which would otherwise cover it.
    clip.PasteOrigin = {0, 0};
    drawPaste(s);
    outlinePaste(s);
    windows.form3Visible = false;
    side(s).canvas.Refresh();
    focusActiveCanvas();
}

} // namespace zelkin
