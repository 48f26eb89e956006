#pragma once

// What a drop on a window opens: one file, as the window's open command would open it. Several
// things at once, a folder or something that is no file here are refused with a message, since
// guessing which one was meant could open the wrong file. Free of Qt.

#include <string>
#include <vector>

namespace toolkit {

inline constexpr const char* DropRefusalTitle = "警告";
inline constexpr const char* DropSeveralText = "一度に開けるファイルは一つだけです。\n"
                                               "ファイルを一つだけドロップして下さい。";
inline constexpr const char* DropFolderText = "フォルダーは開けません。\n"
                                              "ファイルを一つドロップして下さい。";
inline constexpr const char* DropNotAFileText = "このコンピューターのファイルではないので、"
                                                "開けません。\n"
                                                "ファイルを一つドロップして下さい。";

struct DropVerdict {
    std::string path;    // the file to open; empty when refused
    std::string refusal; // the message that says why not; empty when accepted
    friend bool operator==(const DropVerdict&, const DropVerdict&) = default;
};

// `localPaths` are the dropped items that name files on this machine, `otherItems` counts the
// rest (web addresses and the like). A file that does not exist is accepted: opening it says
// what the open command says of a missing file.
DropVerdict judgeDrop(const std::vector<std::string>& localPaths, int otherItems);

} // namespace toolkit
