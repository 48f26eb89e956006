#pragma once

// The file commands: New, Load (by dialog, named at start or dropped), Overwrite-save, Save-as
// and Exit, with the unsaved-work question before each that would lose work. They change the
// document, fill the palette bar from a sheet read, settle the canvases' drawn-on notes and
// close the windows; the figures, the clip and the undo slot they only read or leave alone.

#include "canvases.h"
#include "clippaste.h"
#include "document.h"
#include "palettebar.h"
#include "toolkit/host.h"
#include "windowsstate.h"

#include <string>

namespace zelkin {

class SheetFiles {
  public:
    SheetFiles(Document& document, ShownPalettes& shown, PaletteBarState& bar, Canvases& canvases,
               const ClipPaste& clip, WindowsState& windows)
        : document_(document), shown_(shown), bar_(bar), canvases_(canvases), clip_(clip),
          windows_(windows) {}

    void newSheet(toolkit::Host& host);
    void openSheet(toolkit::Host& host);
    // Load without the dialog: the file named when the program was started. `path` is
    // absolute; a file that cannot be read gets Load's message and changes nothing.
    void openGivenFile(toolkit::Host& host, const std::string& path);
    // A file dropped on the main window: opened as Load would open it, without the dialog.
    void openDroppedFile(toolkit::Host& host, const std::string& path);
    void overwriteSave(toolkit::Host& host);
    // Save-as; true only when a file was written.
    bool saveAs(toolkit::Host& host);
    void exitProgram(toolkit::Host& host);
    // The main window's close box; the window closes only when windows.ended is set afterwards.
    void closeMainWindow(toolkit::Host& host);

  private:
    // Load's work after the dialog, with the path and file name the dialog gave.
    void loadSheetFile(toolkit::Host& host, const std::string& path, const std::string& title);
    // What New and Load share once a sheet has been read in full: the sheet view shows it, the
    // sheet and palette are taken, the caption names it, the selected cell is outlined again
    // and the palette bar filled.
    void showReadSheet(const sheetcore::Sheet& sheet, const sheetcore::Palette& palette,
                       const std::string& fileName);
    // The sheet and palette written to `path` under the busy pointer; a failure is shown.
    bool writeSheet(toolkit::Host& host, const std::string& path);
    // Asks about unsaved work before a command that would lose it, and saves when told to.
    // False: the command does not go on (キャンセル, or a save that failed or was cancelled).
    bool settleUnsavedWork(toolkit::Host& host, bool countCanvases);
    void focusActiveCanvas() { zelkin::focusActiveCanvas(windows_, canvases_); }

    Document& document_;
    ShownPalettes& shown_;
    PaletteBarState& bar_;
    Canvases& canvases_;
    const ClipPaste& clip_;
    WindowsState& windows_;
};

} // namespace zelkin
