// The DTX copy on any bytes: the destination must hold exactly what follows the 64-byte header,
// for every copy method.

#include "extractcore.h"
#include "memory_file.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A read error ends the loop just as the end of the file does, so what comes back may be short;
// the caller's comparison of sizes has to catch that.
std::vector<std::uint8_t> contents(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    std::uint8_t chunk[65536];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    ::close(fd);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    // Made once per process and shared by every input. mkdtemp writes the chosen name over the X's
    // in `pattern`, so the string must be writable and holds the real path afterwards.
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "dtx-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern);
    }();
    const std::string& source = file.hold(data, size);
    // The test keeps the unsigned subtraction from wrapping: 100 bytes give a body of 36, 64 or
    // fewer give 0.
    const std::size_t body = size > extractcore::HeaderSize ? size - extractcore::HeaderSize : 0;
    static constexpr extractcore::CopyMethod Methods[] = {extractcore::CopyMethod::CopyFileRange,
                                                          extractcore::CopyMethod::SendFile,
                                                          extractcore::CopyMethod::Buffered};
    // The size alone picks the method, so a saved input repeats the same one: 100 % 3 is 1,
    // SendFile.
    const auto method = Methods[size % 3];
    const std::filesystem::path destination = folder / "I0000001.bmp";
    if (extractcore::copyBehindHeader(source, destination, method) != body)
        std::abort();
    const std::vector<std::uint8_t> written = contents(destination);
    // With an empty body the source pointer could lie past the end of `data`, so memcmp is
    // skipped.
    if (written.size() != body ||
        (body > 0 && std::memcmp(written.data(), data + extractcore::HeaderSize, body) != 0))
        std::abort();
    // Nothing but the destination is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++entries;
    if (entries != 1)
        std::abort();
    return 0;
}
