/*
 * Opens regular files for reading, fills whole spans from them, compares files by identity and
 * makes paths printable for messages. An InputFile checks the path, opens it, then checks the
 * opened descriptor again and keeps its status. Both of its read methods share one loop that hides
 * short and interrupted reads. System failures and refused kinds of file leave as an Error with
 * the quoted path in its text, while the comparisons answer false when a file cannot be examined.
 */
#include "sheetcore/files.h"

#include "message.h"
#include "sheetcore/error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace sheetcore {

namespace {

using detail::joined;
using detail::quoted;
using detail::systemMessage;

void appendEscaped(std::string& out, unsigned value, const char* format) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

// Length of the well-formed UTF-8 sequence at text[i], or 0 when there is none.
std::size_t utf8Length(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned codePoint = 0;
    // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    // Checked before the loop, so that a sequence cut off by the end of the text is not read past
    // it.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3Fu);
    }
    // Only the shortest form counts: E0 80 AF has the right bit pattern but decodes to 0x2F, below
    // 0x800, and is refused.
    const bool overlong =
        (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF)
        return 0;
    return length;
}

[[noreturn]] void refuseKind(const std::filesystem::path& path, const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        throw Error(joined("Cannot read ", quoted(path), ": it is a folder."),
                    Reason::NotARegularFile);
    throw Error(joined("Cannot read ", quoted(path), ": it is not a regular file."),
                Reason::NotARegularFile);
}

} // namespace

std::string quotedPath(const std::filesystem::path& path) {
    const std::string& text = path.native();
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8Length(text, i);
            // C1 controls (U+0080 to U+009F) are control characters too.
            if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
                appendEscaped(out, static_cast<unsigned char>(text[i + 1]), "\\u%04X");
                i += 2;
            } else if (length > 0) {
                out.append(text, i, length);
                i += length;
            } else {
                // Just this one byte is escaped, so decoding starts afresh at the next and a valid
                // character after it survives.
                appendEscaped(out, c, "\\x%02X");
                ++i;
            }
            continue;
        }
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        // Doubled, so that a backslash followed by n in a name stays distinct from an escaped line
        // feed.
        case '\\':
            out += "\\\\";
            break;
        default:
            if (c < 0x20 || c == 0x7F)
                appendEscaped(out, c, "\\x%02X");
            else
                out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
    return out;
}

InputFile::InputFile(const std::filesystem::path& path) : path_(path) {
    // Looked at before opening, so that a device is never opened at all.
    checkRegularOrMissing(path);
    // O_NONBLOCK: a FIFO put in the file's place meanwhile still does not block the open.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
        const int error = errno;
        throw Error(joined("Cannot open ", quoted(path), ": ", systemMessage(error), "."), error);
    }
    if (::fstat(fd_, &status_) != 0) {
        // Saved first because close may change errno. The descriptor is closed by hand since the
        // destructor does not run when the constructor throws.
        const int error = errno;
        ::close(fd_);
        throw Error(joined("Cannot read ", quoted(path), ": ", systemMessage(error), "."), error);
    }
    // The path may have come to name something else since the first check, so the descriptor
    // itself decides.
    if (!S_ISREG(status_.st_mode)) {
        ::close(fd_);
        refuseKind(path, status_);
    }
    // For a regular file the flag has done its work; failing to clear it is not treated as an
    // error.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

InputFile::~InputFile() {
    ::close(fd_);
}

namespace {

// Calls `readSome(done)` until `bytes` is full or the file ends; a read cut off by a signal is
// tried again.
template <typename ReadSome>
std::size_t readUntilFullOrEnd(const std::filesystem::path& path, std::span<std::uint8_t> bytes,
                               ReadSome readSome) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = readSome(done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            throw Error(joined("Cannot read ", quoted(path), ": ", systemMessage(error), "."),
                        error);
        }
        // End of file: the count returned is then smaller than the span, which tells the caller
        // that the data ran out.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace

// pread leaves the descriptor's position alone, so these calls can be mixed with read without
// disturbing it.
std::size_t InputFile::readAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
    return readUntilFullOrEnd(path_, bytes, [&](std::size_t done) {
        return ::pread(fd_, bytes.data() + done, bytes.size() - done,
                       static_cast<off_t>(offset) + static_cast<off_t>(done));
    });
}

// Continues from the descriptor's position, so successive calls walk through the file.
std::size_t InputFile::read(std::span<std::uint8_t> bytes) {
    return readUntilFullOrEnd(path_, bytes, [&](std::size_t done) {
        return ::read(fd_, bytes.data() + done, bytes.size() - done);
    });
}

// A failed stat passes silently; in the constructor, the open that follows then reports the error.
void checkRegularOrMissing(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        refuseKind(path, info);
}

bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat first {};
    return ::stat(a.c_str(), &first) == 0 && isSameFile(first, b);
}

// Device and inode are compared together because inode numbers repeat across devices. Hard links
// and symbolic links to the same file therefore match, whatever their paths.
bool isSameFile(const struct stat& open, const std::filesystem::path& other) {
    struct stat second {};
    return ::stat(other.c_str(), &second) == 0 && open.st_dev == second.st_dev &&
           open.st_ino == second.st_ino;
}

} // namespace sheetcore
