#include "sheetcore/error.h"

#include <cerrno>

namespace sheetcore {

Reason reasonOfSystemError(int systemError) {
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
        return Reason::NoSuchFile;
    case EACCES:
    case EPERM:
        return Reason::PermissionDenied;
    case EROFS:
        return Reason::ReadOnlyDisk;
    case ENOSPC:
    case EDQUOT:
        return Reason::DiskFull;
    case EFBIG:
        return Reason::TooLarge;
    case EISDIR:
        return Reason::NotARegularFile;
    default:
        return Reason::Other;
    }
}

} // namespace sheetcore
