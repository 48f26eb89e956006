#pragma once

// Texts that more than one program shows, kept in one place and one form. Each program keeps
// its own texts beside its state, in the same form (inline constexpr const char*).

#include "toolkit/host.h"

namespace toolkit {

inline constexpr const char* AlreadyRunningText = "本プログラムは既に起動されて居ます！";
inline constexpr const char* AlreadyRunningTitle = "警告";

// Said, with the lock's path and the reason, when the lock that keeps a second copy out cannot
// be used. The program then starts unguarded: refusing would lock the user out of the program
// over a fault in a temporary folder.
inline constexpr const char* InstanceLockFailedText =
    "二重起動を確かめるためのロックファイルを使えませんでした。このまま起動します。";

// The template every new or converted sheet starts from, beside the programs.
inline constexpr const char* TemplateName = "base.bmp";

// The one answer to a second copy started while the first runs; the caller then ends.
inline void tellAlreadyRunning(Host& host) {
    host.message(AlreadyRunningText, AlreadyRunningTitle, MessageIcon::Critical,
                 MessageButtons::Ok);
}

} // namespace toolkit
