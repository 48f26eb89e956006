#include "toolkit/reasons.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using sheetcore::Reason;

struct SystemCase {
    int error;
    Reason reason;
    const char* japanese;
};

class SystemError : public testing::TestWithParam<SystemCase> {};

// The reasons users meet come out in Japanese; the system's own text stays for the rest.
TEST_P(SystemError, IsSaidInJapaneseOrInTheSystemsWords) {
    const sheetcore::Error error("Cannot write \"a.bmp\": system text.", GetParam().error);
    EXPECT_EQ(error.reason(), GetParam().reason);
    EXPECT_EQ(error.systemError(), GetParam().error);
    EXPECT_EQ(toolkit::japaneseReason(error), GetParam().japanese);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SystemError,
    testing::Values(SystemCase{ENOENT, Reason::NoSuchFile, "ファイルが見つかりません。"},
                    SystemCase{ENOTDIR, Reason::NoSuchFile, "ファイルが見つかりません。"},
                    SystemCase{EACCES, Reason::PermissionDenied, "アクセスが拒否されました。"},
                    SystemCase{EPERM, Reason::PermissionDenied, "アクセスが拒否されました。"},
                    SystemCase{EROFS, Reason::ReadOnlyDisk, "書き込み禁止のディスクです。"},
                    SystemCase{ENOSPC, Reason::DiskFull, "ディスクの空き容量が足りません。"},
                    SystemCase{EDQUOT, Reason::DiskFull, "ディスクの空き容量が足りません。"},
                    SystemCase{EFBIG, Reason::TooLarge, "ファイルが大きすぎます。"},
                    SystemCase{EISDIR, Reason::NotARegularFile,
                               "フォルダーや装置などで、通常のファイルではありません。"},
                    SystemCase{EIO, Reason::Other, "Cannot write \"a.bmp\": system text."}));

struct KindCase {
    Reason reason;
    const char* japanese;
};

class GivenReason : public testing::TestWithParam<KindCase> {};

TEST_P(GivenReason, IsSaidInJapanese) {
    const sheetcore::Error error("The English text.", GetParam().reason);
    EXPECT_EQ(error.systemError(), 0);
    EXPECT_EQ(toolkit::japaneseReason(error), GetParam().japanese);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GivenReason,
    testing::Values(KindCase{Reason::NotAPicture, "画像ファイルではないか、読み込めない形式です。"},
                    KindCase{Reason::CutShort, "ファイルが途中で切れています。"},
                    KindCase{Reason::WriteProtected, "ファイルが書き込み禁止になっています。"},
                    KindCase{Reason::NotARegularFile,
                             "フォルダーや装置などで、通常のファイルではありません。"},
                    KindCase{Reason::Other, "The English text."}));

TEST(JapaneseReason, OtherFailuresKeepTheirOwnText) {
    EXPECT_EQ(toolkit::japaneseReason(std::runtime_error("out of paper")), "out of paper");
}

TEST(FailureMessage, SaysWhatWhereAndWhy) {
    EXPECT_EQ(toolkit::failureMessage("読めません。", "/tmp/a.bmp",
                                      sheetcore::Error("x", Reason::CutShort)),
              "読めません。\n/tmp/a.bmp\n\nファイルが途中で切れています。");
}

} // namespace
