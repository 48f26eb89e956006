/*
 * Takes the editor from program start to its first visible state. Start-up stops early for a
 * second instance or an unreadable template; otherwise the template supplies both the picture and
 * the model, and the two canvases are then cleared, gridded and given their active and inactive
 * roles. The order matters: the folder is needed for the template path, the clearing must precede
 * the grids, and the enabled flags must be set before the focus is chosen.
 */
#include "editorstate.h"

#include "sheetcore/error.h"
#include "sheetcore/sheetfile.h"
#include "toolkit/paths.h"
#include "toolkit/texts.h"

namespace zelkin {

using sheetcore::LineShape;
using sheetcore::TransparentColour;

namespace {

constexpr std::uint8_t UntouchedIndex = 31;

std::array<sheetcore::Surface, 10> makeSwatches() {
    return {sheetcore::Surface{13, 13}, sheetcore::Surface{13, 13}, sheetcore::Surface{13, 13},
            sheetcore::Surface{13, 13}, sheetcore::Surface{13, 13}, sheetcore::Surface{13, 13},
            sheetcore::Surface{13, 13}, sheetcore::Surface{13, 13}, sheetcore::Surface{13, 13},
            sheetcore::Surface{13, 13}};
}

} // namespace

EditorState::EditorState() : picPalette(makeSwatches()) {}

void EditorState::setCaption() {
    caption = CaptionBase + "FILE : " + CurrentFileName;
}

void EditorState::focusActiveCanvas() {
    focus = picEdit.Enabled ? "picEdit" : "picSubs";
}

void EditorState::drawGrid(sheetcore::Surface& canvas, sheetcore::PackedColour colour) {
    canvas.DrawStyle = sheetcore::DrawStyleSolid;
    canvas.DrawMode = sheetcore::DrawModeCopyPen;
    // 49 lines enclose 48 blocks, the last line at 6 * 48 = 288. The end coordinate 289 is one
    // past the last canvas pixel.
    for (int i = 0; i <= 48; ++i) {
        canvas.Line(0, 6 * i, 289, 6 * i, colour);
        canvas.Line(6 * i, 0, 6 * i, 289, colour);
    }
}

bool EditorState::startUp(toolkit::Host& host, bool alreadyRunning,
                          const std::string& programFolder) {
    if (alreadyRunning) {
        toolkit::tellAlreadyRunning(host);
        return false;
    }

    // The template name is appended to this folder directly, so the separator must already be
    // there.
    AppFolder = toolkit::withTrailingSeparator(programFolder);
    CurrentFolder = AppFolder;
    CaptionBase = CaptionBaseText;
    caption = CaptionBase;

    // The windows themselves are created, sized and centred by the window layer before this.

    model.selectedCell = {0, 0};
    currentTool = PencilTool;

    const std::string templatePath = AppFolder + toolkit::TemplateName;
    try {
        // The same file is read twice, once as pixels to show and once as indices and palette, so
        // view and model agree. A sheetcore::Error from either read ends start-up before the
        // caption or the visible flag is set.
        picMain.setPicture(host.loadPicture(templatePath));
        sheetcore::readSheetFile(templatePath, model.sheet, model.palette);
    } catch (const sheetcore::Error& e) {
        host.message(std::string("テンプレートの ") + toolkit::TemplateName +
                         " を読み込めませんでした。プログラムを終了します。\n\n" + e.what(),
                     "エラー", toolkit::MessageIcon::Critical, toolkit::MessageButtons::Ok);
        return false;
    }

    CurrentFileName = toolkit::TemplateName;
    setCaption();

    // The selection outline is drawn and removed by drawing the same box in xor mode.
    picMain.DrawMode = sheetcore::DrawModeXorPen;
    // The box surrounds cell (0, 0), matching selectedCell. It has to follow setPicture, since xor
    // combines it with the sheet's pixels.
    picMain.Line(0, 0, 47, 47, sheetcore::WhiteColour, LineShape::Box);

    picReal.Line(0, 0, 47, 47, TransparentColour, LineShape::FilledBox);
    picAuxs.Line(0, 0, 47, 47, TransparentColour, LineShape::FilledBox);
    // These fills cover the whole canvas, 0 to 288, and would wipe out grids drawn earlier.
    picEdit.Line(0, 0, 288, 288, TransparentColour, LineShape::FilledBox);
    picSubs.Line(0, 0, 288, 288, TransparentColour, LineShape::FilledBox);

    model.editBuffer.fill(UntouchedIndex);
    model.subBuffer.fill(UntouchedIndex);

    // A black grid marks the active canvas, a white one the inactive.
    drawGrid(picEdit, sheetcore::BlackColour);
    drawGrid(picSubs, sheetcore::WhiteColour);

    picEdit.Enabled = true;
    picSubs.Enabled = false;

    visible.form1 = true;

    // The palette bar is filled from the palette at this point once it exists (initPaletteBar).

    focusActiveCanvas();
    return true;
}

} // namespace zelkin
