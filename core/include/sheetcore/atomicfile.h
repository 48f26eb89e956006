#pragma once

#include "sheetcore/files.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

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

    explicit AtomicFileWriter(const std::filesystem::path& target,
                              Temporary temporary = Temporary::Unnamed);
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
    // not flushed. A failure leaves the old target whole and removes the temporary.
    void publish();
    // finish(), flush(), publish() and syncFolder() of the target's folder.
    void commit();

    // The file that is written: the given target, or where its symbolic link points.
    const std::filesystem::path& target() const { return target_; }
    std::filesystem::path folder() const;
    // Whether the temporary has no name (for tests).
    bool unnamed() const { return unnamed_; }

  private:
    [[noreturn]] void fail(const char* what, int error);
    void discard();

    std::filesystem::path given_;
    std::filesystem::path target_;
    std::filesystem::path temp_; // the named temporary; empty while there is none
    void* tempEntry_ = nullptr;  // where the signal handlers find temp_
    int fd_ = -1;
    bool unnamed_ = false;
    bool finished_ = false;
    bool published_ = false;
};

void writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// Makes the folder's entries (a rename into it) survive a crash. Best effort: the files
// themselves are already safe when this runs.
void syncFolder(const std::filesystem::path& folder);

} // namespace sheetcore
