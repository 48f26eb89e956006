/*
 * Checks how a program finds the folder of its files, how a running copy keeps a second one out,
 * and how a command line argument becomes an absolute file path. Tables of cases feed the
 * parameterised tests, one struct per table. The lock tests let guards compete for one lock file:
 * inside this process, against a second process, or over folders and links planted in a temporary
 * root. A guard reports a held lock, a live copy or a failure through alreadyRunning() and
 * failure(). The lock lasts as long as its guard object, so scopes and declaration order are part
 * of these tests.
 */
#include "toolkit/program.h"

#include "scripted_host.h"
#include "toolkit/texts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct SeparatorCase {
    std::string folder;
    std::string expected;
};

class TrailingSeparatorTest : public testing::TestWithParam<SeparatorCase> {};

// A separator is added only where the folder lacks one: "/opt/ombrelt" gains its slash, while
// "/opt/ombrelt/" and the root "/" come back unchanged rather than with two.
TEST_P(TrailingSeparatorTest, AddsExactlyOneSeparator) {
    EXPECT_EQ(toolkit::withTrailingSeparator(GetParam().folder), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, TrailingSeparatorTest,
                         testing::Values(SeparatorCase{"/opt/ombrelt", "/opt/ombrelt/"},
                                         SeparatorCase{"/opt/ombrelt/", "/opt/ombrelt/"},
                                         SeparatorCase{"/", "/"},
                                         SeparatorCase{"relative", "relative/"},
                                         SeparatorCase{"", ""}));

TEST(ProgramFolderTest, IsTheFolderOfTheRunningExecutable) {
    const std::string folder = toolkit::programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // Looks at the last two characters only. A folder of one character is taken whole, since
    // size() - 2 would wrap around to a huge position and make substr throw.
    EXPECT_NE(folder.substr(folder.size() >= 2 ? folder.size() - 2 : 0), "//");
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Joining without a slash of its own works only because the folder ends in one. Finding this
    // very executable there proves that it is the right folder and not just a well-formed one.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder) + self)) << folder;
}

// Where the template lies in a made-up installation, and which folder the programs then take.
struct InstalledCase {
    const char* name;
    bool besideProgram;
    bool inDataFolder;
    const char* expected; // relative to the made-up root
};

class InstalledFolderTest : public testing::TestWithParam<InstalledCase> {};

TEST_P(InstalledFolderTest, TakesTheFolderThatHoldsTheTemplate) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    // Both folders exist in every case, so only the presence of base.bmp can decide which one is
    // taken.
    ASSERT_TRUE(dir.mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("share/ombrelt-characters")));
    // Opening for writing creates an empty file, which is enough because the cases differ only in
    // whether the file is there. The file closes when the lambda returns.
    const auto touch = [&](const QString& path) {
        QFile file(dir.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    if (GetParam().besideProgram)
        touch(QStringLiteral("bin/base.bmp"));
    if (GetParam().inDataFolder)
        touch(QStringLiteral("share/ombrelt-characters/base.bmp"));
    const std::string base = root.path().toStdString() + "/";
    // The data folder is given relative to the program's folder, and the result must have the ".."
    // resolved. With a root of /tmp/x, "/tmp/x/bin" and "../share/ombrelt-characters" become
    // "/tmp/x/share/ombrelt-characters/" when only that folder holds the template.
    EXPECT_EQ(toolkit::programFolderFor(base + "bin", "../share/ombrelt-characters"),
              base + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, InstalledFolderTest,
                         testing::Values(InstalledCase{"BuildTree", true, false, "bin/"},
                                         InstalledCase{"BothPrefersBeside", true, true, "bin/"},
                                         InstalledCase{"Installed", false, true,
                                                       "share/ombrelt-characters/"},
                                         InstalledCase{"NowhereStaysBeside", false, false, "bin/"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstalledFolderTest, WithoutADataFolderIsTheProgramFolder) {
    EXPECT_EQ(toolkit::programFolderFor("/nowhere/bin", ""), "/nowhere/bin/");
}

// Names no real program uses, different in every test run.
std::string uniqueName(const char* what) {
    // The process id separates test runs and the suffix separates tests within a run: process 4321
    // with "same" gives "toolkit-test-4321-same". A second process must be handed the finished
    // name, because it would build another one from its own id.
    return "toolkit-test-" + std::to_string(QCoreApplication::applicationPid()) + "-" + what;
}

TEST(InstanceLockPathTest, IsPerProgramInAnExistingFolder) {
    const QFileInfo a(QString::fromStdString(toolkit::instanceLockPath("zelkin")));
    const QFileInfo b(QString::fromStdString(toolkit::instanceLockPath("morvand")));
    EXPECT_NE(a.absoluteFilePath(), b.absoluteFilePath());
    EXPECT_TRUE(a.absoluteDir().exists());
    EXPECT_TRUE(a.fileName().contains(QStringLiteral("zelkin")));
}

TEST(SingleInstanceGuardTest, SecondGuardForTheSameProgramSeesItRunning) {
    const std::string name = uniqueName("same");
    toolkit::SingleInstanceGuard first(name);
    EXPECT_FALSE(first.alreadyRunning());
    // The first guard is still in scope here and holds the lock. Were it a temporary, its lock
    // would be gone before this line.
    toolkit::SingleInstanceGuard second(name);
    EXPECT_TRUE(second.alreadyRunning());
}

TEST(SingleInstanceGuardTest, LockIsFreeAgainWhenTheGuardEnds) {
    const std::string name = uniqueName("again");
    { toolkit::SingleInstanceGuard first(name); }
    toolkit::SingleInstanceGuard next(name);
    EXPECT_FALSE(next.alreadyRunning());
    // Asked while the new guard holds the lock, so the file at the reported path must be there.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(toolkit::instanceLockPath(name))));
}

TEST(SingleInstanceGuardTest, DifferentProgramsDoNotCollide) {
    toolkit::SingleInstanceGuard editor(uniqueName("editor"));
    toolkit::SingleInstanceGuard converter(uniqueName("converter"));
    EXPECT_FALSE(editor.alreadyRunning());
    EXPECT_FALSE(converter.alreadyRunning());
}

// This test binary started again in its lock-holding mode: a second, real process.
class LockHolder {
  public:
    // Blocks until the second process has written its one line, "held" or "running", so a test
    // that goes on knows that the lock attempt is over. If the process doesn't start or stays
    // silent for 60 seconds, the answer remains empty and the comparison in the test fails.
    explicit LockHolder(const std::string& name) {
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--hold-instance-lock"), QString::fromStdString(name)});
        if (process_.waitForStarted() && process_.waitForReadyRead(60000))
            answer_ = process_.readLine().trimmed().toStdString();
    }
    ~LockHolder() { stop(); }
    const std::string& answer() const { return answer_; }
    // Ends the holder as a crash would: no destructor runs, the lock file stays behind.
    void kill() {
        process_.kill();
        process_.waitForFinished();
    }
    // Closing its input is the signal for the holder to end by itself, so that its guard is
    // destroyed normally. If it doesn't end within the default wait, it is killed. After kill()
    // the process is no longer running, which lets the destructor call this again without effect.
    void stop() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished())
            kill();
    }

  private:
    QProcess process_;
    std::string answer_;
};

TEST(SingleInstanceGuardTest, AnotherProcessHoldingTheLockIsSeenRunning) {
    const std::string name = uniqueName("other");
    LockHolder holder(name);
    ASSERT_EQ(holder.answer(), "held");
    toolkit::SingleInstanceGuard guard(name);
    EXPECT_TRUE(guard.alreadyRunning());
}

// The reverse of the test before: the lock is taken here first, so the second process has to
// report "running". The guard must stay alive until that answer has been read, which the
// constructor of the holder waits for.
TEST(SingleInstanceGuardTest, AnotherProcessSeesOurLock) {
    const std::string name = uniqueName("ours");
    toolkit::SingleInstanceGuard guard(name);
    ASSERT_FALSE(guard.alreadyRunning());
    LockHolder second(name);
    EXPECT_EQ(second.answer(), "running");
}

TEST(SingleInstanceGuardTest, AnOldLockOfARunningProgramStillCounts) {
    // A program that has been open for hours must still keep a second copy out.
    const std::string name = uniqueName("old");
    LockHolder holder(name);
    ASSERT_EQ(holder.answer(), "held");
    QFile lock(QString::fromStdString(toolkit::instanceLockPath(name)));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    // Sets the file's time back by a day while the holder is alive. A guard that judged a lock by
    // its age alone would take it over here and let a second copy in.
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                 QFileDevice::FileModificationTime));
    lock.close();
    toolkit::SingleInstanceGuard guard(name);
    EXPECT_TRUE(guard.alreadyRunning());
}

TEST(SingleInstanceGuardTest, LockOfACrashedRunIsTakenOver) {
    const std::string name = uniqueName("crashed");
    LockHolder holder(name);
    ASSERT_EQ(holder.answer(), "held");
    holder.kill();
    // Makes sure that there is something to take over. Without the leftover file this would only
    // repeat the case of a lock that is free.
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(toolkit::instanceLockPath(name))))
        << "the killed holder should have left its lock file";
    toolkit::SingleInstanceGuard guard(name);
    EXPECT_FALSE(guard.alreadyRunning());
}

TEST(SingleInstanceGuardTest, LockOfACleanlyEndedRunIsFree) {
    const std::string name = uniqueName("ended");
    LockHolder holder(name);
    ASSERT_EQ(holder.answer(), "held");
    holder.stop();
    toolkit::SingleInstanceGuard guard(name);
    EXPECT_FALSE(guard.alreadyRunning());
}

// The lock's places laid out in a fresh folder: "run" as the runtime folder, "tmp" as the
// temporary folder, and what each case plants there first.
struct LockCase {
    // One row of the lock table. Missing names a runtime folder that is never created, while None
    // leaves the name unset. The plant step is skipped for Running, where a first guard takes the
    // lock instead.
    const char* name;
    enum class Runtime { Private, Missing, OpenToAll, None } runtime;
    // Run in the folder that would hold the lock before the guard starts.
    std::function<void(const std::string& folder, const std::string& lockFile)> plant;
    enum class Outcome { HeldInRuntime, HeldInFallback, Running, Failed } outcome;
    const char* reason; // part of the failure, for Failed
    bool needsRoot = false;
};

constexpr const char* LockName = "zelkin";

// Spells out the expected file name independently of the toolkit: for user 1000 the file in /run/x
// is "/run/x/zelkin-1000.lock". It has to change together with the naming used by the guard, since
// the paths are compared as text.
std::string lockFileOf(const std::string& folder) {
    return folder + "/" + LockName + "-" + std::to_string(::getuid()) + ".lock";
}

// The mode given to mkdir is reduced by the umask, so that 0777 could end up as 0755 and the case
// of a folder open to all would test nothing. The chmod sets the exact bits. A folder that already
// exists counts as a failure.
void makeFolder(const std::string& path, mode_t mode) {
    ASSERT_EQ(::mkdir(path.c_str(), mode), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

class InstanceLockTest : public testing::TestWithParam<LockCase> {
  protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so no case that needs chown
        // gets as far as its plant step without the rights for it.
        if (GetParam().needsRoot && ::geteuid() != 0)
            GTEST_SKIP() << "only the superuser can give a file to another user";
        ASSERT_TRUE(root_.isValid());
        base_ = root_.path().toStdString();
        // World-writable with the sticky bit, as a system's shared temporary folder usually is.
        // The fallback folder is not made here: either the plant step or the guard creates it.
        makeFolder(base_ + "/tmp", 01777);
        places_.temporaryFolder = base_ + "/tmp";
        const std::string run = base_ + "/run";
        switch (GetParam().runtime) {
        case LockCase::Runtime::Private:
            makeFolder(run, 0700);
            places_.runtimeFolder = run;
            break;
        case LockCase::Runtime::OpenToAll:
            makeFolder(run, 0777);
            places_.runtimeFolder = run;
            break;
        case LockCase::Runtime::Missing:
            places_.runtimeFolder = run;
            break;
        case LockCase::Runtime::None:
            break;
        }
    }
    // The folder the guard ends up in when nothing is wrong with it.
    std::string expectedFolder() const {
        return GetParam().runtime == LockCase::Runtime::Private
                   ? places_.runtimeFolder
                   : places_.temporaryFolder + "/ombrelt-" + std::to_string(::getuid());
    }

    QTemporaryDir root_;
    std::string base_;
    toolkit::LockPlaces places_;
};

TEST_P(InstanceLockTest, TellsALiveCopyFromAFault) {
    const LockCase& c = GetParam();
    // Declared before the guard under test and filled only for Running, so that the first copy
    // holds its lock until the test ends.
    std::optional<toolkit::SingleInstanceGuard> first;
    if (c.outcome == LockCase::Outcome::Running) {
        first.emplace(LockName, places_);
    } else if (c.plant) {
        // An assertion that fails inside the plant step only leaves that function. This wrapper
        // ends the test as well, so the guard is never judged on a half-made setting.
        ASSERT_NO_FATAL_FAILURE(c.plant(expectedFolder(), lockFileOf(expectedFolder())));
    }

    const toolkit::SingleInstanceGuard guard(LockName, places_);
    switch (c.outcome) {
    case LockCase::Outcome::HeldInRuntime:
    case LockCase::Outcome::HeldInFallback:
        EXPECT_FALSE(guard.alreadyRunning());
        EXPECT_EQ(guard.failure(), "");
        EXPECT_EQ(guard.lockPath(),
                  lockFileOf(c.outcome == LockCase::Outcome::HeldInRuntime ? places_.runtimeFolder
                                                                           : expectedFolder()));
        // The path worked out without a guard must agree with the one the guard really locked.
        EXPECT_EQ(toolkit::instanceLockPath(LockName, places_), guard.lockPath());
        break;
    case LockCase::Outcome::Running:
        EXPECT_TRUE(guard.alreadyRunning());
        EXPECT_EQ(guard.failure(), "");
        break;
    case LockCase::Outcome::Failed:
        // A fault must not pass for a live copy, and the path that was tried must still be known
        // so that it can be shown to the user.
        EXPECT_FALSE(guard.alreadyRunning());
        EXPECT_NE(guard.failure().find(c.reason), std::string::npos) << guard.failure();
        EXPECT_FALSE(guard.lockPath().empty());
        break;
    }
    if (c.outcome == LockCase::Outcome::HeldInFallback) {
        struct stat folder {};
        // The guard made this folder itself, so its rights are checked exactly: no access for
        // group or others and no special bits. lstat looks at the entry itself, so a link in its
        // place would not be followed to a folder that happens to fit.
        ASSERT_EQ(::lstat(expectedFolder().c_str(), &folder), 0);
        EXPECT_EQ(folder.st_mode & 07777, 0700u);
        EXPECT_EQ(folder.st_uid, ::getuid());
    }
}

// The first argument is the place where the link appears, which may also be the lock file's path.
// symlink takes the two the other way round, target first.
const auto plantLink = [](const std::string& folder, const std::string& target) {
    ASSERT_EQ(::symlink(target.c_str(), folder.c_str()), 0);
};

// Each Failed row names a piece of the Japanese message, so it passes only if the guard stopped
// for the intended reason and not for some other fault.
INSTANTIATE_TEST_SUITE_P(
    Places, InstanceLockTest,
    testing::Values(
        LockCase{
            "RuntimeFolder", LockCase::Runtime::Private, {}, LockCase::Outcome::HeldInRuntime, ""},
        LockCase{
            "NoRuntimeFolder", LockCase::Runtime::None, {}, LockCase::Outcome::HeldInFallback, ""},
        LockCase{"MissingRuntimeFolder",
                 LockCase::Runtime::Missing,
                 {},
                 LockCase::Outcome::HeldInFallback,
                 ""},
        LockCase{"RuntimeFolderOpenToAll",
                 LockCase::Runtime::OpenToAll,
                 {},
                 LockCase::Outcome::HeldInFallback,
                 ""},
        LockCase{"LiveCopyInRuntimeFolder",
                 LockCase::Runtime::Private,
                 {},
                 LockCase::Outcome::Running,
                 ""},
        LockCase{"LiveCopyInFallback", LockCase::Runtime::None, {}, LockCase::Outcome::Running, ""},
        LockCase{"FallbackFolderLinkPlanted", LockCase::Runtime::None,
                 [](const std::string& folder, const std::string&) { plantLink(folder, "/tmp"); },
                 LockCase::Outcome::Failed, "シンボリックリンク"},
        LockCase{"FallbackFolderIsAFile", LockCase::Runtime::None,
                 [](const std::string& folder, const std::string&) {
                     QFile file(QString::fromStdString(folder));
                     ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                 },
                 LockCase::Outcome::Failed, "フォルダーではありません"},
        LockCase{"FallbackFolderOpenToAll", LockCase::Runtime::None,
                 [](const std::string& folder, const std::string&) { makeFolder(folder, 0777); },
                 LockCase::Outcome::Failed, "他のユーザーも書き込める"},
        LockCase{"FallbackFolderOfAnotherUser", LockCase::Runtime::None,
                 [](const std::string& folder, const std::string&) {
                     // Mode 0700 rules out the complaint about a folder others can write to,
                     // leaving the foreign owner as the only thing wrong.
                     makeFolder(folder, 0700);
                     ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
                 },
                 LockCase::Outcome::Failed, "他のユーザーのもの", true},
        LockCase{
            "LockFileLinkPlanted", LockCase::Runtime::Private,
            [](const std::string&, const std::string& lock) { plantLink(lock, "/etc/passwd"); },
            LockCase::Outcome::Failed, "シンボリックリンク"},
        LockCase{"LockFileIsAFolder", LockCase::Runtime::Private,
                 [](const std::string&, const std::string& lock) { makeFolder(lock, 0700); },
                 LockCase::Outcome::Failed, "通常のファイルではありません"},
        LockCase{"LockFileOfAnotherUser", LockCase::Runtime::None,
                 [](const std::string& folder, const std::string& lock) {
                     // The folder stays the test user's own and private, so the guard gets past it
                     // to the lock file. The expected text names the lock file for the same
                     // reason: a complaint about the folder's owner would not match.
                     makeFolder(folder, 0700);
                     QFile file(QString::fromStdString(lock));
                     ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                     ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
                 },
                 LockCase::Outcome::Failed, "ロックファイルが他のユーザーのもの", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Folders no lock can be made in, whoever runs the test: a missing one and one the system
// refuses every file in.
struct UnusableCase {
    const char* name;
    const char* temporaryFolder;
    const char* reason;
};

class UnusableFolderTest : public testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableFolderTest, IsAFailureWithItsReasonNotALiveCopy) {
    const toolkit::LockPlaces places{"", GetParam().temporaryFolder};
    const toolkit::SingleInstanceGuard guard(LockName, places);
    EXPECT_FALSE(guard.alreadyRunning());
    EXPECT_NE(guard.failure().find(GetParam().reason), std::string::npos) << guard.failure();
    // With no usable folder the function returns an empty path, although the guard itself may
    // still name the path it tried.
    EXPECT_EQ(toolkit::instanceLockPath(LockName, places), "");

    testsupport::ScriptedHost host;
    toolkit::tellInstanceLockFailure(host, guard);
    // Stops the test before messages[0] is read from an empty list. Exactly one message is wanted,
    // made of the general text, the path and, after a blank line, the reason.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, std::string(toolkit::InstanceLockFailedText) + "\n" +
                                         guard.lockPath() + "\n\n" + guard.failure());
    EXPECT_EQ(host.messages[0].icon, toolkit::MessageIcon::Exclamation);
}

// The second row accepts any reason that contains a Japanese full stop, so it doesn't depend on
// the wording of the system's error.
INSTANTIATE_TEST_SUITE_P(Folders, UnusableFolderTest,
                         testing::Values(UnusableCase{"Missing", "/nonexistent/folder",
                                                      "フォルダーがありません"},
                                         UnusableCase{"RefusedBySystem", "/sys", "。"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first guard holds the lock and the second finds it taken. Neither is a fault, so the report
// must stay silent for both.
TEST(InstanceLockTest, NothingIsSaidWhenTheLockIsHeldOrRunning) {
    const std::string name = uniqueName("quiet");
    const toolkit::SingleInstanceGuard first(name);
    const toolkit::SingleInstanceGuard second(name);
    testsupport::ScriptedHost host;
    toolkit::tellInstanceLockFailure(host, first);
    toolkit::tellInstanceLockFailure(host, second);
    EXPECT_TRUE(host.messages.empty());
}

} // namespace

namespace {

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program name
    std::optional<std::string> expected; // relative ones against the current folder
};

class FileArgumentTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(FileArgumentTest, NamesTheFileAbsolutely) {
    std::vector<std::string> words{"zelkin"};
    words.insert(words.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    // These pointers lead into the strings of words, so words must not be changed from here on.
    // The closing null mirrors the argv of main and is not part of the count passed below.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::optional<std::string> expected = GetParam().expected;
    // Completes a relative expectation: in /work, "sheets/hero.bmp" becomes
    // "/work/sheets/hero.bmp". front() needs at least one character, so a row that expects no file
    // uses nullopt and not an empty string.
    if (expected && expected->front() != '/')
        expected = (std::filesystem::current_path() / *expected).string();
    EXPECT_EQ(toolkit::fileArgument(static_cast<int>(words.size()), argv.data()), expected);
}

// A lone "--" names no file, but what follows it is a file even with a leading dash. The NotUtf8
// row demands the same bytes back, which a detour through a decoded string could replace.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, FileArgumentTest,
    testing::Values(ArgumentCase{"None", {}, std::nullopt},
                    ArgumentCase{"Absolute", {"/home/a/hero.bmp"}, "/home/a/hero.bmp"},
                    ArgumentCase{"Relative", {"sheets/hero.bmp"}, "sheets/hero.bmp"},
                    ArgumentCase{"DotsResolved", {"./a/../hero.bmp"}, "hero.bmp"},
                    ArgumentCase{"AfterDoubleDash", {"--", "-odd.bmp"}, "-odd.bmp"},
                    ArgumentCase{"OnlyDoubleDash", {"--"}, std::nullopt},
                    ArgumentCase{"Empty", {""}, std::nullopt},
                    ArgumentCase{"FirstOfSeveral", {"/a.bmp", "/b.bmp"}, "/a.bmp"},
                    ArgumentCase{"NotUtf8", {"/tmp/\xff\xfe.bmp"}, "/tmp/\xff\xfe.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
