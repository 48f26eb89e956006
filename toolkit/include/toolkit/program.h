#pragma once

#include "toolkit/paths.h"

#include <memory>
#include <string>

class QLockFile;

namespace toolkit {

// The folder of the running executable with a separator appended when it lacks one.
std::string programFolder();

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
