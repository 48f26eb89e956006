/*
 * Holds the state behind a window that copies the bitmap out of a DTX file and shows it, with
 * dialogs, messages and picture loading left to the host. The work goes in steps, and each one
 * unlocks the next: choosing two different files enables the conversion, a finished conversion
 * enables the display, and showing the picture leads back to choosing. LoadFile and SaveFile carry
 * the choice from one step to the next. startUp comes first, as it sets the folders and the name
 * the dialogs begin with.
 */
#include "extractorstate.h"

#include "extractcore.h"
#include "sheetcore/error.h"
#include "toolkit/paths.h"
#include "toolkit/reasons.h"
#include "toolkit/texts.h"

#include <optional>

namespace quistle {

using toolkit::MessageButtons;
using toolkit::MessageIcon;

namespace {

// Both files are chosen in an open dialog, as nothing is written before 変換; each offers its
// own kind of file first.
toolkit::FileDialogRequest openDialog(const char* title, const char* extension, const char* filter,
                                      const std::string& folder, const std::string& name,
                                      bool mustExist) {
    // fileMustExist is what lets an open dialog serve for the destination too: it is false there,
    // so a name that does not exist yet is accepted.
    return {.kind = toolkit::FileDialogRequest::Kind::Open,
            .title = title,
            .defaultExtension = extension,
            .filter = filter,
            .filterIndex = 1,
            .initialFolder = folder,
            .initialName = name,
            .fileMustExist = mustExist};
}

} // namespace

ExtractorState::ExtractorState() : picDisplay(DisplayWidth, DisplayHeight, sheetcore::GreyColour) {}

bool ExtractorState::startUp(toolkit::Host& host, bool alreadyRunning,
                             const std::string& programFolder) {
    return startUp(host, alreadyRunning, programFolder, programFolder);
}

// When the program already runs, this tells the user and returns false before it has set anything.
bool ExtractorState::startUp(toolkit::Host& host, bool alreadyRunning,
                             const std::string& programFolder, const std::string& startFolder) {
    if (alreadyRunning) {
        toolkit::tellAlreadyRunning(host);
        return false;
    }
    SystemDrive = toolkit::withTrailingSeparator(programFolder);
    cmdConvertEnabled = false;
    cmdDisplayEnabled = false;
    // A pattern only until the first source is chosen; from then on T holds that file's title and
    // is offered again in the next dialog.
    T = "*.dtx";
    U = toolkit::withTrailingSeparator(startFolder);
    // The source and destination folders start out equal but are kept apart, so each dialog
    // reopens where its own last file was.
    V = U;
    return true;
}

void ExtractorState::chooseFiles(toolkit::Host& host) {
    selectFrom(host, std::nullopt);
}

// Only the source is given by the drop; the destination is still asked for. The title is what
// follows the last slash, "b.dtx" for "/a/b.dtx". Without a slash npos + 1 wraps to 0 and the
// whole path is the title.
void ExtractorState::dropSource(toolkit::Host& host, const std::string& path) {
    selectFrom(host, toolkit::FileChoice{path, path.substr(path.find_last_of('/') + 1)});
}

// Takes back everything the last choice unlocked before it asks for anything, so each early return
// leaves both buttons disabled.
void ExtractorState::selectFrom(toolkit::Host& host,
                                const std::optional<toolkit::FileChoice>& given) {
    focus.request(names::cmdSelect);
    cmdConvertEnabled = false;
    cmdDisplayEnabled = false;
    picDisplay.Cls();
    txtLoad.clear();
    txtSave.clear();

    // Whatever was assigned before a failure keeps its new value; only the boxes are emptied.
    auto failed = [this] {
        txtLoad.clear();
        txtSave.clear();
    };

    const std::optional<toolkit::FileChoice> sourceChoice =
        given ? given
              : host.fileDialog(openDialog(SourceDialogTitle, ".dtx", SourceFilter, U, T, true));
    if (!sourceChoice)
        return failed();
    LoadFile = sourceChoice->path;
    txtLoad = LoadFile;
    U = toolkit::folderOf(LoadFile);
    // Also the base of the proposed destination: "a.dtx" offers "a.bmp".
    T = sourceChoice->title;

    // A new file is the usual choice of destination.
    const std::optional<toolkit::FileChoice> destinationChoice = host.fileDialog(openDialog(
        DestinationDialogTitle, ".bmp", DestinationFilter, V, extractcore::proposedName(T), false));
    if (!destinationChoice)
        return failed();
    SaveFile = destinationChoice->path;
    txtSave = SaveFile;
    V = toolkit::folderOf(SaveFile);

    // Said now, while the user still has both names in mind; the copy checks again.
    if (extractcore::isSameFile(LoadFile, SaveFile)) {
        host.message("変換先に変換元ファイルそのものが指定されました。\n"
                     "変換元ファイルを壊さないよう、別のファイルを指定して下さい。",
                     "警告", MessageIcon::Critical, MessageButtons::Ok);
        return failed();
    }

    // Reached only with both names chosen and the two files different.
    cmdConvertEnabled = true;
    focus.request(names::cmdConvert);
}

void ExtractorState::extractPicture(toolkit::Host& host) {
    focus.request(names::cmdConvert);
    try {
        // SameFileError derives from sheetcore::Error, so its handler has to stand first or the
        // general one would take it. The copy replaces the destination only when complete, which
        // is what lets the second message say that the old file is unchanged.
        extractcore::copyBehindHeader(LoadFile, SaveFile);
    } catch (const extractcore::SameFileError&) {
        host.message("変換先が変換元ファイルそのものなので、変換しませんでした。\n"
                     "何も書き込んで居ません。\n\n" +
                         SaveFile,
                     "警告", MessageIcon::Critical, MessageButtons::Ok);
        return;
    } catch (const sheetcore::Error& e) {
        host.message("ファイルを変換できませんでした。\n"
                     "変換先ファイルは変換前のままです。\n\n"
                     "変換元ファイル：" +
                         LoadFile + "\n変換先ファイル：" + SaveFile + "\n\n" +
                         toolkit::japaneseReason(e),
                     "エラー", MessageIcon::Critical, MessageButtons::Ok);
        // Both failures leave before the flags change, so the conversion stays enabled and can be
        // tried again with the same files.
        return;
    }
    cmdConvertEnabled = false;
    cmdDisplayEnabled = true;
    focus.request(names::cmdDisplay);
}

void ExtractorState::showPicture(toolkit::Host& host) {
    focus.request(names::cmdDisplay);
    try {
        picDisplay.setPicture(host.loadPicture(SaveFile));
    } catch (const std::exception& e) {
        // Running out of memory is said as the other programs say it, with the file.
        // Showing again would fail the same way, so the display is spent either way.
        picDisplay.Cls();
        host.message(toolkit::failureMessage("変換先ファイルを画像として表示できませんでした。",
                                             SaveFile, e),
                     "エラー", MessageIcon::Critical, MessageButtons::Ok);
    }
    // Passed after success and failure alike; only another conversion enables the display again.
    cmdDisplayEnabled = false;
    focus.request(names::cmdSelect);
}

// Sets a flag and stops nothing by itself.
void ExtractorState::finish() {
    ended = true;
}

} // namespace quistle
