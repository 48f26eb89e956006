#include "sheetcore/writegroup.h"

#include "message.h"
#include "sheetcore/error.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace sheetcore {

namespace {

using detail::joined;
using detail::quoted;
using detail::systemMessage;

std::string failureOf(const std::exception_ptr& thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception& error) {
        return std::string(error.what());
    } catch (...) {
    }
    return std::string("Cannot write the file: unknown failure.");
}

// A rename over a file's last name frees that file's blocks inside the call, and with many
// files replaced that is most of what placing them costs. Holding each replaced file open
// across its rename moves the freeing to the last close, which a thread of its own then does
// beside the next renames. Going out of scope waits until every held file is closed.
class ReplacedFiles {
  public:
    explicit ReplacedFiles(bool beside) : beside_(beside) {}
    ~ReplacedFiles() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }
    ReplacedFiles(const ReplacedFiles&) = delete;
    ReplacedFiles& operator=(const ReplacedFiles&) = delete;

    // The file now at the target, held without reading it; -1 when there is none.
    static int hold(const std::filesystem::path& target) {
        return ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    }

    // Closes a held file, on a thread where there is one and they are not too far behind: each
    // held file takes a descriptor, and there are only so many. Whatever goes wrong here, the
    // file is closed all the same, right away.
    void letGo(int fd) noexcept {
        if (fd < 0)
            return;
        try {
            std::unique_lock<std::mutex> lock(mutex_);
            while (beside_ && threads_.size() < Threads)
                threads_.emplace_back([this] { run(); });
            if (beside_ && held_.size() < MostHeld) {
                held_.push_back(fd);
                lock.unlock();
                wake_.notify_one();
                return;
            }
        } catch (...) {
            // No thread (more): this one closes them.
            beside_ = !threads_.empty();
        }
        ::close(fd);
    }

  private:
    static constexpr std::size_t MostHeld = 64;
    // Freeing a file takes several times as long as placing one; two threads beside the one
    // placing keep up better than one.
    static constexpr std::size_t Threads = 2;

    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return ending_ || !held_.empty(); });
            if (held_.empty())
                return;
            const int fd = held_.front();
            held_.pop_front();
            lock.unlock();
            ::close(fd);
            lock.lock();
        }
    }

    bool beside_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<int> held_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

} // namespace

std::optional<std::string> flushFileSystem(const std::filesystem::path& place) {
    const int fd = ::open(place.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return joined("cannot open ", quoted(place), ": ", systemMessage(errno));
    // Since Linux 5.8 this also reports a failed write-back of any file on the file system.
    const int result = ::syncfs(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0)
        return systemMessage(error);
    return std::nullopt;
}

namespace {

// A group must leave the program most of the files it may open: its own reading, and whatever
// else the process holds.
std::size_t openFilesToSpare() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return WriteGroup::DefaultCapacity;
    return static_cast<std::size_t>(limit.rlim_cur / 4);
}

} // namespace

WriteGroup::WriteGroup(std::size_t capacity, AtomicFileWriter::Temporary temporary)
    : capacity_(std::max<std::size_t>(1, std::min(capacity, openFilesToSpare()))),
      temporary_(temporary) {}

WriteGroup::~WriteGroup() = default;

bool WriteGroup::add(const std::filesystem::path& target, const Fill& fill, Done done,
                     Existing existing) {
    if (entries_.size() >= capacity_)
        commit();
    return add(prepare(target, fill, existing), std::move(done));
}

WriteGroup::Prepared WriteGroup::prepare(const std::filesystem::path& target, const Fill& fill,
                                         Existing existing) const {
    Prepared file;
    try {
        file.writer = std::make_unique<AtomicFileWriter>(target, temporary_, existing);
        fill(*file.writer);
        // Starts the write-out now, so the disk works while the next file is made.
        file.writer->finish();
    } catch (...) {
        file.writer.reset();
        file.failure = failureOf(std::current_exception());
    }
    return file;
}

bool WriteGroup::add(Prepared file, Done done) {
    if (entries_.size() >= capacity_)
        commit();
    Entry entry;
    entry.done = std::move(done);
    entry.writer = std::move(file.writer);
    if (file.failure)
        entry.failure = Failure{std::move(*file.failure)};
    if (!entry.writer && !entry.failure)
        entry.failure = Failure{"Cannot write the file: it was not made."};
    const bool filled = !entry.failure;
    entries_.push_back(std::move(entry));
    return filled;
}

void WriteGroup::commit() {
    std::vector<Entry> entries = std::move(entries_);
    entries_.clear();

    // One flush per file system: what the group wrote is all on the disk before any file takes
    // its target's place, so a crash can never leave a target naming a file not yet written.
    // A single file is flushed by itself: flushing its whole file system would also wait for
    // whatever other programs have written there.
    const auto live = std::count_if(entries.begin(), entries.end(),
                                    [](const Entry& entry) { return entry.writer != nullptr; });
    std::map<dev_t, std::pair<std::filesystem::path, std::optional<std::string>>> fileSystems;
    std::vector<dev_t> deviceOf(entries.size(), 0);
    std::map<std::filesystem::path, std::optional<dev_t>> devices;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        if (!entry.writer)
            continue;
        const std::filesystem::path folder = entry.writer->folder();
        struct stat info {};
        // The files of a batch mostly share one folder, which is looked at once.
        auto known = devices.find(folder);
        if (known == devices.end() && live != 1)
            known = devices
                        .emplace(folder, ::stat(folder.c_str(), &info) == 0
                                             ? std::optional<dev_t>(info.st_dev)
                                             : std::nullopt)
                        .first;
        if (live == 1 || !known->second) {
            // Alone, or cannot be told apart from the others: flush this file on its own.
            try {
                entry.writer->flush();
            } catch (...) {
                entry.writer.reset();
                entry.failure = Failure{failureOf(std::current_exception())};
            }
            deviceOf[i] = static_cast<dev_t>(-1);
            continue;
        }
        deviceOf[i] = *known->second;
        fileSystems.try_emplace(*known->second, folder, std::nullopt);
    }
    for (auto& [device, flushed] : fileSystems)
        flushed.second = flushFileSystem(flushed.first);

    std::set<std::filesystem::path> folders;
    {
        // Nothing but the placing below runs on this thread meanwhile, so the handlers that
        // remove a temporary named for a moment are looked at once for all the files.
        const detail::EndingHandlersChecked handlers;
        // Every replaced file is let go before the folders are flushed, which needs a
        // descriptor of its own.
        ReplacedFiles replaced(live > 1);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Entry& entry = entries[i];
            if (!entry.writer)
                continue;
            const auto fileSystem = fileSystems.find(deviceOf[i]);
            if (fileSystem != fileSystems.end() && fileSystem->second.second) {
                entry.failure = Failure{
                    joined("Cannot write ", quoted(entry.writer->target()),
                           ": the disk did not take the file: ", *fileSystem->second.second, ".")};
                entry.writer.reset();
                continue;
            }
            const int old = ReplacedFiles::hold(entry.writer->target());
            bool placed = false;
            try {
                entry.writer->publish();
                placed = true;
                folders.insert(entry.writer->folder());
            } catch (const TargetExists& taken) {
                entry.failure = Failure{taken.what(), true};
            } catch (...) {
                entry.failure = Failure{failureOf(std::current_exception())};
            }
            if (placed)
                replaced.letGo(old);
            else if (old >= 0)
                ::close(old); // still named, so nothing is freed
            entry.writer.reset();
        }
    }
    for (const std::filesystem::path& folder : folders)
        syncFolder(folder);

    for (Entry& entry : entries) {
        if (entry.done)
            entry.done(entry.failure);
    }
}

} // namespace sheetcore
