#pragma once

// The extractor's work without any window: copying the bitmap out of a DTX file and the
// names the dialogs propose. Shared by quistle and the batch command.

#include "sheetcore/atomicfile.h"
#include "sheetcore/error.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace extractcore {

// A DTX file starts with a header of this many bytes that nobody reads; the bitmap follows.
inline constexpr std::uintmax_t HeaderSize = 64;
// The most the copy ever holds in memory when the kernel cannot copy for it.
inline constexpr std::size_t ChunkSize = 8192;

// Raised instead of writing when the destination is the source under any of its names.
class SameFileError : public sheetcore::Error {
  public:
    using sheetcore::Error::Error;
};

// A long copy starts writing each step of this many bytes to the disk as soon as it is copied,
// and waits for the step before, so that the disk works while the copy goes on and the final
// flush finds little left to do; the memory the copy fills stays bounded too.
inline constexpr std::uintmax_t WriteOutStep = std::uintmax_t{128} << 20;

// How the bytes travel. Kernel methods fall back to Buffered where the file systems or the
// kind of file do not allow them, so every method copies every file.
enum class CopyMethod { CopyFileRange, SendFile, Buffered };
// The two kernel calls measured alike and both well ahead of the buffer (extract_bench);
// copy_file_range is the one made for copies between files.
inline constexpr CopyMethod DefaultCopyMethod = CopyMethod::CopyFileRange;

// Copies everything behind the header of `source` into `destination`, replacing it only once
// the copy is complete: on any failure the old destination stays whole and nothing else is
// left behind. A source no longer than the header gives an empty destination. Returns the
// number of bytes written. Throws SameFileError when both paths name one file (also through
// hard or symbolic links) and sheetcore::Error for every other failure.
std::uintmax_t copyBehindHeader(const std::filesystem::path& source,
                                const std::filesystem::path& destination,
                                CopyMethod method = DefaultCopyMethod);

// The same copy into a writer that the caller commits, for a batch that flushes many files at
// once (sheetcore::WriteGroup). Throws as copyBehindHeader does.
std::uintmax_t copyBehindHeader(const std::filesystem::path& source,
                                sheetcore::AtomicFileWriter& out,
                                CopyMethod method = DefaultCopyMethod);

// The copy loop of copyBehindHeader alone: everything from the current position of the open
// file `in` to its end, written into `out`, which is not committed. The names are for messages.
// Apart so that the loop can be measured without the final sync of the destination. `step` is
// WriteOutStep but for tests.
std::uintmax_t appendRest(int in, sheetcore::AtomicFileWriter& out, CopyMethod method,
                          const std::filesystem::path& source,
                          const std::filesystem::path& destination,
                          std::uintmax_t step = WriteOutStep);

using sheetcore::isSameFile;

// The title with its extension replaced by ".bmp", or ".bmp" appended when it has none. A
// leading dot starts a hidden name, not an extension.
std::string proposedName(const std::string& title);

} // namespace extractcore
