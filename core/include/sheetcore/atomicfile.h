#pragma once

#include "sheetcore/error.h"
#include "sheetcore/files.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <utility>

namespace sheetcore {

// Writes a new file in the place of the target so that the target is at every moment either the
// old file or the complete new one, and no temporary outlives the program.
//
// The content goes into an unnamed file in the target's folder (O_TMPFILE) that gets a name only
// once it is complete; where the file system cannot make unnamed files, into a hidden named one
// that is removed again on every failure and on SIGINT, SIGTERM, SIGHUP and SIGQUIT. Either way
// the temporary name is short and fixed, so any valid target name can be written. An existing
// target that the user may not write is refused; a replaced file keeps its permission bits.
// SIGXFSZ is ignored from the first writer on, so a file-size limit is reported as an Error
// ("File too large") instead of killing the program. Every failure throws Error.
//
// commit() does the whole job. A batch that writes many files can take its steps apart to flush
// once for all of them: finish() each writer (which also starts the write-out), one flush (each
// writer's flush(), or syncfs on the file system), publish() each, then syncFolder() once per
// folder. A writer destroyed before publish() leaves nothing behind.
//
// A named temporary that a SIGKILL or a power cut left behind is removed by the next writer into
// its folder once it is a few minutes old (removeStaleTemporaries).

// Removes the named temporaries of the writers still at work. Safe in a signal handler: for a
// program that takes the ending signals (or the faults) itself, where the writers' own cleanup
// is then not installed.
void removeTemporariesNow() noexcept;

class AtomicFileWriter {
  public:
    enum class Temporary {
        Unnamed, // unnamed where the file system allows it, else named (the normal choice)
        Named,   // always a named temporary; for tests of that path
    };
    // What publish() does when a file has the target's name by then.
    enum class Existing {
        Replace, // the new file takes its place
        Keep,    // it stays as it is, and publish() throws TargetExists
    };

    explicit AtomicFileWriter(const std::filesystem::path& target,
                              Temporary temporary = Temporary::Unnamed,
                              Existing existing = Existing::Replace);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::span<const std::uint8_t> bytes);
    int fd() const { return fd_; } // for kernel-side copies into the temporary file

    // Gives the file its permissions and asks the kernel to start writing it out, without
    // waiting. Nothing more may be written afterwards.
    void finish();
    // Waits until the content is on the disk (finish() first if not yet done).
    void flush();
    // Puts the file in the target's place (finish() first if not yet done); the folder entry is
    // not flushed. A failure leaves the old target whole and removes the temporary. With
    // Existing::Keep, whether the name is free is decided by the same system call that gives it
    // to the file, so a file another program made meanwhile is never replaced.
    void publish();
    // finish(), flush(), publish() and syncFolder() of the target's folder.
    void commit();

    // The file that is written: the given target, or where its symbolic link points. It is
    // settled once, when the writer is made: every check is made on it, and publish() puts the
    // file under this name in the folder the writer opened then, whatever links or folders are
    // swapped in meanwhile.
    const std::filesystem::path& target() const { return target_; }
    std::filesystem::path folder() const;
    // Whether the target, as the writer settled it, is the file `other` names: for refusing to
    // replace an input with the output.
    bool replaces(const std::filesystem::path& other) const;
    // Whether the temporary has no name (for tests).
    bool unnamed() const { return unnamed_; }
    // The device and inode of the file at the target when the writer was made, if there was
    // one: what replaces() compares with, for a caller that keeps its own list of files not to
    // replace.
    std::optional<std::pair<dev_t, ino_t>> targetIdentity() const {
        if (!targetExists_)
            return std::nullopt;
        return std::pair{targetDevice_, targetInode_};
    }

    // Makes the temporary that a writer of `target` would use and drops it again, so that a
    // folder where the file cannot be made is found before any work for it is done. Throws the
    // Error such a writer would; whatever is at the target itself is not looked at.
    static void probeFolder(const std::filesystem::path& target);

  private:
    struct ProbeOnly {};
    AtomicFileWriter(const std::filesystem::path& target, ProbeOnly);

    void settleTarget();
    void openFolder();
    void makeTemporary(Temporary temporary);
    [[noreturn]] void fail(const char* what, int error);
    void discard();
    void placeWithoutReplacing();
    [[noreturn]] void failOnTakenName(int error);

    std::filesystem::path given_;
    std::filesystem::path target_;
    std::string name_; // the target's name in its folder
    // The target's folder, as it was when the writer was made; closed also when the
    // constructor fails.
    struct Descriptor {
        int fd = -1;
        Descriptor() = default;
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        ~Descriptor();
    } folder_;
    int folderError_ = 0;
    bool targetExists_ = false;
    dev_t targetDevice_ = 0;
    ino_t targetInode_ = 0;
    std::filesystem::path temp_; // the named temporary; empty while there is none
    void* tempEntry_ = nullptr;  // where the signal handlers find temp_
    int fd_ = -1;
    // Holds the lock that tells removeStaleTemporaries the named temporary is in use, after fd_
    // is closed for its last report and until the name is gone.
    int lockFd_ = -1;
    Existing existing_ = Existing::Replace;
    bool unnamed_ = false;
    bool finished_ = false;
    bool published_ = false;
};

// Makes every writer of this program refuse to replace `file` (the template the programs read),
// under whatever name, hard link or symbolic link the target reaches it. `what` says what it is
// in the refusal ("the template"). A file that is not there protects nothing.
void protectFromWriters(const std::filesystem::path& file, const std::string& what);

// publish() with Existing::Keep found the target's name taken: a file of that name appeared
// after the writer was made. It was left as it is.
class TargetExists : public Error {
  public:
    using Error::Error;
};

// How old a temporary must be before another writer takes it for one left by a killed program.
// Temporaries in use are also locked, which counts for more: this age only keeps a writer that
// cannot take the lock from removing a temporary still being filled.
inline constexpr std::chrono::seconds StaleTemporaryAge{5 * 60};

// Removes the temporaries (".omb-XXXXXXXXXX.tmp") that writers killed without a chance to clean
// up left in `folder`: regular files of this user, unlocked, and unchanged for at least `age`.
// Symbolic links are never followed; anything else is left alone. Best effort: returns how many
// were removed. Writers call it by themselves once in a while for each folder they write into.
std::size_t removeStaleTemporaries(const std::filesystem::path& folder,
                                   std::chrono::seconds age = StaleTemporaryAge);

namespace detail {
// While one lives, the writers on this thread take the handlers of the ending signals as looked
// at: for a batch that publishes many files in a row, which looks at them once when it starts
// instead of once for each file.
class EndingHandlersChecked {
  public:
    EndingHandlersChecked();
    ~EndingHandlersChecked();
    EndingHandlersChecked(const EndingHandlersChecked&) = delete;
    EndingHandlersChecked& operator=(const EndingHandlersChecked&) = delete;
};

// How publish() keeps an existing target where the file system cannot rename without replacing:
// a second name by link(), which fails on a taken name, then the first one removed. Returns 0 or
// the error number.
int linkInPlace(const std::filesystem::path& from, const std::filesystem::path& to);
} // namespace detail

void writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// Makes the folder's entries (a rename into it) survive a crash. Best effort: the files
// themselves are already safe when this runs.
void syncFolder(const std::filesystem::path& folder);

} // namespace sheetcore
