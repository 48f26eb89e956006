/*
 * Sorts errno values into the coarser Reason categories, so that related system errors share one
 * answer, and a value without a case of its own becomes Reason::Other.
 */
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
    case ELOOP:
        return Reason::LinkLoop;
    case ENAMETOOLONG:
        return Reason::NameTooLong;
    case ENOMEM:
        return Reason::OutOfMemory;
    case EIO:
        return Reason::InputOutput;
    case EMFILE:
    case ENFILE:
        return Reason::TooManyOpenFiles;
    case EBUSY:
    case ETXTBSY:
        return Reason::Busy;
    // Zero and negative values land here too, so the function gives a Reason for whatever number
    // it gets.
    default:
        return Reason::Other;
    }
}

} // namespace sheetcore
