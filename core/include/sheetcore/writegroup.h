#pragma once

#include "sheetcore/atomicfile.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sheetcore {

// Writes the many files of one batch with one flush for all of them, instead of a flush per file
// and per folder, which on a real disk costs far more than the writing itself.
//
// Each file goes into its own temporary (AtomicFileWriter) and its write-out starts at once.
// commit() then waits for all of them with a single flush of each file system involved (a
// group of one file flushes just that file), puts
// each file in its place in the order they were added, and flushes each folder once. A crash or
// a kill at any moment leaves every target either its old bytes or its new ones, whole; files
// not yet committed, and files that failed, leave nothing behind.
//
// Temporaries stay open until commit(), so a group that holds `capacity` files commits them by
// itself before it takes the next one: a batch of any size needs only so many open files (and
// never more than a quarter of what the process may open).
class WriteGroup {
  public:
    // Why a file is not in its place.
    struct Failure {
        std::string message;
        // Added with Existing::Keep, it found a file of its name made after it was added.
        bool alreadyThere = false;
    };
    // Told once per file, in the order the files were added, when the file is in its place
    // (no failure) or could not be written.
    using Done = std::function<void(const std::optional<Failure>& failure)>;
    using Existing = AtomicFileWriter::Existing;
    // Writes the file's content into its temporary. Throws Error (or any exception) to fail.
    using Fill = std::function<void(AtomicFileWriter&)>;

    static constexpr std::size_t DefaultCapacity = 256;

    explicit WriteGroup(
        std::size_t capacity = DefaultCapacity,
        AtomicFileWriter::Temporary temporary = AtomicFileWriter::Temporary::Unnamed);
    // Files not committed are dropped; their targets stay as they were.
    ~WriteGroup();
    WriteGroup(const WriteGroup&) = delete;
    WriteGroup& operator=(const WriteGroup&) = delete;

    // A file made and filled ahead of its turn, on any thread: its finished writer, or why it
    // could not be made. Dropped unadded, it leaves nothing behind.
    struct Prepared {
        std::unique_ptr<AtomicFileWriter> writer;
        std::optional<std::string> failure;
    };

    // Makes the temporary for `target` and fills it. Returns false when that failed: the file is
    // dropped at once, and `done` hears why in its turn at the next commit().
    // `existing` says what becomes of a file that has the target's name when it is placed.
    bool add(const std::filesystem::path& target, const Fill& fill, Done done,
             Existing existing = Existing::Replace);
    // The first half of add(), which touches nothing of the group: several threads may prepare
    // files at once, while the group adds them one by one in its own order.
    Prepared prepare(const std::filesystem::path& target, const Fill& fill,
                     Existing existing = Existing::Replace) const;
    // The second half of add(), for a file prepared before.
    bool add(Prepared file, Done done);
    // Flushes, places and reports every file added since the last commit.
    void commit();

    std::size_t pending() const { return entries_.size(); }
    // How many files the group holds before it commits by itself.
    std::size_t capacity() const { return capacity_; }

  private:
    struct Entry {
        std::unique_ptr<AtomicFileWriter> writer;
        std::optional<Failure> failure;
        Done done;
    };

    std::size_t capacity_;
    AtomicFileWriter::Temporary temporary_;
    std::vector<Entry> entries_;
};

// Waits until everything written to the file system that holds `place` is on the disk
// (syncfs). Returns an error text, or nothing on success.
std::optional<std::string> flushFileSystem(const std::filesystem::path& place);

} // namespace sheetcore
