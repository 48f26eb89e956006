#pragma once

// The reasons users meet, said in Japanese for the programs' message boxes. Every failure gets a
// Japanese text: the English messages of the core and of the libraries never reach a box. Free
// of Qt, for the handlers.

#include "sheetcore/error.h"

#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <system_error>

namespace toolkit {

// The reason behind any failure: the core's own, running out of memory, or a system error
// number carried by the standard library.
inline sheetcore::Reason reasonOf(const std::exception& failure) {
    if (const auto* error = dynamic_cast<const sheetcore::Error*>(&failure))
        return error->reason();
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr)
        return sheetcore::Reason::OutOfMemory;
    if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) {
        const std::error_category& category = system->code().category();
        if (category == std::generic_category() || category == std::system_category())
            return sheetcore::reasonOfSystemError(system->code().value());
    }
    return sheetcore::Reason::Other;
}

// Without its full stop, for the error number to follow.
inline constexpr const char* WriteRefusedText =
    "この場所にはファイルを書き込めません。システムが書き込みを拒否しました";

// The Japanese text of a reason; Other has a general one.
inline std::string japaneseReasonText(sheetcore::Reason reason) {
    switch (reason) {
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
    case sheetcore::Reason::NotASheetLayout:
        return "ファイルの中身が、シートの 96 行 × 640 ピクセルに足りません"
               "（256 色・無圧縮のビットマップではありません）。";
    case sheetcore::Reason::UnsupportedSize:
        return "扱えない大きさの画像です。";
    case sheetcore::Reason::DecompressionBomb:
        return "ファイルの大きさに比べて画像が大きすぎるため、読み込みませんでした。";
    case sheetcore::Reason::LinkLoop:
        return "シンボリックリンクが循環しています。";
    case sheetcore::Reason::NameTooLong:
        return "ファイル名が長すぎます。";
    case sheetcore::Reason::OutOfMemory:
        return "メモリが足りません。";
    case sheetcore::Reason::FolderWriteProtected:
        return "ファイルのあるフォルダーが書き込み禁止になっています。"
               "別のフォルダーに保存してください。";
    case sheetcore::Reason::InputOutput:
        return "ディスクの読み書きに失敗しました。";
    case sheetcore::Reason::TooManyOpenFiles:
        return "開いているファイルが多すぎます。";
    case sheetcore::Reason::Busy:
        return "ファイルが使用中です。";
    case sheetcore::Reason::WriteRefused:
        return WriteRefusedText + std::string("。");
    case sheetcore::Reason::ProtectedFile:
        return "プログラムが読み込むテンプレートのファイルなので、上書きしません。";
    case sheetcore::Reason::ForeignLink:
        return "誰でも書き込めるフォルダーにある、他のユーザーが作ったシンボリックリンクなので、"
               "たどりません。";
    case sheetcore::Reason::Other:
        break;
    }
    return "予期しないエラーが発生しました。";
}

inline std::string japaneseReason(const std::exception& failure) {
    const sheetcore::Reason reason = reasonOf(failure);
    const auto* error = dynamic_cast<const sheetcore::Error*>(&failure);
    if (reason == sheetcore::Reason::Other && error != nullptr && error->systemError() != 0)
        // The number lets whoever helps the user look the failure up.
        return "予期しないエラーが発生しました（システムのエラー番号 " +
               std::to_string(error->systemError()) + "）。";
    // "No such file" would add nothing the text does not say.
    if (reason == sheetcore::Reason::WriteRefused && error != nullptr &&
        error->systemError() != 0 && error->systemError() != ENOENT &&
        error->systemError() != ENOTDIR)
        return WriteRefusedText + std::string("（システムのエラー番号 ") +
               std::to_string(error->systemError()) + "）。";
    return japaneseReasonText(reason);
}

// A message for a failure with a file: what could not be done, the file, and why.
inline std::string failureMessage(const std::string& what, const std::string& path,
                                  const std::exception& failure) {
    return what + "\n" + path + "\n\n" + japaneseReason(failure);
}

} // namespace toolkit
