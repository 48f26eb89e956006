#pragma once

// Folder texts as the programs keep them: always ending in the separator. Free of Qt so that
// the state of every program can use them.

#include "sheetcore/atomicfile.h"

#include <string>

namespace toolkit {

// The template sheet that the editor, the converter and the batch command read.
inline constexpr const char* TemplateFileName = "base.bmp";

// Appends the separator unless the text already ends in one (a root stays as it is). An empty
// folder stands for the current one; a separator would turn it into the root.
inline std::string withTrailingSeparator(const std::string& folder) {
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + '/';
}

// The path up to and including its last separator, or nothing when it has none.
inline std::string folderOf(const std::string& path) {
    const auto separator = path.find_last_of('/');
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Keeps every writer of this program off the template the programs read from `programFolder`,
// by whatever name, link or hard link a target reaches it.
inline void protectTemplate(const std::string& programFolder) {
    sheetcore::protectFromWriters(withTrailingSeparator(programFolder) + TemplateFileName,
                                  "the template");
}

} // namespace toolkit
