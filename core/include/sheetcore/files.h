#pragma once

// Small helpers for the files the programs are given: opening an input that may be anything
// (a device, a FIFO, a folder, a file cut short), naming paths in messages, and telling whether
// two names are one file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <sys/stat.h>

namespace sheetcore {

// The path in double quotes, fit for a one-line message: control characters (a newline in a
// name), quotes, backslashes and bytes that are not UTF-8 are written as escapes, so the text is
// valid UTF-8 and a name cannot break a line or pose as another message.
std::string quotedPath(const std::filesystem::path& path);

// A regular file opened for reading. Anything else (a folder, a device, a FIFO, a socket) is
// refused before it is read, and opening never blocks: a FIFO without a writer does not hang.
// Every failure throws Error with a message that names the file.
class InputFile {
  public:
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    // Length when opened.
    std::int64_t length() const { return static_cast<std::int64_t>(status_.st_size); }
    const struct stat& status() const { return status_; }

    // Up to bytes.size() bytes from the offset; fewer only where the file ends.
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> bytes);
    // Up to bytes.size() bytes from the file position; fewer only where the file ends.
    std::size_t read(std::span<std::uint8_t> bytes);

  private:
    std::filesystem::path path_;
    int fd_ = -1;
    struct stat status_ {};
};

// Throws the Error InputFile throws for a path that exists but is no regular file; does nothing
// for a regular file or a missing one. For callers that open through other means.
void checkRegularOrMissing(const std::filesystem::path& path);

// True when both paths exist and are one file: same device and inode, links followed. Writing
// to such a target would destroy the file being read.
bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b);
// The same for a file already open.
bool isSameFile(const struct stat& open, const std::filesystem::path& other);

} // namespace sheetcore
