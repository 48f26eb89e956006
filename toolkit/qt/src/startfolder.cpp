/*
 * Collects facts about the program's folder and the user's home folder, then leaves the choice
 * between them to startFolderFor. Every call asks the system again, so changed permissions or a
 * changed HOME take effect at once. The program counts as installed when its folder differs from
 * that of the executable.
 */
#include "toolkit/startfolder.h"

#include "toolkit/program.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace toolkit {

namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool inGroup(gid_t group) {
    if (group == ::getegid())
        return true;
    // A size of 0 asks only for the number of supplementary groups. The effective group is tested
    // first because this list need not contain it.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == group)
            return true;
    return false;
}

} // namespace

bool writableByUser(const std::string& folder) {
    struct stat info {};
    if (folder.empty() || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // Both this check and the mode bits below must agree. Root passes here, yet gets false for
    // another user's folder of mode 0755.
    if (::access(folder.c_str(), W_OK) != 0)
        return false;
    if (info.st_uid == ::geteuid())
        return (info.st_mode & S_IWUSR) != 0;
    if (inGroup(info.st_gid))
        return (info.st_mode & S_IWGRP) != 0;
    return (info.st_mode & S_IWOTH) != 0;
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && isFolder(home))
        return withTrailingSeparator(home);
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && isFolder(entry->pw_dir))
        return withTrailingSeparator(entry->pw_dir);
    return {};
}

std::string startFolder(const std::string& programFolder) {
    const std::string folder = withTrailingSeparator(programFolder);
    StartFolderFacts facts;
    facts.programFolder = folder;
    facts.installed = folder != withTrailingSeparator(executableFolder());
    facts.programFolderWritable = writableByUser(folder);
    facts.homeFolder = homeFolder();
    return startFolderFor(facts);
}

} // namespace toolkit
