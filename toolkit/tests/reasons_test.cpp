/*
 * Checks how failures become the Japanese sentences a user reads. The table tests build an error
 * from a system error number, from a Reason or by throwing a standard exception, and compare the
 * text of toolkit::japaneseReason with the row; others check the whole message of failureMessage,
 * also for files the system really refuses to create. A loop over the Reason values makes sure
 * that no two share a text. Expected texts are compared character for character, so a change of
 * wording in the toolkit needs the same change here.
 */
#include "toolkit/reasons.h"

#include "sheetcore/atomicfile.h"
#include "temp_folder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <new>
#include <set>
#include <stdexcept>
#include <system_error>

namespace {

using sheetcore::Reason;

// One system error number with the Reason that sheetcore::Error must derive from it and the
// sentence that must follow.
struct SystemCase {
    int error;
    Reason reason;
    const char* japanese;
};

class SystemError : public testing::TestWithParam<SystemCase> {};

// The reasons users meet come out in Japanese; the system's own text stays for the rest.
TEST_P(SystemError, IsSaidInJapaneseOrInTheSystemsWords) {
    // The message is English on purpose: the sentence must come from the error number alone, and
    // none of this text may show up in the result.
    const sheetcore::Error error("Cannot write \"a.bmp\": system text.", GetParam().error);
    EXPECT_EQ(error.reason(), GetParam().reason);
    // The number survives beside the reason, so ENOENT and ENOTDIR stay distinguishable although
    // both give NoSuchFile.
    EXPECT_EQ(error.systemError(), GetParam().error);
    EXPECT_EQ(toolkit::japaneseReason(error), GetParam().japanese);
}

// Several numbers may lead to one reason and so to one sentence, as EACCES and EPERM do. The 71 in
// the last row is the value of EPROTO on Linux.
INSTANTIATE_TEST_SUITE_P(
    Table, SystemError,
    testing::Values(
        SystemCase{ENOENT, Reason::NoSuchFile, "ファイルが見つかりません。"},
        SystemCase{ENOTDIR, Reason::NoSuchFile, "ファイルが見つかりません。"},
        SystemCase{EACCES, Reason::PermissionDenied, "アクセスが拒否されました。"},
        SystemCase{EPERM, Reason::PermissionDenied, "アクセスが拒否されました。"},
        SystemCase{EROFS, Reason::ReadOnlyDisk, "書き込み禁止のディスクです。"},
        SystemCase{ENOSPC, Reason::DiskFull, "ディスクの空き容量が足りません。"},
        SystemCase{EDQUOT, Reason::DiskFull, "ディスクの空き容量が足りません。"},
        SystemCase{EFBIG, Reason::TooLarge, "ファイルが大きすぎます。"},
        SystemCase{EISDIR, Reason::NotARegularFile,
                   "フォルダーや装置などで、通常のファイルではありません。"},
        SystemCase{ELOOP, Reason::LinkLoop, "シンボリックリンクが循環しています。"},
        SystemCase{ENAMETOOLONG, Reason::NameTooLong, "ファイル名が長すぎます。"},
        SystemCase{ENOMEM, Reason::OutOfMemory, "メモリが足りません。"},
        SystemCase{EIO, Reason::InputOutput, "ディスクの読み書きに失敗しました。"},
        SystemCase{EMFILE, Reason::TooManyOpenFiles, "開いているファイルが多すぎます。"},
        SystemCase{ENFILE, Reason::TooManyOpenFiles, "開いているファイルが多すぎます。"},
        SystemCase{EBUSY, Reason::Busy, "ファイルが使用中です。"},
        SystemCase{ETXTBSY, Reason::Busy, "ファイルが使用中です。"},
        // Whatever the list does not know is still said in Japanese, with the
        // number that names it.
        SystemCase{EPROTO, Reason::Other,
                   "予期しないエラーが発生しました（システムのエラー番号 71）。"}));

// A Reason given directly, with no system error behind it.
struct KindCase {
    Reason reason;
    const char* japanese;
};

class GivenReason : public testing::TestWithParam<KindCase> {};

TEST_P(GivenReason, IsSaidInJapanese) {
    // Without an error number systemError() is 0 and the sentence ends without a bracketed number:
    // compare the Reason::Other row below with the EPROTO row above.
    const sheetcore::Error error("The English text.", GetParam().reason);
    EXPECT_EQ(error.systemError(), 0);
    EXPECT_EQ(toolkit::japaneseReason(error), GetParam().japanese);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GivenReason,
    testing::Values(
        KindCase{Reason::NotAPicture, "画像ファイルではないか、読み込めない形式です。"},
        KindCase{Reason::CutShort, "ファイルが途中で切れています。"},
        KindCase{Reason::WriteProtected, "ファイルが書き込み禁止になっています。"},
        KindCase{Reason::NotARegularFile, "フォルダーや装置などで、通常のファイルではありません。"},
        KindCase{Reason::NotASheetLayout,
                 "ファイルの中身が、シートの 96 行 × 640 ピクセルに足りません"
                 "（256 色・無圧縮のビットマップではありません）。"},
        KindCase{Reason::UnsupportedSize, "扱えない大きさの画像です。"},
        KindCase{Reason::DecompressionBomb,
                 "ファイルの大きさに比べて画像が大きすぎるため、読み込みませんでした。"},
        KindCase{Reason::OutOfMemory, "メモリが足りません。"},
        KindCase{Reason::FolderWriteProtected,
                 "ファイルのあるフォルダーが書き込み禁止になっています。"
                 "別のフォルダーに保存してください。"},
        KindCase{Reason::Other, "予期しないエラーが発生しました。"}));

// Every reason there is has a Japanese text of its own: no English and no text shared with
// another reason.
TEST(JapaneseReason, EveryReasonHasItsOwnJapaneseText) {
    std::set<std::string> seen;
    // Counts from 0 up to and including LastReason. This relies on the enumerators being
    // consecutive and on LastReason naming the highest; a reason added beyond it would not be
    // visited.
    for (int i = 0; i <= static_cast<int>(sheetcore::LastReason); ++i) {
        const auto reason = static_cast<Reason>(i);
        const std::string text =
            toolkit::japaneseReason(sheetcore::Error("The English text.", reason));
        SCOPED_TRACE(i);
        // The text must be the same whether it is asked for through an Error or straight from the
        // Reason.
        EXPECT_EQ(text, toolkit::japaneseReasonText(reason));
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) {
            // The bytes of a Japanese character in UTF-8 are all above 127, which isalpha does not
            // count as letters in the default C locale, so only Latin letters fail here. The cast
            // is needed because such a byte may be negative as a char, and isalpha is undefined
            // for that.
            return std::isalpha(static_cast<unsigned char>(c));
        })) << text;
        // insert() gives false in second when the set already holds the text, which means that an
        // earlier reason uses it too.
        EXPECT_TRUE(seen.insert(text).second) << text;
    }
}

// The exception is thrown by a function and not stored as a value, so that each row keeps its own
// type until the catch below sees it as a plain std::exception.
struct ExceptionCase {
    const char* name;
    std::function<void()> raise;
    const char* japanese;
};

class KnownException : public testing::TestWithParam<ExceptionCase> {};

// Failures from outside the core are said by their kind, never in the library's own words.
TEST_P(KnownException, IsSaidInJapanese) {
    try {
        GetParam().raise();
        // Without this a row that throws nothing would pass, since the only comparison sits in the
        // catch.
        FAIL() << "nothing was thrown";
    } catch (const std::exception& failure) {
        EXPECT_EQ(toolkit::japaneseReason(failure), GetParam().japanese) << failure.what();
    }
}

// Derived types are covered next to their bases: bad_array_new_length is a bad_alloc and
// filesystem_error is a system_error. Error codes are tried in both the generic and the system
// category. A future_error also carries a code but is a logic_error, so it gets the general
// sentence with no number.
INSTANTIATE_TEST_SUITE_P(
    Table, KnownException,
    testing::Values(
        ExceptionCase{"OutOfMemory", [] { throw std::bad_alloc(); }, "メモリが足りません。"},
        ExceptionCase{"ArrayTooLarge", [] { throw std::bad_array_new_length(); },
                      "メモリが足りません。"},
        ExceptionCase{"FileSystem",
                      [] {
                          throw std::filesystem::filesystem_error(
                              "status", std::make_error_code(std::errc::permission_denied));
                      },
                      "アクセスが拒否されました。"},
        ExceptionCase{"SystemError",
                      [] { throw std::system_error(ENOENT, std::generic_category(), "open"); },
                      "ファイルが見つかりません。"},
        ExceptionCase{"SymbolicLinkLoop",
                      [] { throw std::system_error(ELOOP, std::system_category(), "open"); },
                      "シンボリックリンクが循環しています。"},
        ExceptionCase{"FutureError",
                      [] { throw std::future_error(std::future_errc::broken_promise); },
                      "予期しないエラーが発生しました。"},
        ExceptionCase{"Runtime", [] { throw std::runtime_error("out of paper"); },
                      "予期しないエラーが発生しました。"},
        ExceptionCase{"Logic", [] { throw std::logic_error("no control named x"); },
                      "予期しないエラーが発生しました。"}),
    [](const auto& info) { return std::string(info.param.name); });

// The layout is heading, path, an empty line, then the reason.
TEST(FailureMessage, SaysWhatWhereAndWhy) {
    EXPECT_EQ(toolkit::failureMessage("読めません。", "/tmp/a.bmp",
                                      sheetcore::Error("x", Reason::CutShort)),
              "読めません。\n/tmp/a.bmp\n\nファイルが途中で切れています。");
}

// A file the system will not have made says that it cannot be written, and why where the
// error number adds something; a folder that is missing still says so.
struct RefusedWriteCase {
    const char* name;
    // Called inside the test, so that the real writes happen when the row runs and not while the
    // table is being built.
    std::function<sheetcore::Error()> failure;
    Reason reason;
    const char* japanese;
};

// Gives back the error that constructing the writer throws. Nothing is written through the writer:
// the refusal has to come from the constructor, before any data is produced.
sheetcore::Error failureOfWriting(const std::filesystem::path& target) {
    try {
        sheetcore::AtomicFileWriter writer(target);
    } catch (const sheetcore::Error& error) {
        return error;
    }
    // Reached only when the target was not refused. The test prints what() beside a reason that
    // does not match, so "written" then tells what happened.
    return sheetcore::Error("written");
}

class RefusedWrite : public testing::TestWithParam<RefusedWriteCase> {};

TEST_P(RefusedWrite, SaysTheFileCannotBeWritten) {
    const sheetcore::Error error = GetParam().failure();
    EXPECT_EQ(error.reason(), GetParam().reason) << error.what();
    EXPECT_EQ(toolkit::failureMessage("ファイルを保存できませんでした。", "x.bmp", error),
              std::string("ファイルを保存できませんでした。\nx.bmp\n\n") + GetParam().japanese);
}

// A number is added only where it says more: EOPNOTSUPP, 95 on Linux, is appended, while ENOENT
// with WriteRefused is left out because "not found" would mislead about a file that was to be
// created. /proc is a kernel file system in which nobody can create a file, not even root, so that
// row does not depend on who runs the test.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedWrite,
    testing::Values(
        RefusedWriteCase{
            "KernelFolder", [] { return failureOfWriting("/proc/x.bmp"); }, Reason::WriteRefused,
            "この場所にはファイルを書き込めません。システムが書き込みを拒否しました。"},
        RefusedWriteCase{"MissingFolder",
                         [] {
                             const testsupport::TempFolder folder;
                             // Only the subfolder is absent, so this is a missing folder and must
                             // stay NoSuchFile instead of becoming WriteRefused.
                             return failureOfWriting(folder / "missing/x.bmp");
                         },
                         Reason::NoSuchFile, "ファイルが見つかりません。"},
        RefusedWriteCase{
            "RefusedWithANumber",
            [] { return sheetcore::Error("Cannot write.", Reason::WriteRefused, EOPNOTSUPP); },
            Reason::WriteRefused,
            "この場所にはファイルを書き込めません。システムが書き込みを拒否しました"
            "（システムのエラー番号 95）。"},
        RefusedWriteCase{
            "RefusedAsMissing",
            [] { return sheetcore::Error("Cannot write.", Reason::WriteRefused, ENOENT); },
            Reason::WriteRefused,
            "この場所にはファイルを書き込めません。システムが書き込みを拒否しました。"}),
    [](const testing::TestParamInfo<RefusedWriteCase>& info) { return info.param.name; });

} // namespace
