#pragma once

// Where the programs' file dialogs start. A program run from a folder the user unpacked or built
// it in keeps its files beside it; an installed one lives in a system folder where the user can
// neither find sheets nor write, so its dialogs start in the user's home folder. The template is
// read from the program folder either way. Free of Qt.

#include "toolkit/paths.h"

#include <string>

namespace toolkit {

struct StartFolderFacts {
    std::string programFolder; // as programFolder() gives it
    // The template lies in the shared data folder instead of beside the executable: the
    // program folder is then a data folder, never a place for the user's own files.
    bool installed = false;
    bool programFolderWritable = true; // by this user, see writableByUser()
    std::string homeFolder;            // empty when the user has no usable one
};

// The program folder when the user keeps files there, otherwise the home folder; without a home
// folder, the program folder still. Always ends in the separator.
inline std::string startFolderFor(const StartFolderFacts& facts) {
    const bool userFolder = facts.programFolderWritable && !facts.installed;
    if (userFolder || facts.homeFolder.empty())
        return withTrailingSeparator(facts.programFolder);
    return withTrailingSeparator(facts.homeFolder);
}

// Whether the folder is meant for this user to write in: the permission bits of the user's own
// class (owner, group or others) grant it and the system lets it happen (read-only mounts,
// access lists). Unlike access() alone, this does not count the superuser's override, so a
// folder made read-only is read-only to root as well.
bool writableByUser(const std::string& folder);

// $HOME, or the password database's home folder, when it is a folder; otherwise nothing.
std::string homeFolder();

// The start folder of a program whose programFolder() is `programFolder`, from the facts of the
// running executable and user.
std::string startFolder(const std::string& programFolder);

} // namespace toolkit
