#pragma once

// Where the running program and its data lie. Free of Qt: the command line finds its template
// and its picture module without starting it.

#include "toolkit/paths.h"

#include <string>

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

} // namespace toolkit
