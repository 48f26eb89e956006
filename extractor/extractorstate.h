#pragma once

// Everything quistle knows for the whole run, and one method per event of its window. The
// window shows this state after every event and keeps none of its own.

#include "sheetcore/colour.h"
#include "sheetcore/surface.h"
#include "toolkit/focus.h"
#include "toolkit/host.h"

#include <optional>
#include <string>

namespace quistle {

// Object names of the window and its controls; the handlers ask for the focus by them.
namespace names {
inline constexpr const char* frmMain = "frmMain";
inline constexpr const char* cmdSelect = "cmdSelect";
inline constexpr const char* cmdConvert = "cmdConvert";
inline constexpr const char* cmdDisplay = "cmdDisplay";
inline constexpr const char* cmdFinish = "cmdFinish";
inline constexpr const char* lblLoad = "lblLoad";
inline constexpr const char* txtLoad = "txtLoad";
inline constexpr const char* lblSave = "lblSave";
inline constexpr const char* txtSave = "txtSave";
inline constexpr const char* picDisplay = "picDisplay";
} // namespace names

// The drawing area of picDisplay.
inline constexpr int DisplayWidth = 481;
inline constexpr int DisplayHeight = 313;

inline constexpr const char* SourceDialogTitle = "変換元ファイルの指定";
inline constexpr const char* SourceFilter = "DTX FILES (I*.DTX)|I*.dtx|ALL FILES (*.*)|*.*";
inline constexpr const char* DestinationDialogTitle = "変換先ファイルの指定";
inline constexpr const char* DestinationFilter = "BMP FILES (I*.BMP)|I*.bmp|ALL FILES (*.*)|*.*";

class ExtractorState {
  public:
    ExtractorState();

    // What the handlers share between events.
    std::string SystemDrive; // the program folder, ending in a separator
    std::string LoadFile;    // the chosen source
    std::string SaveFile;    // the chosen destination
    // The source dialog's initial name, then the title of the last source.
    std::string T;
    std::string U; // the source dialog's initial folder
    std::string V; // the destination dialog's initial folder

    // What the controls show.
    std::string txtLoad;
    std::string txtSave;
    bool cmdSelectEnabled = true;
    bool cmdConvertEnabled = true;
    bool cmdDisplayEnabled = true;
    bool cmdFinishEnabled = true;
    toolkit::FocusRequest focus{names::cmdSelect}; // the control with the keyboard focus
    sheetcore::Surface picDisplay;
    bool ended = false; // the window should close and the program end

    // Before the window shows. False when the program must end at once.
    bool startUp(toolkit::Host& host, bool alreadyRunning, const std::string& programFolder);
    // The same, with both dialogs starting in `startFolder` (see toolkit/startfolder.h).
    bool startUp(toolkit::Host& host, bool alreadyRunning, const std::string& programFolder,
                 const std::string& startFolder);
    void chooseFiles(toolkit::Host& host);
    // A file dropped on the window: taken as the source just as if 選択's first dialog had
    // given it, and the destination is asked for next.
    void dropSource(toolkit::Host& host, const std::string& path);
    void extractPicture(toolkit::Host& host);
    void showPicture(toolkit::Host& host);
    void finish();

  private:
    // 選択 from its first dialog's answer on; nullopt when that dialog was cancelled.
    void selectFrom(toolkit::Host& host, const std::optional<toolkit::FileChoice>& given);
};

} // namespace quistle
