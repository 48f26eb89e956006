#include "sheetcore/atomicfile.h"

#include "message.h"
#include "sheetcore/error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace sheetcore {

namespace {

using detail::joined;
using detail::quoted;
using detail::systemMessage;

// The process umask, read without changing it: setting it to probe would race with any
// other thread that creates files meanwhile.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

void closeQuietly(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target) : target_(target) {
    if (target_.empty() || !target_.has_filename()) {
        throw Error(joined("Cannot write ", quoted(target), ": no file name given."));
    }
    // Writing through a link should replace the file it points at, not the link.
    std::error_code ec;
    if (std::filesystem::is_symlink(target_, ec) && std::filesystem::exists(target_, ec)) {
        target_ = std::filesystem::canonical(target_, ec);
        if (ec) {
            target_ = target;
        }
    }

    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        throw Error(joined("Cannot write ", quoted(target), ": it is a folder."));
    }

    std::filesystem::path folder = target_.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::string pattern = (folder / joined(".", target_.filename().string(), ".XXXXXX")).string();
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        throw Error(joined("Cannot write ", quoted(target), ": cannot create a file in ",
                           quoted(folder), ": ", systemMessage(error), "."));
    }
    temp_ = pattern;
}

AtomicFileWriter::~AtomicFileWriter() {
    if (committed_) {
        return;
    }
    closeQuietly(fd_);
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
    }
}

void AtomicFileWriter::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) {
        throw Error(joined("Cannot write ", quoted(target_), ": the file is no longer open."));
    }
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            // Give up the temporary file now, so that a caller who keeps the writer after
            // the failure still leaves nothing behind.
            closeQuietly(fd_);
            fd_ = -1;
            ::unlink(temp_.c_str());
            temp_.clear();
            throw Error(joined("Cannot write ", quoted(target_), ": ", systemMessage(error), "."));
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void AtomicFileWriter::commit() {
    if (committed_) {
        return;
    }
    if (fd_ < 0) {
        throw Error(joined("Cannot write ", quoted(target_), ": the file is no longer open."));
    }
    auto fail = [this](const std::string& what, int error) {
        closeQuietly(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
        temp_.clear();
        throw Error(
            joined("Cannot write ", quoted(target_), ": ", what, systemMessage(error), "."));
    };

    // The new file takes the place of the old one, so it keeps the old one's permissions;
    // a new file gets the usual ones rather than mkstemp's private 0600.
    struct stat existing {};
    const bool replacing = ::stat(target_.c_str(), &existing) == 0;
    const mode_t mode = replacing ? existing.st_mode & 07777 : 0644 & ~currentUmask();
    if (::fchmod(fd_, mode) != 0) {
        fail("cannot set the permissions: ", errno);
    }
    if (replacing && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
        // Only possible with the rights to do so; a file of our own needs nothing.
        [[maybe_unused]] const int ignored = ::fchown(fd_, existing.st_uid, existing.st_gid);
    }
    if (::fsync(fd_) != 0) {
        fail("", errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fail("", errno);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        fail("", errno);
    }
    committed_ = true;
    temp_.clear();

    // Make the rename itself survive a crash; the data is already safe, so this is best effort.
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace sheetcore
