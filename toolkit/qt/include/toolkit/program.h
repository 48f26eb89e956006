#pragma once

#include "toolkit/host.h"
#include "toolkit/paths.h"
#include "toolkit/programfolder.h"

#include <memory>
#include <optional>
#include <string>

namespace toolkit {

// The file named on the command line (after QApplication has taken its own options), made
// absolute, or nothing when none is named. A desktop entry or a file manager's "open with"
// passes one file this way. A leading "--" only ends the options. The bytes of the name are
// kept as they are, so that a name in any encoding reaches the file system unchanged.
std::optional<std::string> fileArgument(int argc, char** argv);

// Where the instance locks may live: the session's runtime folder (empty when there is none),
// and the temporary folder under which a folder private to the user stands in for it.
struct LockPlaces {
    std::string runtimeFolder;
    std::string temporaryFolder;
};

// The places this process is given: XDG_RUNTIME_DIR and the temporary folder.
LockPlaces lockPlacesFromEnvironment();

// Where the guard of that program keeps its lock file for the current user; empty when no
// folder there can be trusted with it.
std::string instanceLockPath(const std::string& programName,
                             const LockPlaces& places = lockPlacesFromEnvironment());

// One running copy per user and program. A lock left by a crashed run is taken over. The lock
// lives only in a folder of the user's own that nobody else can write to, in a file of the user's
// own; anything else found there is reported, never taken as a running copy.
class SingleInstanceGuard {
  public:
    explicit SingleInstanceGuard(const std::string& programName);
    SingleInstanceGuard(const std::string& programName, const LockPlaces& places);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;
    // Another copy holds the lock.
    bool alreadyRunning() const { return running_; }
    // Neither held nor held by another copy: the lock could not be used, for this reason (in
    // Japanese). Empty otherwise.
    const std::string& failure() const { return failure_; }
    // The lock file, or the folder that was refused.
    const std::string& lockPath() const { return path_; }

  private:
    int file_ = -1;
    bool running_ = false;
    std::string failure_;
    std::string path_;
};

// Tells the user, when the guard could not use its lock, which file or folder and why; nothing
// otherwise.
void tellInstanceLockFailure(Host& host, const SingleInstanceGuard& guard);

// What each windowed program does before it reads its template: says why its lock failed, if it
// did, finds its folder and keeps every save of the run off the template there, by whatever
// name or link. Returns the folder.
std::string settleProgramFolder(Host& host, const SingleInstanceGuard& guard);

} // namespace toolkit
