#pragma once

// The reasons users meet, said in Japanese for the programs' message boxes. A failure the list
// does not know keeps the system's own text. Free of Qt, for the handlers.

#include "sheetcore/error.h"

#include <exception>
#include <string>

namespace toolkit {

inline std::string japaneseReason(const std::exception& failure) {
    const auto* error = dynamic_cast<const sheetcore::Error*>(&failure);
    switch (error != nullptr ? error->reason() : sheetcore::Reason::Other) {
    case sheetcore::Reason::NoSuchFile:
        return "ファイルが見つかりません。";
    case sheetcore::Reason::PermissionDenied:
        return "アクセスが拒否されました。";
    case sheetcore::Reason::WriteProtected:
        return "ファイルが書き込み禁止になっています。";
    case sheetcore::Reason::ReadOnlyDisk:
        return "書き込み禁止のディスクです。";
    case sheetcore::Reason::DiskFull:
        return "ディスクの空き容量が足りません。";
    case sheetcore::Reason::TooLarge:
        return "ファイルが大きすぎます。";
    case sheetcore::Reason::NotARegularFile:
        return "フォルダーや装置などで、通常のファイルではありません。";
    case sheetcore::Reason::NotAPicture:
        return "画像ファイルではないか、読み込めない形式です。";
    case sheetcore::Reason::CutShort:
        return "ファイルが途中で切れています。";
    case sheetcore::Reason::Other:
        break;
    }
    return failure.what();
}

// A message for a failure with a file: what could not be done, the file, and why.
inline std::string failureMessage(const std::string& what, const std::string& path,
                                  const std::exception& failure) {
    return what + "\n" + path + "\n\n" + japaneseReason(failure);
}

} // namespace toolkit
