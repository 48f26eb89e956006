#pragma once

#include "toolkit/paths.h"

#include <memory>
#include <optional>
#include <string>

class QLockFile;

namespace toolkit {

// The folder the running executable lies in, without a trailing separator.
std::string executableFolder();

// The folder of the running executable with a separator appended when it lacks one; for an
// installed program whose template lies in the shared data folder instead, that folder.
std::string programFolder();

// The choice programFolder() makes for an executable in `executableFolder`: that folder when the
// template base.bmp lies in it, otherwise the data folder `dataFolder` (relative to the
// executable's folder, or absolute) when the template lies there, otherwise again the
// executable's folder. Always ends in the separator.
std::string programFolderFor(const std::string& executableFolder, const std::string& dataFolder);

// The file named on the command line (after QApplication has taken its own options), made
// absolute, or nothing when none is named. A desktop entry or a file manager's "open with"
// passes one file this way. A leading "--" only ends the options. The bytes of the name are
// kept as they are, so that a name in any encoding reaches the file system unchanged.
std::optional<std::string> fileArgument(int argc, char** argv);

// Where the guard of that program keeps its lock file for the current user.
std::string instanceLockPath(const std::string& programName);

// One running copy per user and program. A lock left by a crashed run is taken over.
class SingleInstanceGuard {
  public:
    explicit SingleInstanceGuard(const std::string& programName);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;
    bool alreadyRunning() const { return !held_; }

  private:
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

} // namespace toolkit
