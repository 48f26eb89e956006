/*
 * Creates, loads and saves sheets and ends the program, asking about unsaved work before anything
 * that would lose it. Reading goes into a separate sheet and palette first; only a complete read
 * reaches the document, the view and the palette bar. Writing goes through one routine that
 * reports its own failure and clears the modified flag on success. Commands that leave the sheet
 * first pass the question about unsaved work, which may itself save and which stops the command on
 * a cancel or a failed save.
 */
#include "sheetfiles.h"

#include "names.h"

#include "sheetcore/sheetfile.h"
#include "toolkit/paths.h"
#include "toolkit/reasons.h"
#include "toolkit/texts.h"

#include <algorithm>
#include <exception>

namespace zelkin {

using toolkit::MessageAnswer;
using toolkit::MessageButtons;
using toolkit::MessageIcon;
using toolkit::TemplateName;

namespace {

constexpr const char* DialogFilter = "BMP FILES (*.BMP)|*.bmp|ALL FILES (*.*)|*.*";
constexpr const char* ProtectedText = "此のファイルは上書き出來ません！";
constexpr const char* ProtectedTitle = "上書禁止";
constexpr const char* ErrorTitle = "エラー";
constexpr const char* SaveChangesText = "シートの変更を保存しますか？";
constexpr const char* NewTitle = "新規作成";
constexpr const char* ExitTitle = "終了";

// Only A to Z are folded, so the bytes of Japanese names pass unchanged. The template's name is
// compared as it stands, so it has to be in lower case for the match to ignore case.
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
    request.initialName = document.fileName();
    // Opening demands a file that exists, saving asks before replacing one; the two kinds share
    // everything else.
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

// Throws when either reader refuses the file. The current sheet is only copied from, so callers
// can report the failure and go on with what they had.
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

void SheetFiles::newSheet(toolkit::Host& host) {
    // The canvases are left out of the question, since their drawings stay where they are when
    // another sheet comes in.
    if (!settleUnsavedWork(host, false))
        return;
    if (host.message("ファイルを新規作成しますか？", NewTitle, MessageIcon::Question,
                     MessageButtons::OkCancel) == MessageAnswer::Cancel) {
        focusActiveCanvas();
        return;
    }
    const std::string path = document_.appFolder + TemplateName;
    LoadedSheet loaded;
    try {
        loaded = loadSheet(host, path, document_.model.sheet);
    } catch (const std::exception& e) {
        showError(host, std::string("テンプレートの ") + TemplateName + " を読み込めませんでした。",
                  path, e);
        focusActiveCanvas();
        return;
    }
    showReadSheet(loaded.sheet, loaded.palette, TemplateName);
    focusActiveCanvas();
}

void SheetFiles::openSheet(toolkit::Host& host) {
    if (!settleUnsavedWork(host, false))
        return;
    const std::optional<toolkit::FileChoice> choice = host.fileDialog(
        sheetDialog(toolkit::FileDialogRequest::Kind::Open, "読込ファイルの指定", document_));
    if (!choice) {
        focusActiveCanvas();
        return;
    }
    loadSheetFile(host, choice->path, choice->title);
}

// Asks nothing about unsaved work; the dropped-file route does that before coming here. The title
// is what follows the last slash, so "a/b.bmp" gives "b.bmp", and a path without a slash is its
// own title.
void SheetFiles::openGivenFile(toolkit::Host& host, const std::string& path) {
    const auto separator = path.find_last_of('/');
    loadSheetFile(host, path, separator == std::string::npos ? path : path.substr(separator + 1));
}

void SheetFiles::openDroppedFile(toolkit::Host& host, const std::string& path) {
    if (!settleUnsavedWork(host, false))
        return;
    openGivenFile(host, path);
}

void SheetFiles::loadSheetFile(toolkit::Host& host, const std::string& path,
                               const std::string& title) {
    LoadedSheet loaded;
    try {
        loaded = loadSheet(host, path, document_.model.sheet);
    } catch (const std::exception& e) {
        showError(host, "ファイルを読み込めませんでした。", path, e);
        focusActiveCanvas();
        return;
    }
    // Taken only after a full read, so a failed load leaves the folder that the dialogs and the
    // overwrite use.
    document_.currentFolder = toolkit::folderOf(path);
    showReadSheet(loaded.sheet, loaded.palette, title);
    focusActiveCanvas();
}

// The order matters: the palette is taken before the view is drawn from it, and the bar is set up
// last from the new palette. Drawing the view also marks the outline as off, which is why showing
// it afterwards really draws the box.
void SheetFiles::showReadSheet(const sheetcore::Sheet& sheet, const sheetcore::Palette& palette,
                               const std::string& fileName) {
    document_.model.sheet = sheet;
    document_.takePalette(palette, shown_);
    document_.drawSheetView();
    document_.nameFile(fileName);
    document_.sheetView.DrawMode = sheetcore::DrawModeXorPen;
    document_.showSelectionOutline();
    bar_.init(document_.model.palette);
    // What the canvases hold may go into this sheet now; nothing is lost by leaving it yet.
    document_.sheetModified = false;
    canvases_.drawnOn = {};
}

void SheetFiles::overwriteSave(toolkit::Host& host) {
    if (isProtectedName(document_.fileName())) {
        host.message(ProtectedText, ProtectedTitle, MessageIcon::Critical, MessageButtons::Ok);
        return;
    }
    if (host.message("ファイルを上書きしますか？", "上書保存", MessageIcon::Question,
                     MessageButtons::OkCancel) == MessageAnswer::Ok) {
        writeSheet(host, document_.currentFolder + document_.fileName());
    }
    focusActiveCanvas();
}

// Tells the user about a failure itself, so callers only need the result. After a failure the
// sheet still counts as modified, and leaving it will ask again.
bool SheetFiles::writeSheet(toolkit::Host& host, const std::string& path) {
    try {
        // Lives only inside the try block, so it is destroyed before the handler shows its error
        // box.
        const toolkit::BusyPointer busy(host);
        sheetcore::writeSheetFile(path, document_.model.sheet, document_.model.palette);
    } catch (const std::exception& e) {
        showError(host, "ファイルを保存できませんでした。", path, e);
        return false;
    }
    document_.sheetModified = false;
    return true;
}

bool SheetFiles::saveAs(toolkit::Host& host) {
    const std::optional<toolkit::FileChoice> choice = host.fileDialog(
        sheetDialog(toolkit::FileDialogRequest::Kind::Save, "保存ファイルの指定", document_));
    if (!choice) {
        focusActiveCanvas();
        return false;
    }
    // Checked before the folder and name are taken, so a refused name leaves the document as it
    // was. The false result also stops a command that was waiting for this save.
    if (isProtectedName(choice->title)) {
        host.message(ProtectedText, ProtectedTitle, MessageIcon::Critical, MessageButtons::Ok);
        return false;
    }
    document_.currentFolder = toolkit::folderOf(choice->path);
    document_.nameFile(choice->title);
    const bool written = writeSheet(host, choice->path);
    focusActiveCanvas();
    return written;
}

void SheetFiles::exitProgram(toolkit::Host& host) {
    if (!settleUnsavedWork(host, true))
        return;
    if (host.message("終了しますか？", ExitTitle, MessageIcon::Question,
                     MessageButtons::OkCancel) == MessageAnswer::Cancel) {
        focusActiveCanvas();
        return;
    }
    // Set so that a close event arriving while the windows go returns at once instead of asking
    // again.
    windows_.ended = true;
    windows_.mainVisible = false;
    windows_.pickerVisible = false;
}

void SheetFiles::closeMainWindow(toolkit::Host& host) {
    // A close once the program has ended (the windows going) is not the user's.
    if (windows_.ended)
        return;
    if (!settleUnsavedWork(host, true))
        return;
    // Closing the window asks only about unsaved work; the extra question whether to quit belongs
    // to the exit command.
    windows_.ended = true;
}

// Registering moves the work from canvas to sheet: the side is settled, and from now on it is the
// sheet that needs saving.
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

// True means the calling command may go on: nothing was unsaved, the user declined to save, or the
// save succeeded. A cancel, a save dialog left without a choice, or a failed write gives false.
bool SheetFiles::settleUnsavedWork(toolkit::Host& host, bool countCanvases) {
    if (!hasUnsavedWork(document_, canvases_, clip_, countCanvases))
        return true;
    // Titled with the program's name: the same question comes before several commands, each of
    // which may follow it with a box of its own.
    std::string title = CaptionBaseText;
    // Cuts the trailing padding of the caption text: the position of the last byte that is not a
    // space, plus one, is where the erasing starts.
    title.erase(title.find_last_not_of(' ') + 1);
    const MessageAnswer answer =
        host.message(SaveChangesText, title, MessageIcon::Question, MessageButtons::YesNoCancel);
    // Nothing is marked as saved here, so if the user then backs out of the command, the next one
    // asks again.
    if (answer == MessageAnswer::No)
        return true;
    if (answer == MessageAnswer::Cancel) {
        focusActiveCanvas();
        return false;
    }
    // A sheet still named after the template cannot be written under that name.
    if (document_.fileName().empty() || isProtectedName(document_.fileName()))
        return saveAs(host);
    const bool written = writeSheet(host, document_.currentFolder + document_.fileName());
    if (!written)
        focusActiveCanvas();
    return written;
}

} // namespace zelkin
