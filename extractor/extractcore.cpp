#include "extractcore.h"

#include "sheetcore/atomicfile.h"
#include "sheetcore/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <sys/sendfile.h>
#include <unistd.h>

namespace extractcore {

namespace {

using sheetcore::quotedPath;

std::string quoted(const std::filesystem::path& path) {
    return quotedPath(path);
}

// Fills as much of `buffer` as the file still holds; short only at the end of the file.
std::size_t readFully(int fd, std::span<std::uint8_t> buffer, const std::filesystem::path& path) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            throw sheetcore::Error(
                "Cannot read " + quoted(path) + ": " + std::strerror(error) + ".", error);
        }
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

// Starts the write-out of each step of the destination once it is copied and waits for the
// step before. Only a hint to the kernel: a failed write-out is reported by the final flush.
class WriteOutPacer {
  public:
    WriteOutPacer(int fd, std::uintmax_t step)
        : fd_(fd), step_(std::max<std::uintmax_t>(step, 1)) {}

    // The destination now holds `end` bytes.
    void reached(std::uintmax_t end) {
        if (end - started_ < step_)
            return;
        ::sync_file_range(fd_, static_cast<off64_t>(started_), static_cast<off64_t>(end - started_),
                          SYNC_FILE_RANGE_WRITE);
        if (started_ > waited_)
            ::sync_file_range(
                fd_, static_cast<off64_t>(waited_), static_cast<off64_t>(started_ - waited_),
                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        waited_ = started_;
        started_ = end;
    }

  private:
    int fd_;
    std::uintmax_t step_;
    std::uintmax_t started_ = 0; // write-out started for everything below
    std::uintmax_t waited_ = 0;  // and waited for below this
};

// `copied` bytes are in the destination already.
std::uintmax_t copyBuffered(int in, sheetcore::AtomicFileWriter& out,
                            const std::filesystem::path& source, std::uintmax_t copied,
                            WriteOutPacer& pacer) {
    std::array<std::uint8_t, ChunkSize> chunk;
    for (;;) {
        const std::size_t got = readFully(in, chunk, source);
        if (got == 0)
            break;
        out.write(std::span<const std::uint8_t>(chunk.data(), got));
        copied += got;
        pacer.reached(copied);
    }
    return copied;
}

// Errors that mean "the kernel will not copy between these two", not that anything failed.
bool kernelDeclines(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP ||
           error == EBADF || error == ETXTBSY || error == EPERM;
}

// Both kernel calls move bytes from the input's file position to the output's, so a fallback
// simply goes on from where they stopped.
template <typename KernelCopy>
std::uintmax_t copyInKernel(int in, sheetcore::AtomicFileWriter& out,
                            const std::filesystem::path& source,
                            const std::filesystem::path& destination, WriteOutPacer& pacer,
                            std::uintmax_t step, KernelCopy kernelCopy) {
    // A step per request: few calls, and the write-out of each step starts right after it.
    const auto request = static_cast<std::size_t>(std::min<std::uintmax_t>(step, 1u << 30));
    std::uintmax_t copied = 0;
    for (;;) {
        const ssize_t moved = kernelCopy(in, out.fd(), std::max<std::size_t>(request, 1));
        if (moved > 0) {
            copied += static_cast<std::uintmax_t>(moved);
            pacer.reached(copied);
            continue;
        }
        if (moved == 0) {
            // Files whose size the kernel does not know (proc, some fuse) report an early end
            // to these calls; reading tells the true end.
            if (copied == 0)
                return copyBuffered(in, out, source, 0, pacer);
            return copied;
        }
        if (errno == EINTR)
            continue;
        if (copied == 0 && kernelDeclines(errno))
            return copyBuffered(in, out, source, 0, pacer);
        const int error = errno;
        throw sheetcore::Error("Cannot copy " + quoted(source) + " to " + quoted(destination) +
                                   ": " + std::strerror(error) + ".",
                               error);
    }
}

} // namespace

std::uintmax_t copyBehindHeader(const std::filesystem::path& source,
                                const std::filesystem::path& destination, CopyMethod method) {
    // Only a regular file is a source: a device behind a DTX name would be copied for ever and
    // a FIFO would block.
    sheetcore::InputFile in(source);
    if (sheetcore::isSameFile(in.status(), destination))
        throw SameFileError("Cannot write " + quoted(destination) + ": it is the source file " +
                            quoted(source) + " itself.");

    std::array<std::uint8_t, HeaderSize> header;
    in.read(header);

    sheetcore::AtomicFileWriter out(destination);
    // Again where the writer will put the file: a link made at the name meanwhile counts.
    if (sheetcore::isSameFile(in.status(), out.target()))
        throw SameFileError("Cannot write " + quoted(destination) + ": it is the source file " +
                            quoted(source) + " itself.");
    const std::uintmax_t copied = appendRest(in.fd(), out, method, source, destination);
    out.commit();
    return copied;
}

std::uintmax_t copyBehindHeader(const std::filesystem::path& source,
                                sheetcore::AtomicFileWriter& out, CopyMethod method) {
    sheetcore::InputFile in(source);
    if (sheetcore::isSameFile(in.status(), out.target()))
        throw SameFileError("Cannot write " + quoted(out.target()) + ": it is the source file " +
                            quoted(source) + " itself.");

    std::array<std::uint8_t, HeaderSize> header;
    in.read(header);
    return appendRest(in.fd(), out, method, source, out.target());
}

std::uintmax_t appendRest(int in, sheetcore::AtomicFileWriter& out, CopyMethod method,
                          const std::filesystem::path& source,
                          const std::filesystem::path& destination, std::uintmax_t step) {
    WriteOutPacer pacer(out.fd(), step);
    switch (method) {
    case CopyMethod::CopyFileRange:
        return copyInKernel(in, out, source, destination, pacer, step,
                            [](int from, int to, std::size_t count) {
                                return ::copy_file_range(from, nullptr, to, nullptr, count, 0);
                            });
    case CopyMethod::SendFile:
        return copyInKernel(in, out, source, destination, pacer, step,
                            [](int from, int to, std::size_t count) {
                                return ::sendfile(to, from, nullptr, count);
                            });
    case CopyMethod::Buffered:
        break;
    }
    return copyBuffered(in, out, source, 0, pacer);
}

std::string proposedName(const std::string& title) {
    const auto dot = title.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        return title + ".bmp";
    return title.substr(0, dot) + ".bmp";
}

} // namespace extractcore
