#include "sheetcore/atomicfile.h"

#include "message.h"
#include "sheetcore/error.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sheetcore {

namespace {

using detail::joined;
using detail::quoted;
using detail::systemMessage;

// Named temporaries that exist right now, for the signal handlers. Entries are never freed, only
// reused, so a handler may walk the list at any moment without locks; their paths are fixed
// arrays because a handler may not touch the heap.
struct TempEntry {
    std::atomic<int> state{0}; // Free, Taken (being filled) or Live (remove on a signal)
    char path[PATH_MAX]{};
    TempEntry* next = nullptr;
};
constexpr int Free = 0;
constexpr int Taken = 1;
constexpr int Live = 2;
std::atomic<TempEntry*> tempEntries{nullptr};

TempEntry* registerTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX)
        return nullptr; // no such path can be created anyway
    TempEntry* entry = nullptr;
    for (TempEntry* e = tempEntries.load(std::memory_order_acquire); e != nullptr; e = e->next) {
        int expected = Free;
        if (e->state.compare_exchange_strong(expected, Taken)) {
            entry = e;
            break;
        }
    }
    if (entry == nullptr) {
        entry = new TempEntry; // lives as long as the program
        entry->state.store(Taken);
        entry->next = tempEntries.load(std::memory_order_acquire);
        while (!tempEntries.compare_exchange_weak(entry->next, entry, std::memory_order_acq_rel)) {
        }
    }
    std::memcpy(entry->path, path.c_str(), path.size() + 1);
    entry->state.store(Live, std::memory_order_release);
    return entry;
}

void unregisterTemporary(void* entry) {
    if (entry != nullptr)
        static_cast<TempEntry*>(entry)->state.store(Free, std::memory_order_release);
}

} // namespace

void removeTemporariesNow() noexcept {
    for (TempEntry* e = tempEntries.load(std::memory_order_acquire); e != nullptr; e = e->next) {
        if (e->state.load(std::memory_order_acquire) == Live)
            ::unlink(e->path);
    }
}

namespace {

extern "C" void removeTemporariesAndDie(int signal) {
    const int savedErrno = errno;
    removeTemporariesNow();
    // Die of the same signal, as the program would have without this handler.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

// Only where nobody else has taken the signal: a program's own handler stays in charge. Looked
// at for every writer (a few system calls), so that a signal reset meanwhile is taken again.
void installSignalHandlers() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
            current.sa_handler != SIG_DFL)
            continue;
        struct sigaction cleanup {};
        cleanup.sa_handler = removeTemporariesAndDie;
        sigemptyset(&cleanup.sa_mask);
        cleanup.sa_flags = SA_RESTART;
        ::sigaction(signal, &cleanup, nullptr);
    }
    // A file-size limit then fails the write with EFBIG, which is reported, instead of killing
    // the program with a partial temporary.
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
        current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

// The process umask, read without changing it: setting it to probe would race with any
// other thread that creates files meanwhile.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Unnamed files are named through /proc; without it they could never be linked in.
bool canNameUnnamedFiles() {
    static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
    return usable;
}

// A hidden name of fixed length, whatever the target's name: ".omb-" and ten random letters.
constexpr std::string_view TemporaryPrefix = ".omb-";
constexpr std::string_view TemporarySuffix = ".tmp";
constexpr std::string_view TemporaryLetters = "abcdefghijklmnopqrstuvwxyz012345";
constexpr std::size_t TemporaryLetterCount = 10;

bool isTemporaryName(std::string_view name) {
    if (name.size() != TemporaryPrefix.size() + TemporaryLetterCount + TemporarySuffix.size() ||
        !name.starts_with(TemporaryPrefix) || !name.ends_with(TemporarySuffix))
        return false;
    const std::string_view letters = name.substr(TemporaryPrefix.size(), TemporaryLetterCount);
    return letters.find_first_not_of(TemporaryLetters) == std::string_view::npos;
}

std::filesystem::path temporaryName(const std::filesystem::path& folder) {
    static std::atomic<std::uint64_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t seed = static_cast<std::uint64_t>(now.tv_nsec) ^
                         (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                         (static_cast<std::uint64_t>(::getpid()) << 40) ^
                         (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    std::string name(TemporaryPrefix);
    for (std::size_t i = 0; i < TemporaryLetterCount; ++i) {
        seed ^= seed >> 31;
        seed *= 0xBF58476D1CE4E5B9ull;
        seed ^= seed >> 29;
        name += TemporaryLetters[seed & 31];
    }
    name += TemporarySuffix;
    return folder / name;
}

// A folder is swept by the first writer into it and then at most once per StaleTemporaryAge, so
// that a batch of many files into one folder reads the folder once, not once per file.
void removeStaleTemporariesNowAndThen(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::map<std::string, std::time_t> lastSwept;
    constexpr std::size_t MostRemembered = 1024;
    try {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (lastSwept.size() >= MostRemembered)
                lastSwept.clear();
            const auto [it, first] = lastSwept.try_emplace(folder.string(), now.tv_sec);
            if (!first && now.tv_sec - it->second < StaleTemporaryAge.count())
                return;
            it->second = now.tv_sec;
        }
        removeStaleTemporaries(folder);
    } catch (...) {
        // Only tidying: the file being written does not depend on it.
    }
}

constexpr int NameAttempts = 100;

void closeQuietly(int fd) {
    if (fd >= 0)
        ::close(fd);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target, Temporary temporary,
                                   Existing onExisting)
    : given_(target), target_(target), existing_(onExisting) {
    installSignalHandlers();
    if (target_.empty() || !target_.has_filename())
        throw Error(joined("Cannot write ", quoted(target), ": no file name given."));
    // Writing through a link should replace the file it points at, not the link. A writer that
    // keeps whatever is there takes the name as it is: a link there is a file there.
    std::error_code ec;
    if (existing_ == Existing::Replace && std::filesystem::is_symlink(target_, ec) &&
        std::filesystem::exists(target_, ec)) {
        target_ = std::filesystem::canonical(target_, ec);
        if (ec)
            target_ = target;
    }

    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            throw Error(joined("Cannot write ", quoted(target), ": it is a folder."),
                        Reason::NotARegularFile);
        // Renaming over a device or a FIFO would put a plain file in the place of /dev/null.
        if (!S_ISREG(existing.st_mode))
            throw Error(joined("Cannot write ", quoted(target), ": it is not a regular file."),
                        Reason::NotARegularFile);
        // The rename needs only the folder's permission; the file's own says whether the user
        // meant it to be changed, as cp and editors take it.
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            const int error = errno;
            if (error == EACCES || error == EPERM)
                throw Error(joined("Cannot write ", quoted(target),
                                   ": the file is write-protected; it was left as it is."),
                            Reason::WriteProtected);
            throw Error(joined("Cannot write ", quoted(target), ": ", systemMessage(error), "."),
                        error);
        }
    }
    makeTemporary(temporary);
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target, ProbeOnly)
    : given_(target), target_(target) {
    installSignalHandlers();
    if (target_.empty() || !target_.has_filename())
        throw Error(joined("Cannot write ", quoted(target), ": no file name given."));
    makeTemporary(Temporary::Unnamed);
}

void AtomicFileWriter::probeFolder(const std::filesystem::path& target) {
    const AtomicFileWriter probe(target, ProbeOnly{});
}

void AtomicFileWriter::makeTemporary(Temporary temporary) {
    const std::filesystem::path place = folder();
    if (temporary == Temporary::Unnamed && canNameUnnamedFiles()) {
        fd_ = ::open(place.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        unnamed_ = fd_ >= 0;
    }
    int error = 0;
    for (int attempt = 0; fd_ < 0 && attempt < NameAttempts; ++attempt) {
        const std::filesystem::path name = temporaryName(place);
        // Known to the handlers before it exists, so no signal can come between.
        tempEntry_ = registerTemporary(name.string());
        fd_ = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ >= 0) {
            temp_ = name;
            break;
        }
        error = errno;
        unregisterTemporary(tempEntry_);
        tempEntry_ = nullptr;
        if (error != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const std::string message =
            joined("Cannot write ", quoted(given_), ": cannot create a file in ", quoted(place),
                   ": ", systemMessage(error), ".");
        // The file itself may well be writable; what stops the crash-safe write is its folder.
        if (error == EACCES || error == EPERM)
            throw Error(message, Reason::FolderWriteProtected, error);
        // "No such file" for a file being made, in a folder that is there, is the system
        // refusing it, as is any error that names nothing a user knows.
        const Reason reason = reasonOfSystemError(error);
        struct stat placeStatus {};
        const bool placeIsFolder =
            ::stat(place.c_str(), &placeStatus) == 0 && S_ISDIR(placeStatus.st_mode);
        if (placeIsFolder && (reason == Reason::NoSuchFile || reason == Reason::Other))
            throw Error(message, Reason::WriteRefused, error);
        throw Error(message, error);
    }
    // The lock marks the file as in use for removeStaleTemporaries of this and other programs,
    // whether it is named now or only for a moment in publish(). Nobody else can hold it yet.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    removeStaleTemporariesNowAndThen(place);
}

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

std::filesystem::path AtomicFileWriter::folder() const {
    std::filesystem::path place = target_.parent_path();
    return place.empty() ? std::filesystem::path(".") : place;
}

void AtomicFileWriter::discard() {
    closeQuietly(fd_);
    fd_ = -1;
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    closeQuietly(lockFd_);
    lockFd_ = -1;
    unregisterTemporary(tempEntry_);
    tempEntry_ = nullptr;
}

void AtomicFileWriter::fail(const char* what, int error) {
    // Give up the temporary file now, so that a caller who keeps the writer after the failure
    // still leaves nothing behind.
    discard();
    if (error == EFBIG)
        throw Error(joined("Cannot write ", quoted(given_),
                           ": the file would be larger than this program may write (",
                           systemMessage(error), ")."),
                    error);
    throw Error(joined("Cannot write ", quoted(given_), ": ", what, systemMessage(error), "."),
                error);
}

void AtomicFileWriter::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || finished_)
        throw Error(joined("Cannot write ", quoted(given_), ": the file is no longer open."));
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("", errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void AtomicFileWriter::finish() {
    if (finished_)
        return;
    if (fd_ < 0)
        throw Error(joined("Cannot write ", quoted(given_), ": the file is no longer open."));
    // The new file takes the place of the old one, so it keeps the old one's permissions;
    // a new file gets the usual ones rather than the temporary's private 0600.
    struct stat existing {};
    const bool replacing = ::stat(target_.c_str(), &existing) == 0;
    const mode_t mode = replacing ? existing.st_mode & 07777 : 0644 & ~currentUmask();
    if (::fchmod(fd_, mode) != 0)
        fail("cannot set the permissions: ", errno);
    if (replacing && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
        // Only possible with the rights to do so; a file of our own needs nothing.
        [[maybe_unused]] const int ignored = ::fchown(fd_, existing.st_uid, existing.st_gid);
    }
    // Start the write-out now; flush() or one flush of the whole file system waits for it.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    finished_ = true;
}

void AtomicFileWriter::flush() {
    finish();
    if (::fsync(fd_) != 0)
        fail("", errno);
}

void AtomicFileWriter::publish() {
    if (published_)
        return;
    finish();
    if (!unnamed_) {
        const int fd = fd_;
        fd_ = -1;
        // The lock belongs to the open file, not to this descriptor, so a copy keeps it.
        lockFd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        // Some file systems report a failed write-back only here.
        if (::close(fd) != 0)
            fail("", errno);
        if (existing_ == Existing::Keep)
            placeWithoutReplacing();
        else if (::rename(temp_.c_str(), target_.c_str()) != 0)
            fail("", errno);
        temp_.clear();
        discard();
        published_ = true;
        return;
    }

    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (existing_ == Existing::Keep) {
        // A link never replaces a name, and a name that is taken fails it.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) != 0)
            failOnTakenName(errno);
        discard();
        published_ = true;
        return;
    }
    struct stat existing {};
    if (::lstat(target_.c_str(), &existing) != 0 && errno == ENOENT) {
        // Nothing to replace: the complete file simply gets its name.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            discard();
            published_ = true;
            return;
        }
        if (errno != EEXIST)
            fail("", errno);
    }
    // A link cannot replace a file, so the file gets a temporary name and is renamed over the
    // target; the name exists only for these two calls and is known to the signal handlers.
    const std::filesystem::path place = folder();
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::filesystem::path name = temporaryName(place);
        tempEntry_ = registerTemporary(name.string());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            const int error = errno;
            unregisterTemporary(tempEntry_);
            tempEntry_ = nullptr;
            if (error == EEXIST)
                continue;
            fail("", error);
        }
        temp_ = name;
        if (::rename(temp_.c_str(), target_.c_str()) != 0)
            fail("", errno);
        temp_.clear();
        discard();
        published_ = true;
        return;
    }
    fail("", EEXIST);
}

void AtomicFileWriter::placeWithoutReplacing() {
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0)
        return;
    int error = errno;
    // A file system that cannot rename without replacing can still make a second name, which
    // fails just the same on a taken one; a plain rename would replace it.
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
        error = detail::linkInPlace(temp_, target_);
    if (error != 0)
        failOnTakenName(error);
}

void AtomicFileWriter::failOnTakenName(int error) {
    if (error != EEXIST)
        fail("", error);
    discard();
    throw TargetExists(joined("Cannot write ", quoted(given_),
                              ": a file of that name was made while this one was being written; "
                              "it was left as it is."),
                       error);
}

void AtomicFileWriter::commit() {
    if (published_)
        return;
    flush();
    publish();
    syncFolder(folder());
}

void writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
    AtomicFileWriter writer(target);
    writer.write(bytes);
    writer.commit();
}

std::size_t removeStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds age) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    const int dirFd = ::dirfd(dir);
    const uid_t user = ::geteuid();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        struct stat named {};
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode) || named.st_uid != user || named.st_mtime > now.tv_sec ||
            now.tv_sec - named.st_mtime < age.count())
            continue;
        // A writer holds its temporary locked for as long as it needs it, however long that is.
        const int fd = ::openat(dirFd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            // One that cannot be opened to try the lock (a replaced file's permissions may
            // forbid reading it) goes by its age alone.
            if (errno != EACCES)
                continue;
        } else {
            struct stat opened {};
            const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
                              opened.st_ino == named.st_ino;
            const bool inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            if (!same || inUse) {
                ::close(fd);
                continue;
            }
        }
        if (::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
        closeQuietly(fd);
    }
    ::closedir(dir);
    return removed;
}

namespace detail {

int linkInPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

} // namespace detail

void syncFolder(const std::filesystem::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace sheetcore
