#include "editorstate.h"

#include "sheetcore/sheetfile.h"
#include "toolkit/paths.h"
#include "toolkit/reasons.h"

#include <algorithm>
#include <exception>

namespace zelkin {

using toolkit::MessageAnswer;
using toolkit::MessageButtons;
using toolkit::MessageIcon;

namespace {

constexpr const char* DialogFilter = "BMP FILES (*.BMP)|*.bmp|ALL FILES (*.*)|*.*";
constexpr const char* ProtectedText = "此のファイルは上書き出來ません！";
constexpr const char* ProtectedTitle = "上書禁止";
constexpr const char* ErrorTitle = "エラー";
constexpr const char* SaveChangesText = "シートの変更を保存しますか？";
constexpr const char* NewTitle = "新規作成";
constexpr const char* ExitTitle = "終了";

bool isProtectedName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](char ch) {
        return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    });
    return name == TemplateName;
}

// The reason in Japanese where the failure is one a user meets, and the file it concerns.
void showError(toolkit::Host& host, const std::string& what, const std::string& path,
               const std::exception& e) {
    host.message(toolkit::failureMessage(what, path, e), ErrorTitle, MessageIcon::Critical,
                 MessageButtons::Ok);
}

toolkit::FileDialogRequest sheetDialog(toolkit::FileDialogRequest::Kind kind, const char* title,
                                       const Document& document) {
    toolkit::FileDialogRequest request;
    request.kind = kind;
    request.title = title;
    request.defaultExtension = ".bmp";
    request.filter = DialogFilter;
    request.filterIndex = 1;
    request.initialFolder = document.currentFolder;
    request.initialName = document.currentFileName;
    request.fileMustExist = kind == toolkit::FileDialogRequest::Kind::Open;
    request.confirmOverwrite = kind == toolkit::FileDialogRequest::Kind::Save;
    return request;
}

// A sheet read in full beside the one being edited, so that a file that fails half-way leaves
// the editor as it was.
struct LoadedSheet {
    sheetcore::Sheet sheet;
    sheetcore::Palette palette{};
};

LoadedSheet loadSheet(toolkit::Host& host, const std::string& path,
                      const sheetcore::Sheet& current) {
    LoadedSheet loaded;
    // A file the picture loader refuses is refused with its reason, even where the sheet reader
    // would take it; what the view shows is drawn from the sheet all the same.
    host.loadPicture(path);
    // Pixels a small file does not reach keep what the sheet held.
    loaded.sheet = current;
    sheetcore::readSheetFile(path, loaded.sheet, loaded.palette);
    return loaded;
}

} // namespace

void EditorState::newSheet(toolkit::Host& host) {
    if (!settleUnsavedWork(host, false))
        return;
    if (host.message("ファイルを新規作成しますか？", NewTitle, MessageIcon::Question,
                     MessageButtons::OkCancel) == MessageAnswer::Cancel) {
        focusActiveCanvas();
        return;
    }
    const std::string path = document.appFolder + TemplateName;
    LoadedSheet loaded;
    try {
        loaded = loadSheet(host, path, model().sheet);
    } catch (const std::exception& e) {
        showError(host, std::string("テンプレートの ") + TemplateName + " を読み込めませんでした。",
                  path, e);
        focusActiveCanvas();
        return;
    }
    showReadSheet(loaded.sheet, loaded.palette, TemplateName);
    focusActiveCanvas();
}

void EditorState::openSheet(toolkit::Host& host) {
    if (!settleUnsavedWork(host, false))
        return;
    const std::optional<toolkit::FileChoice> choice = host.fileDialog(
        sheetDialog(toolkit::FileDialogRequest::Kind::Open, "読込ファイルの指定", document));
    if (!choice) {
        focusActiveCanvas();
        return;
    }
    loadSheetFile(host, choice->path, choice->title);
}

void EditorState::openGivenFile(toolkit::Host& host, const std::string& path) {
    const auto separator = path.find_last_of('/');
    loadSheetFile(host, path, separator == std::string::npos ? path : path.substr(separator + 1));
}

void EditorState::openDroppedFile(toolkit::Host& host, const std::string& path) {
    if (!settleUnsavedWork(host, false))
        return;
    openGivenFile(host, path);
}

void EditorState::loadSheetFile(toolkit::Host& host, const std::string& path,
                                const std::string& title) {
    LoadedSheet loaded;
    try {
        loaded = loadSheet(host, path, model().sheet);
    } catch (const std::exception& e) {
        showError(host, "ファイルを読み込めませんでした。", path, e);
        focusActiveCanvas();
        return;
    }
    document.currentFolder = toolkit::folderOf(path);
    showReadSheet(loaded.sheet, loaded.palette, title);
    focusActiveCanvas();
}

void EditorState::showReadSheet(const sheetcore::Sheet& sheet, const sheetcore::Palette& palette,
                                const std::string& fileName) {
    model().sheet = sheet;
    document.takePalette(palette, shownPalettes);
    document.drawSheetView();
    document.currentFileName = fileName;
    document.setCaption();
    document.sheetView.DrawMode = sheetcore::DrawModeXorPen;
    document.showSelectionOutline();
    bar.init(model().palette);
    // What the canvases hold may go into this sheet now; nothing is lost by leaving it yet.
    document.sheetModified = false;
    canvases.drawnOn = {};
}

void EditorState::overwriteSave(toolkit::Host& host) {
    if (isProtectedName(document.currentFileName)) {
        host.message(ProtectedText, ProtectedTitle, MessageIcon::Critical, MessageButtons::Ok);
        return;
    }
    if (host.message("ファイルを上書きしますか？", "上書保存", MessageIcon::Question,
                     MessageButtons::OkCancel) == MessageAnswer::Ok) {
        writeSheet(host, document.currentFolder + document.currentFileName);
    }
    focusActiveCanvas();
}

bool EditorState::writeSheet(toolkit::Host& host, const std::string& path) {
    try {
        const toolkit::BusyPointer busy(host);
        sheetcore::writeSheetFile(path, model().sheet, model().palette);
    } catch (const std::exception& e) {
        showError(host, "ファイルを保存できませんでした。", path, e);
        return false;
    }
    document.sheetModified = false;
    return true;
}

void EditorState::saveAs(toolkit::Host& host) {
    saveSheetAs(host);
}

bool EditorState::saveSheetAs(toolkit::Host& host) {
    const std::optional<toolkit::FileChoice> choice = host.fileDialog(
        sheetDialog(toolkit::FileDialogRequest::Kind::Save, "保存ファイルの指定", document));
    if (!choice) {
        focusActiveCanvas();
        return false;
    }
    if (isProtectedName(choice->title)) {
        host.message(ProtectedText, ProtectedTitle, MessageIcon::Critical, MessageButtons::Ok);
        return false;
    }
    document.currentFolder = toolkit::folderOf(choice->path);
    document.currentFileName = choice->title;
    document.setCaption();
    const bool written = writeSheet(host, choice->path);
    focusActiveCanvas();
    return written;
}

void EditorState::exitProgram(toolkit::Host& host) {
    if (!settleUnsavedWork(host, true))
        return;
    if (host.message("終了しますか？", ExitTitle, MessageIcon::Question,
                     MessageButtons::OkCancel) == MessageAnswer::Cancel) {
        focusActiveCanvas();
        return;
    }
    windows.ended = true;
    windows.mainVisible = false;
    windows.pickerVisible = false;
}

void EditorState::closeMainWindow(toolkit::Host& host) {
    // A close once the program has ended (the windows going) is not the user's.
    if (windows.ended)
        return;
    if (!settleUnsavedWork(host, true))
        return;
    windows.ended = true;
}

void noteCellRegistered(Canvases& canvases, Document& document, Side s) {
    canvases.noteSettled(s);
    document.sheetModified = true;
}

bool hasUnsavedWork(const Document& document, const Canvases& canvases, const ClipPaste& clip,
                    bool countCanvases) {
    if (document.sheetModified)
        return true;
    if (!countCanvases)
        return false;
    return clip.placed() || canvases.drawnOn[0] || canvases.drawnOn[1];
}

void EditorState::noteCanvasDrawn(Side s) {
    canvases.noteDrawn(s);
}

void EditorState::noteCellLoaded(Side s) {
    canvases.noteSettled(s);
}

void EditorState::noteCellRegistered(Side s) {
    zelkin::noteCellRegistered(canvases, document, s);
}

bool EditorState::hasUnsavedWork(bool countCanvases) const {
    return zelkin::hasUnsavedWork(document, canvases, clip, countCanvases);
}

bool EditorState::settleUnsavedWork(toolkit::Host& host, bool countCanvases) {
    if (!hasUnsavedWork(countCanvases))
        return true;
    // Titled with the program's name: the same question comes before several commands, each of
    // which may follow it with a box of its own.
    std::string title = document.captionBase;
    title.erase(title.find_last_not_of(' ') + 1);
    const MessageAnswer answer =
        host.message(SaveChangesText, title, MessageIcon::Question, MessageButtons::YesNoCancel);
    if (answer == MessageAnswer::No)
        return true;
    if (answer == MessageAnswer::Cancel) {
        focusActiveCanvas();
        return false;
    }
    // A sheet still named after the template cannot be written under that name.
    if (document.currentFileName.empty() || isProtectedName(document.currentFileName))
        return saveSheetAs(host);
    const bool written = writeSheet(host, document.currentFolder + document.currentFileName);
    if (!written)
        focusActiveCanvas();
    return written;
}

} // namespace zelkin
