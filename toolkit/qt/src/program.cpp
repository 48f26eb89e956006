#include "toolkit/program.h"

#include "toolkit/paths.h"
#include "toolkit/programfolder.h"
#include "toolkit/reasons.h"
#include "toolkit/texts.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace toolkit {

namespace {

// The reasons a lock could not be used, said as the other messages say theirs.
constexpr const char* ForeignFolderReason = "フォルダーが他のユーザーのものです。";
constexpr const char* OpenFolderReason = "フォルダーに他のユーザーも書き込めるようになっています。";
constexpr const char* ForeignFileReason = "ロックファイルが他のユーザーのものです。";
constexpr const char* LinkReason = "シンボリックリンクが置かれています。";
constexpr const char* NotAFolderReason = "フォルダーではありません。";
constexpr const char* NotAFileReason = "フォルダーや装置などで、通常のファイルではありません。";
constexpr const char* NoFolderReason = "ロックファイルを置くフォルダーがありません。";

std::string systemReason(int systemError) {
    if (systemError == ELOOP)
        return LinkReason;
    const sheetcore::Error error(std::strerror(systemError), systemError);
    if (error.reason() == sheetcore::Reason::Other)
        return std::string("システムのエラーです（") + std::strerror(systemError) + "）。";
    return japaneseReason(error) + "（" + std::strerror(systemError) + "）";
}

// A descriptor that closes itself.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

struct LockFolder {
    Descriptor folder;
    std::string path;    // the folder, or the one refused
    std::string failure; // empty when the folder may hold the lock
};

// Nobody but the user may be able to put a file into the folder or take one out of it.
std::string privacyFailure(int folder) {
    struct stat status {};
    if (::fstat(folder, &status) != 0)
        return systemReason(errno);
    if (!S_ISDIR(status.st_mode))
        return NotAFolderReason;
    if (status.st_uid != ::getuid())
        return ForeignFolderReason;
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return OpenFolderReason;
    return std::string();
}

std::string fallbackFolderPath(const LockPlaces& places) {
    return withTrailingSeparator(places.temporaryFolder.empty() ? std::string("/tmp")
                                                                : places.temporaryFolder) +
           "ombrelt-" + std::to_string(::getuid());
}

LockFolder lockFolder(const LockPlaces& places) {
    // The session's runtime folder is the user's alone; a runtime folder that is missing or not
    // private is passed over for the fallback.
    if (!places.runtimeFolder.empty() && places.runtimeFolder.front() == '/') {
        Descriptor runtime(
            ::open(places.runtimeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (runtime.get() >= 0 && privacyFailure(runtime.get()).empty() &&
            ::faccessat(runtime.get(), ".", W_OK | X_OK, AT_EACCESS) == 0)
            return {std::move(runtime), places.runtimeFolder, std::string()};
    }
    // The shared temporary folder gets a folder of the user's own, made private at creation. One
    // found there already is used only if it is a real folder (not a link) the user owns and
    // nobody else can write to: whoever else made it could take the lock away.
    const std::string path = fallbackFolderPath(places);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {Descriptor(), path, errno == ENOENT ? NoFolderReason : systemReason(errno)};
    Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) {
        const int error = errno;
        struct stat status {};
        if ((error == ENOTDIR || error == ELOOP) && ::lstat(path.c_str(), &status) == 0)
            return {Descriptor(), path, S_ISLNK(status.st_mode) ? LinkReason : NotAFolderReason};
        return {Descriptor(), path, systemReason(error)};
    }
    std::string failure = privacyFailure(folder.get());
    if (!failure.empty())
        return {Descriptor(), path, std::move(failure)};
    return {std::move(folder), path, std::string()};
}

std::string lockFileName(const std::string& programName) {
    return programName + "-" + std::to_string(::getuid()) + ".lock";
}

} // namespace

std::optional<std::string> fileArgument(int argc, char** argv) {
    int first = 1;
    if (first < argc && std::string(argv[first]) == "--")
        ++first;
    if (first >= argc || argv[first][0] == '\0')
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(argv[first], error);
    if (error)
        return std::string(argv[first]);
    return absolute.lexically_normal().string();
}

LockPlaces lockPlacesFromEnvironment() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return {runtime.toStdString(), QFile::encodeName(QDir::tempPath()).toStdString()};
}

std::string instanceLockPath(const std::string& programName, const LockPlaces& places) {
    const LockFolder folder = lockFolder(places);
    if (!folder.failure.empty())
        return std::string();
    return withTrailingSeparator(folder.path) + lockFileName(programName);
}

SingleInstanceGuard::SingleInstanceGuard(const std::string& programName)
    : SingleInstanceGuard(programName, lockPlacesFromEnvironment()) {}

SingleInstanceGuard::SingleInstanceGuard(const std::string& programName, const LockPlaces& places) {
    const LockFolder folder = lockFolder(places);
    path_ = folder.path;
    if (!folder.failure.empty()) {
        failure_ = folder.failure;
        return;
    }
    const std::string name = lockFileName(programName);
    path_ = withTrailingSeparator(folder.path) + name;
    // A flock on a file that stays in place: the kernel drops it with the process however the
    // process ends, so a crashed run never blocks the next, and a copy that runs for days keeps
    // its lock. Removing the file on exit would let two copies lock different files.
    Descriptor file(::openat(folder.folder.get(), name.c_str(),
                             O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                             0600));
    if (file.get() < 0) {
        failure_ = systemReason(errno);
        return;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        failure_ = systemReason(errno);
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        failure_ = NotAFileReason;
        return;
    }
    // Someone else's file could be held by them for ever and could not be removed by the user.
    if (status.st_uid != ::getuid()) {
        failure_ = ForeignFileReason;
        return;
    }
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            running_ = true;
        else
            failure_ = systemReason(errno);
        return;
    }
    file_ = file.release();
}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (file_ >= 0)
        ::close(file_);
}

void tellInstanceLockFailure(Host& host, const SingleInstanceGuard& guard) {
    if (guard.failure().empty())
        return;
    host.message(std::string(InstanceLockFailedText) + "\n" + guard.lockPath() + "\n\n" +
                     guard.failure(),
                 AlreadyRunningTitle, MessageIcon::Exclamation, MessageButtons::Ok);
}

std::string settleProgramFolder(Host& host, const SingleInstanceGuard& guard) {
    tellInstanceLockFailure(host, guard);
    std::string folder = programFolder();
    protectTemplate(folder);
    return folder;
}

} // namespace toolkit
