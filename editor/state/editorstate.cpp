#include "editorstate.h"

#include "sheetcore/error.h"
#include "sheetcore/sheetfile.h"
#include "toolkit/paths.h"
#include "toolkit/reasons.h"
#include "toolkit/template.h"

namespace zelkin {

namespace {

std::array<sheetcore::Surface, 10> makeSwatches() {
    return {sheetcore::Surface{13, 13}, sheetcore::Surface{13, 13}, sheetcore::Surface{13, 13},
            sheetcore::Surface{13, 13}, sheetcore::Surface{13, 13}, sheetcore::Surface{13, 13},
            sheetcore::Surface{13, 13}, sheetcore::Surface{13, 13}, sheetcore::Surface{13, 13},
            sheetcore::Surface{13, 13}};
}

} // namespace

Document::Document(ShownPalettes& palettes) {
    // A cell of the view shows the live palette until its canvas is registered into it.
    for (int k = 0; k < sheetcore::CellColumns * sheetcore::CellRows; ++k)
        viewShownWith.emplace_back(palettes, LiveTag);
}

ClipPaste::ClipPaste(ShownPalettes& palettes)
    : shownWith(palettes), preparedShownWith(palettes), mirrorShownWith(palettes, LiveTag),
      clipSwatches(makeSwatches()), penShownWith(palettes, LiveTag) {}

EditorState::EditorState()
    : document(shownPalettes), canvases{.sides = {{
                                            {.buffer = &document.model.editBuffer,
                                             .shownWith = HeldTagGrid(shownPalettes),
                                             .fromSheet = SheetToEdit,
                                             .toSheet = EditToSheet,
                                             .toUndo = EditToUndo,
                                             .fromUndo = UndoToEdit,
                                             .canvasName = names::picEdit,
                                             .previewName = names::picReal,
                                             .markerName = names::imgPencilE},
                                            {.buffer = &document.model.subBuffer,
                                             .shownWith = HeldTagGrid(shownPalettes),
                                             .fromSheet = SheetToSub,
                                             .toSheet = SubToSheet,
                                             .toUndo = SubToUndo,
                                             .fromUndo = UndoToSub,
                                             .canvasName = names::picSubs,
                                             .previewName = names::picAuxs,
                                             .markerName = names::imgPencilS},
                                        }}},
      bar{.swatches = makeSwatches()},
      clip(shownPalettes), undo{.shownWith = HeldTagGrid(shownPalettes)} {}

void EditorState::setCaption() {
    document.caption = document.captionBase + "FILE : " + document.currentFileName;
}

void EditorState::focusActiveCanvas() {
    windows.requestFocus(side(activeSide()).canvasName);
}

bool EditorState::startUp(toolkit::Host& host, bool alreadyRunning,
                          const std::string& programFolder) {
    return startUp(host, alreadyRunning, programFolder, programFolder);
}

bool EditorState::startUp(toolkit::Host& host, bool alreadyRunning,
                          const std::string& programFolder, const std::string& startFolder) {
    if (alreadyRunning) {
        toolkit::tellAlreadyRunning(host);
        return false;
    }

    document.appFolder = toolkit::withTrailingSeparator(programFolder);
    document.currentFolder = toolkit::withTrailingSeparator(startFolder);
    document.captionBase = CaptionBaseText;
    document.caption = document.captionBase;

    // The windows themselves are created, sized and centred by the window layer before this.

    model().selectedCell = {0, 0};
    canvases.currentTool = CanvasTool::PencilTool;

    const std::string templatePath = document.appFolder + TemplateName;
    try {
        toolkit::readTemplate(host, templatePath, model().sheet, model().palette);
        drawSheetView();
    } catch (const std::exception& e) {
        host.message(
            toolkit::failureMessage(std::string("テンプレートの ") + TemplateName +
                                        " を読み込めませんでした。プログラムを終了します。",
                                    templatePath, e),
            "エラー", toolkit::MessageIcon::Critical, toolkit::MessageButtons::Ok);
        return false;
    }

    document.currentFileName = TemplateName;
    setCaption();

    // The selection outline is drawn and removed by drawing the same box in xor mode.
    document.sheetView.DrawMode = sheetcore::DrawModeXorPen;
    showSelectionOutline();

    // A black grid marks the active canvas, a white one the inactive.
    side(Side::Edit).canvas.Enabled = true;
    side(Side::Sub).canvas.Enabled = false;
    for (Side s : BothSides) {
        side(s).buffer->fill(UntouchedIndex);
        side(s).shownWith.fill(UntouchedTag);
        drawSide(s);
    }

    windows.mainVisible = true;

    initPaletteBar();

    focusActiveCanvas();
    return true;
}

} // namespace zelkin
