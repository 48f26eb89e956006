#pragma once

// What only a person can answer, behind one interface: the Qt host shows real dialogs, the
// scripted host in the tests answers from a script. Free of Qt so handlers need no display.

#include "sheetcore/image.h"

#include <optional>
#include <string>

namespace toolkit {

enum class MessageIcon { Question, Critical, Exclamation, Information };
// YesNoCancel shows はい, いいえ and キャンセル; Return or Y answers Yes, N No, Escape Cancel.
enum class MessageButtons { Ok, OkCancel, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    std::string title;
    std::string defaultExtension; // ".bmp"
    // "description|pattern|description|pattern", as the programs state their filters.
    std::string filter;
    int filterIndex = 1; // 1-based, the filter selected at first
    std::string initialFolder;
    std::string initialName;
    bool fileMustExist = true;     // open dialogs that also take a new name clear it
    bool confirmOverwrite = false; // save dialogs ask before an existing file is chosen
    friend bool operator==(const FileDialogRequest&, const FileDialogRequest&) = default;
};

struct FileChoice {
    std::string path;  // full path
    std::string title; // file name without its folder
    friend bool operator==(const FileChoice&, const FileChoice&) = default;
};

class Host {
  public:
    virtual ~Host() = default;

    virtual MessageAnswer message(const std::string& text, const std::string& title,
                                  MessageIcon icon, MessageButtons buttons) = 0;
    // nullopt when the user cancels.
    virtual std::optional<FileChoice> fileDialog(const FileDialogRequest& request) = 0;
    virtual void beep() = 0;
    virtual void setBusy(bool busy) = 0;
    // Lets pending window events run.
    virtual void yieldEvents() = 0;
    // Throws sheetcore::Error when the file is missing or not a picture.
    virtual sheetcore::Image loadPicture(const std::string& path) = 0;
};

// The busy pointer for as long as the guard lives, so that work which throws or returns early
// cannot leave the pointer busy.
class BusyPointer {
  public:
    explicit BusyPointer(Host& host) : host_(host) { host_.setBusy(true); }
    ~BusyPointer() { host_.setBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

  private:
    Host& host_;
};

} // namespace toolkit
