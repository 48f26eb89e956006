#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace sheetcore {

// Writes into a temporary file beside the target and renames it over the target on commit(),
// so that the target is either the old file or the complete new one. Dropping the writer
// without commit() removes the temporary file. Every failure throws Error.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(const std::filesystem::path& target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::span<const std::uint8_t> bytes);
    int fd() const { return fd_; } // for kernel-side copies into the temporary file
    void commit();

  private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool committed_ = false;
};

void writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// True when both paths exist and are one file: same device and inode, links followed. Writing
// to such a target would destroy the file being read.
bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace sheetcore
