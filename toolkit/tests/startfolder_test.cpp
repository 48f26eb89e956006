// Where the dialogs start: the rule on its facts, and the facts read from real folders.

#include "temp_folder.h"
#include "toolkit/program.h"
#include "toolkit/startfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using toolkit::StartFolderFacts;

// The facts are, in order, the program folder, whether it is an installed one, whether the user
// may write there, and the home folder, which may be empty.
struct RuleCase {
    const char* what;
    StartFolderFacts facts;
    const char* expected;
};

class StartFolderRule : public testing::TestWithParam<RuleCase> {};

TEST_P(StartFolderRule, ChoosesTheFolder) {
    EXPECT_EQ(toolkit::startFolderFor(GetParam().facts), GetParam().expected) << GetParam().what;
}

// The program folder stays only if it is writable and not installed, or if there is no home
// folder. Being installed outweighs being writable, as the row with true for both shows. The
// result ends in one separator whether or not the input had it: "/home/u" and "/home/u/" both give
// "/home/u/".
INSTANTIATE_TEST_SUITE_P(
    Cases, StartFolderRule,
    testing::Values(RuleCase{"a build folder the user writes in stays",
                             {"/home/u/build/bin/", false, true, "/home/u"},
                             "/home/u/build/bin/"},
                    RuleCase{"a read-only program folder gives the home folder",
                             {"/opt/omb/", false, false, "/home/u"},
                             "/home/u/"},
                    RuleCase{"the shared data folder of an installed program gives the home folder",
                             {"/usr/share/ombrelt/", true, false, "/home/u/"},
                             "/home/u/"},
                    RuleCase{"installed under a prefix the user owns, still the home folder",
                             {"/home/u/.local/share/ombrelt/", true, true, "/home/u/"},
                             "/home/u/"},
                    RuleCase{"without a home folder the program folder stays",
                             {"/usr/share/ombrelt/", true, false, ""},
                             "/usr/share/ombrelt/"},
                    RuleCase{"the program folder gets its separator",
                             {"/srv/omb", false, true, "/root"},
                             "/srv/omb/"}));

TEST(WritableByUser, FollowsThePermissionBitsEvenForTheSuperuser) {
    testsupport::TempFolder temp("startfolder");
    const std::string folder = temp.path().string();
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    EXPECT_TRUE(toolkit::writableByUser(folder));
    // 0555 takes the write bit from everybody, where 0755 left it to the owner.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // access(W_OK) says yes to root here; the folder is still meant to be read-only.
    EXPECT_FALSE(toolkit::writableByUser(folder));
    // Gives the owner full rights again before the temporary folder goes out of scope.
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
}

TEST(WritableByUser, NoFolderIsNotWritable) {
    testsupport::TempFolder temp("startfolder");
    testsupport::writeBytes(temp / "file", {1, 2, 3});
    // The file itself may well be writable; it is refused because it is not a folder.
    EXPECT_FALSE(toolkit::writableByUser((temp / "file").string()));
    EXPECT_FALSE(toolkit::writableByUser((temp / "missing").string()));
    EXPECT_FALSE(toolkit::writableByUser(""));
}

// HOME belongs to the whole process, so each test that changes it has to put it back for the tests
// that follow. TearDown also runs after a failed ASSERT.
class HomeEnvironment : public testing::Test {
  protected:
    void SetUp() override {
        // Copied into a string because a later setenv may invalidate the pointer getenv returned.
        if (const char* home = std::getenv("HOME"))
            saved_ = home;
    }
    void TearDown() override {
        if (saved_)
            ::setenv("HOME", saved_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    // Empty means that HOME was not set at all, which is different from set to an empty string and
    // is restored with unsetenv.
    std::optional<std::string> saved_;
};

TEST_F(HomeEnvironment, HomeFolderIsTheEnvironmentsWhenItIsAFolder) {
    testsupport::TempFolder temp("home");
    ::setenv("HOME", temp.path().c_str(), 1);
    EXPECT_EQ(toolkit::homeFolder(), temp.withSeparator());
    ::setenv("HOME", (temp / "missing").c_str(), 1);
    // Only the missing folder is ruled out; what is used in its place depends on the machine and
    // is not pinned down.
    EXPECT_NE(toolkit::homeFolder(), (temp / "missing/").string());
}

// The test program lies in a build folder the tests can write to: nothing changes there.
TEST_F(HomeEnvironment, AWritableBuildFolderStaysTheStartFolder) {
    testsupport::TempFolder temp("home");
    ::setenv("HOME", temp.path().c_str(), 1);
    // A temporary HOME keeps the two possible answers apart: this folder or that one.
    const std::string here = toolkit::withTrailingSeparator(toolkit::executableFolder());
    ASSERT_TRUE(toolkit::writableByUser(here));
    EXPECT_EQ(toolkit::startFolder(here), here);
}

TEST_F(HomeEnvironment, AProgramFolderElsewhereIsTakenForAnInstalledOne) {
    testsupport::TempFolder temp("home");
    testsupport::TempFolder data("share");
    ::setenv("HOME", temp.path().c_str(), 1);
    // The data folder is a fresh temporary one, yet home is chosen: lying away from the executable
    // is what makes it count as installed.
    EXPECT_EQ(toolkit::startFolder(data.withSeparator()), temp.withSeparator());
}

} // namespace
