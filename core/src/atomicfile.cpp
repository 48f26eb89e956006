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
#include <vector>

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
// at again before each named temporary is made (a few system calls), so that a signal reset
// meanwhile is taken again; an unnamed temporary needs no handler, as nothing of it outlives
// the program.
void installEndingHandlers() {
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
}

// Looked at for every writer, named temporary or not.
void ignoreFileSizeSignal() {
    // A file-size limit then fails the write with EFBIG, which is reported, instead of killing
    // the program with a partial temporary.
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
        current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

// How many EndingHandlersChecked live on this thread.
thread_local int endingHandlersChecked = 0;

// Before a temporary gets a name.
void checkEndingHandlers() {
    if (endingHandlersChecked == 0)
        installEndingHandlers();
}

// The process's own ids, which none of the programs changes: whether a replaced file belongs
// to someone else is asked for every file written.
uid_t ownUser() {
    static const uid_t user = ::geteuid();
    return user;
}

gid_t ownGroup() {
    static const gid_t group = ::getegid();
    return group;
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
    // Only a seed: a name that is taken all the same is found so by the call that makes it, and
    // another is tried. So a child made by fork() may keep its parent's number.
    static const auto process = static_cast<std::uint64_t>(::getpid());
    std::uint64_t seed = static_cast<std::uint64_t>(now.tv_nsec) ^
                         (static_cast<std::uint64_t>(now.tv_sec) << 30) ^ (process << 40) ^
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

namespace {

struct ProtectedFile {
    std::filesystem::path path;
    std::string what;
};
std::mutex protectedMutex;
std::vector<ProtectedFile> protectedFiles;

// The protected file that `target` is, if any: looked up afresh, so that a template replaced by
// hand since is still known by its name.
const ProtectedFile* protectedFileAt(const struct stat& target) {
    for (const ProtectedFile& file : protectedFiles) {
        struct stat status {};
        if (::stat(file.path.c_str(), &status) == 0 && status.st_dev == target.st_dev &&
            status.st_ino == target.st_ino)
            return &file;
    }
    return nullptr;
}

// As many links as the kernel follows in one name before it calls it a loop.
constexpr int MostLinks = 40;

// In a sticky folder everyone may write to, anyone can make a link named like a file the user
// is about to write; following it would replace whatever it points at. The kernel's
// protected_symlinks rule for open() follows such a link only when it is the user's own or the
// folder owner's, and so does a writer (which resolves its links itself).
bool mayFollowLink(const struct stat& link, const std::filesystem::path& folder) {
    struct stat place {};
    if (::stat(folder.c_str(), &place) != 0)
        return true; // nothing to follow into then: the write fails on the folder
    const bool shared = (place.st_mode & S_ISVTX) != 0 && (place.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == place.st_uid;
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    std::filesystem::path place = path.parent_path();
    return place.empty() ? std::filesystem::path(".") : place;
}

} // namespace

void protectFromWriters(const std::filesystem::path& file, const std::string& what) {
    const std::lock_guard<std::mutex> lock(protectedMutex);
    protectedFiles.push_back({file, what});
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target, Temporary temporary,
                                   Existing onExisting)
    : given_(target), target_(target), existing_(onExisting) {
    ignoreFileSizeSignal();
    if (target_.empty() || !target_.has_filename())
        throw Error(joined("Cannot write ", quoted(target), ": no file name given."));
    settleTarget();
    openFolder();

    struct stat existing {};
    const int found = folder_.fd >= 0 ? ::fstatat(folder_.fd, name_.c_str(), &existing, 0)
                                      : ::stat(target_.c_str(), &existing);
    if (found == 0) {
        targetExists_ = true;
        targetDevice_ = existing.st_dev;
        targetInode_ = existing.st_ino;
        if (S_ISDIR(existing.st_mode))
            throw Error(joined("Cannot write ", quoted(target), ": it is a folder."),
                        Reason::NotARegularFile);
        // Renaming over a device or a FIFO would put a plain file in the place of /dev/null.
        if (!S_ISREG(existing.st_mode))
            throw Error(joined("Cannot write ", quoted(target), ": it is not a regular file."),
                        Reason::NotARegularFile);
        {
            const std::lock_guard<std::mutex> lock(protectedMutex);
            if (const ProtectedFile* file = protectedFileAt(existing))
                throw Error(joined("Cannot write ", quoted(target), ": it is ", file->what, " (",
                                   quoted(file->path), "); it was left as it is."),
                            Reason::ProtectedFile);
        }
        // The rename needs only the folder's permission; the file's own says whether the user
        // meant it to be changed, as cp and editors take it.
        const int access = folder_.fd >= 0
                               ? ::faccessat(folder_.fd, name_.c_str(), W_OK, AT_EACCESS)
                               : ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS);
        if (access != 0) {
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

// Writing through a link should replace the file it points at, not the link. A writer that
// keeps whatever is there takes the name as it is: a link there is a file there. The links are
// followed here one by one, so that each is judged where it lies.
void AtomicFileWriter::settleTarget() {
    if (existing_ != Existing::Replace)
        return;
    std::filesystem::path path = given_;
    for (int hop = 0;; ++hop) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            break;
        const std::filesystem::path place = folderOf(path);
        if (!mayFollowLink(link, place))
            throw Error(joined("Cannot write ", quoted(given_),
                               ": it is a symbolic link that another user made in ", quoted(place),
                               ", a folder everyone may write to; it was not followed."),
                        Reason::ForeignLink);
        if (hop == MostLinks)
            return; // a loop: the name itself is replaced, as a name that leads nowhere
        std::string to(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), to.data(), to.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= to.size())
            return;
        to.resize(static_cast<std::size_t>(length));
        path = to.front() == '/' ? std::filesystem::path(to) : place / to;
    }
    // A link that leads nowhere is replaced itself, as a free name would be taken.
    struct stat status {};
    if (path == given_ || ::stat(path.c_str(), &status) != 0)
        return;
    std::error_code ec;
    target_ = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        target_ = path.lexically_normal();
}

// The folder is opened once, and the temporary is made and published relative to it: a folder
// renamed or swapped for a link meanwhile does not move the file elsewhere.
void AtomicFileWriter::openFolder() {
    name_ = target_.filename().string();
    folder_.fd = ::open(folder().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_.fd < 0)
        folderError_ = errno;
}

bool AtomicFileWriter::replaces(const std::filesystem::path& other) const {
    struct stat status {};
    return targetExists_ && ::stat(other.c_str(), &status) == 0 && status.st_dev == targetDevice_ &&
           status.st_ino == targetInode_;
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target, ProbeOnly)
    : given_(target), target_(target) {
    ignoreFileSizeSignal();
    if (target_.empty() || !target_.has_filename())
        throw Error(joined("Cannot write ", quoted(target), ": no file name given."));
    openFolder();
    makeTemporary(Temporary::Unnamed);
}

void AtomicFileWriter::probeFolder(const std::filesystem::path& target) {
    const AtomicFileWriter probe(target, ProbeOnly{});
}

void AtomicFileWriter::makeTemporary(Temporary temporary) {
    const std::filesystem::path place = folder();
    if (folder_.fd >= 0 && temporary == Temporary::Unnamed && canNameUnnamedFiles()) {
        fd_ = ::openat(folder_.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        unnamed_ = fd_ >= 0;
    }
    int error = folderError_;
    if (folder_.fd >= 0 && fd_ < 0)
        checkEndingHandlers();
    for (int attempt = 0; folder_.fd >= 0 && fd_ < 0 && attempt < NameAttempts; ++attempt) {
        const std::filesystem::path name = temporaryName(place);
        // Known to the handlers before it exists, so no signal can come between.
        tempEntry_ = registerTemporary(name.string());
        fd_ = ::openat(folder_.fd, name.filename().c_str(),
                       O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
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

AtomicFileWriter::Descriptor::~Descriptor() {
    if (fd >= 0)
        ::close(fd);
}

std::filesystem::path AtomicFileWriter::folder() const {
    std::filesystem::path place = target_.parent_path();
    return place.empty() ? std::filesystem::path(".") : place;
}

void AtomicFileWriter::discard() {
    closeQuietly(fd_);
    fd_ = -1;
    if (!temp_.empty()) {
        ::unlinkat(folder_.fd, temp_.filename().c_str(), 0);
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
    // Only a plain file there counts: a link swapped in meanwhile is replaced, not copied from.
    struct stat existing {};
    const bool replacing =
        ::fstatat(folder_.fd, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(existing.st_mode);
    const mode_t mode = replacing ? existing.st_mode & 07777 : 0644 & ~currentUmask();
    if (::fchmod(fd_, mode) != 0)
        fail("cannot set the permissions: ", errno);
    if (replacing && (existing.st_uid != ownUser() || existing.st_gid != ownGroup())) {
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
        else if (::renameat(folder_.fd, temp_.filename().c_str(), folder_.fd, name_.c_str()) != 0)
            fail("", errno);
        temp_.clear();
        discard();
        published_ = true;
        return;
    }

    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (existing_ == Existing::Keep) {
        // A link never replaces a name, and a name that is taken fails it.
        if (::linkat(AT_FDCWD, self.c_str(), folder_.fd, name_.c_str(), AT_SYMLINK_FOLLOW) != 0)
            failOnTakenName(errno);
        discard();
        published_ = true;
        return;
    }
    if (!targetExists_) {
        // Nothing to replace, as far as the writer knows: the complete file simply gets its
        // name. A name taken meanwhile (or a link that leads nowhere) fails the link, and is
        // then replaced as below.
        if (::linkat(AT_FDCWD, self.c_str(), folder_.fd, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            discard();
            published_ = true;
            return;
        }
        if (errno != EEXIST)
            fail("", errno);
    }
    // A link cannot replace a file, so the file gets a temporary name and is renamed over the
    // target; the name exists only for these two calls and is known to the signal handlers.
    checkEndingHandlers();
    const std::filesystem::path place = folder();
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::filesystem::path name = temporaryName(place);
        tempEntry_ = registerTemporary(name.string());
        if (::linkat(AT_FDCWD, self.c_str(), folder_.fd, name.filename().c_str(),
                     AT_SYMLINK_FOLLOW) != 0) {
            const int error = errno;
            unregisterTemporary(tempEntry_);
            tempEntry_ = nullptr;
            if (error == EEXIST)
                continue;
            fail("", error);
        }
        temp_ = name;
        if (::renameat(folder_.fd, temp_.filename().c_str(), folder_.fd, name_.c_str()) != 0)
            fail("", errno);
        temp_.clear();
        discard();
        published_ = true;
        return;
    }
    fail("", EEXIST);
}

void AtomicFileWriter::placeWithoutReplacing() {
    const std::string temporary = temp_.filename().string();
    if (::renameat2(folder_.fd, temporary.c_str(), folder_.fd, name_.c_str(), RENAME_NOREPLACE) ==
        0)
        return;
    int error = errno;
    // A file system that cannot rename without replacing can still make a second name, which
    // fails just the same on a taken one; a plain rename would replace it.
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
        error = 0;
        if (::linkat(folder_.fd, temporary.c_str(), folder_.fd, name_.c_str(), 0) != 0)
            error = errno;
        else
            ::unlinkat(folder_.fd, temporary.c_str(), 0);
    }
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
    // The folder the file went into, whatever its name is by now.
    const int dir = ::openat(folder_.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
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
        // A replaced file's permissions may forbid reading it (a write-only sheet), and the
        // lock can be tried through any open; one that cannot be opened at all may still be in
        // use, so it is left alone.
        constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = ::openat(dirFd, entry->d_name, O_RDONLY | Flags);
        if (fd < 0 && errno == EACCES)
            fd = ::openat(dirFd, entry->d_name, O_WRONLY | Flags);
        if (fd < 0)
            continue;
        struct stat opened {};
        const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
                          opened.st_ino == named.st_ino;
        const bool inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (same && !inUse && ::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

namespace detail {

EndingHandlersChecked::EndingHandlersChecked() {
    installEndingHandlers();
    ++endingHandlersChecked;
}

EndingHandlersChecked::~EndingHandlersChecked() {
    --endingHandlersChecked;
}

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
