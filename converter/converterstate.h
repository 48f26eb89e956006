#pragma once

// Everything morvand holds for its run, and one method per event of its windows. The windows
// forward their events here and then show what this state says; no widget code lives here, so
// the handlers run in tests against a scripted host.

#include "convertcore.h"
#include "sheetcore/image.h"
#include "sheetcore/sheet.h"
#include "sheetcore/surface.h"
#include "toolkit/focus.h"
#include "toolkit/host.h"
#include "toolkit/input.h"

#include <cstdint>
#include <string>

namespace morvand {

// The window on screen: the main window, the selection of a block of the picture, the display
// of the registered sheet, or the outline mode window of start-up.
enum class Window { None, Main, Selection, Display, Mode };

// Object names of the windows and their controls; the handlers ask for the focus by them.
namespace names {
inline constexpr const char* Form1 = "Form1";
inline constexpr const char* Form2 = "Form2";
inline constexpr const char* Form3 = "Form3";
inline constexpr const char* Form4 = "Form4";
inline constexpr const char* picMain = "picMain";
inline constexpr const char* cmdLoad = "cmdLoad";
inline constexpr const char* cmdSelect = "cmdSelect";
inline constexpr const char* cmdSave = "cmdSave";
inline constexpr const char* cmdExit = "cmdExit"; // one in every window
inline constexpr const char* picSelect = "picSelect";
inline constexpr const char* picSelectArea = "picSelectArea";
inline constexpr const char* imgDisplay = "imgDisplay";
inline constexpr const char* lblTitle = "lblTitle";
inline constexpr const char* txtExplain = "txtExplain";
inline constexpr const char* frmOption = "frmOption";
inline constexpr const char* optMode0 = "optMode0";
inline constexpr const char* optMode1 = "optMode1";
} // namespace names

inline constexpr const char* MainCaption = "ＲＰＧツクール→ＯＭＢＲＥＬＴ";
inline constexpr const char* DialogFilter = "BMP FILES (*.BMP)|*.bmp|ALL FILES (*.*)|*.*";

// The drawing areas of the picture boxes; the selection window shows 640 x 384 pixels of its
// picture box, which is as large as the picture.
inline constexpr int SelectWidth = 640;
inline constexpr int SelectHeight = 384;
inline constexpr int DisplayWidth = 640;
inline constexpr int DisplayHeight = 96;

class ConverterState {
  public:
    ConverterState();

    // Start-up up to the modal mode window: refuses a second instance, sets the folders and
    // leaves the mode window showing with cmdSelect and cmdSave disabled. False when the program
    // must end.
    bool startUp(toolkit::Host& host, bool alreadyRunning, const std::string& programFolder);
    // The same, with the dialogs starting in `startFolder` (see toolkit/startfolder.h) instead
    // of the program folder, which keeps the template.
    bool startUp(toolkit::Host& host, bool alreadyRunning, const std::string& programFolder,
                 const std::string& startFolder);
    // The rest of start-up, once the mode window has been left: loads the template into the
    // display window and into Palette and Sheet. False (after telling the user) when it cannot.
    bool finishStartUp(toolkit::Host& host);

    void chooseMode(int index);
    void confirmMode();
    void loadPicture(toolkit::Host& host);
    // A file dropped on the main or the selection window: loaded as Load loads the file its
    // dialog gives.
    void dropPicture(toolkit::Host& host, const std::string& path);
    // Load without the dialog: the picture named when the program was started, once the mode
    // is chosen. `path` is absolute; the outcome is the dialog's for the same file.
    void openGivenPicture(toolkit::Host& host, const std::string& path);
    // Load's work after the dialog, with the path and file name the dialog gave.
    void loadSourcePicture(toolkit::Host& host, const std::string& path, const std::string& title);
    void openSelection();
    void selectionMouseDown(toolkit::MouseButton button, toolkit::Modifiers modifiers, int x,
                            int y);
    void confirmBlock();
    void saveSheet(toolkit::Host& host);
    void closeDisplay();
    void exitProgram();

    // The block view read back as the colours Convert takes.
    convertcore::SourceBlock blockViewColours() const;

    std::string AppFolder;
    std::string lastFolder;
    std::string dialogFileName;
    std::string outputPath;
    std::int16_t blockColumn = 0;
    std::int16_t blockRow = 0;
    bool imageLoaded = false;
    bool blockChosen = false;
    std::int16_t OutlineMode = convertcore::ClearOutline;
    sheetcore::Palette Palette{};
    sheetcore::Sheet Sheet;

    // The size of the source image as loaded and where it came from. picSelect holds the
    // picture, from its top-left corner, and is at least as large; between the selection
    // window's events it shows the picture without the selection box.
    int sourceWidth = 0;
    int sourceHeight = 0;
    std::string sourcePath;
    sheetcore::Surface picSelect;
    sheetcore::Surface picMain;
    sheetcore::Surface imgDisplay;

    bool optMode0 = false; // optMode1 is selected whenever this is not

    Window visible = Window::None;
    bool cmdSelectEnabled = true;
    bool cmdSaveEnabled = true;
    // The control of the visible window that should have the keyboard focus; empty leaves it
    // to the window.
    toolkit::FocusRequest focus;
    bool ended = false;

  private:
    void drawSelectionBox();
    void showSelectionWindow();
};

} // namespace morvand
