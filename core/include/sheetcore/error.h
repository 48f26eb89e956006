#pragma once

#include <stdexcept>
#include <string>

namespace sheetcore {

// Why a file could not be used, in the terms a user meets, so that a program can say it in the
// user's language; Other leaves it to the message.
enum class Reason {
    Other,
    NoSuchFile,
    PermissionDenied,
    WriteProtected,
    ReadOnlyDisk,
    DiskFull,
    TooLarge,
    NotARegularFile,
    NotAPicture,
    CutShort,
    // A whole bitmap in a layout other than the sheet's 256-colour one (fewer colours, fewer
    // bits a pixel, compressed), so its bytes hold fewer than a sheet's 96 rows of 640 pixels.
    NotASheetLayout,
    // Sides beyond what the programs handle.
    UnsupportedSize,
    // Far more picture declared than the file could honestly hold.
    DecompressionBomb,
    LinkLoop,
    NameTooLong,
    OutOfMemory,
    // The file itself may be writable, but saving needs its folder for the new file.
    FolderWriteProtected,
    InputOutput,
    TooManyOpenFiles,
    Busy,
    // The folder is there, but the system will not have a file made in it (a folder of the
    // kernel's, like /proc, or a file system that refuses) for a reason no other value names.
    WriteRefused,
    // The file is one the programs themselves read (their template); no writer replaces it.
    ProtectedFile,
    // A symbolic link that another user made in a folder everyone may write to (such as the
    // system's temporary folder): following it could replace any file of the user's.
    ForeignLink,
};

// The last of the reasons, so that a table can walk every one.
inline constexpr Reason LastReason = Reason::ForeignLink;

// The reason a system error number stands for.
Reason reasonOfSystemError(int systemError);

// The one failure type of the core: the message is meant to be shown to the user as it is.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message, Reason reason = Reason::Other)
        : std::runtime_error(message), reason_(reason) {}
    // A failure of the system, reason taken from its error number.
    Error(const std::string& message, int systemError)
        : std::runtime_error(message), reason_(reasonOfSystemError(systemError)),
          systemError_(systemError) {}
    // A failure of the system that means more here than its error number alone says.
    Error(const std::string& message, Reason reason, int systemError)
        : std::runtime_error(message), reason_(reason), systemError_(systemError) {}

    Reason reason() const noexcept { return reason_; }
    // The system's error number, 0 when the failure was not the system's.
    int systemError() const noexcept { return systemError_; }

  private:
    Reason reason_;
    int systemError_ = 0;
};

} // namespace sheetcore
