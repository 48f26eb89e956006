#include "editorstate.h"

#include "sheetcore/error.h"
#include "sheetcore/sheetfile.h"
#include "toolkit/paths.h"
#include "toolkit/reasons.h"
#include "toolkit/template.h"

namespace zelkin {

EditorState::EditorState()
    : document(shownPalettes), canvases(shownPalettes, document.model), clip(shownPalettes),
      undo(shownPalettes, document.model.undoBuffer) {}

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

    // The windows themselves are created, sized and centred by the window layer before this.

    model().selectedCell = {0, 0};
    canvases.currentTool = CanvasTool::PencilTool;

    const std::string templatePath = document.appFolder + TemplateName;
    try {
        toolkit::readTemplate(host, templatePath, model().sheet, model().palette);
        document.drawSheetView();
    } catch (const std::exception& e) {
        host.message(
            toolkit::failureMessage(std::string("テンプレートの ") + TemplateName +
                                        " を読み込めませんでした。プログラムを終了します。",
                                    templatePath, e),
            "エラー", toolkit::MessageIcon::Critical, toolkit::MessageButtons::Ok);
        return false;
    }

    document.nameFile(TemplateName);

    // The selection outline is drawn and removed by drawing the same box in xor mode.
    document.sheetView.DrawMode = sheetcore::DrawModeXorPen;
    document.showSelectionOutline();

    // A black grid marks the active canvas, a white one the inactive.
    canvases.activate(Side::Edit);
    for (Side s : BothSides) {
        side(s).buffer->fill(UntouchedIndex);
        side(s).shownWith.fill(UntouchedTag);
        painter().drawSide(s);
    }

    windows.mainVisible = true;

    bar.init(model().palette);

    focusActiveCanvas();
    return true;
}

void EditorState::preparePaste() {
    // The template's own background index counts only while the sheet still bears its name.
    work_.preparePaste(document.fileName() == TemplateName);
}

void EditorState::sheetViewKeyDown(toolkit::Host& host, int keyCode, Modifiers /*modifiers*/) {
    if (sheetViewArrowKey(document, keyCode))
        return;
    if (keyCode == toolkit::keys::Return || keyCode == toolkit::keys::Space)
        loadCell(host); // as imgEdit: the cell onto the active canvas, which takes the focus
}

} // namespace zelkin
