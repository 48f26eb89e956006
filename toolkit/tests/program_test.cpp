#include "toolkit/program.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

struct SeparatorCase {
    std::string folder;
    std::string expected;
};

class TrailingSeparatorTest : public testing::TestWithParam<SeparatorCase> {};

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
    EXPECT_NE(folder.substr(folder.size() >= 2 ? folder.size() - 2 : 0), "//");
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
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
    ASSERT_TRUE(dir.mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("share/ombrelt-characters")));
    const auto touch = [&](const QString& path) {
        QFile file(dir.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    if (GetParam().besideProgram)
        touch(QStringLiteral("bin/base.bmp"));
    if (GetParam().inDataFolder)
        touch(QStringLiteral("share/ombrelt-characters/base.bmp"));
    const std::string base = root.path().toStdString() + "/";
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
    toolkit::SingleInstanceGuard second(name);
    EXPECT_TRUE(second.alreadyRunning());
}

TEST(SingleInstanceGuardTest, LockIsFreeAgainWhenTheGuardEnds) {
    const std::string name = uniqueName("again");
    { toolkit::SingleInstanceGuard first(name); }
    toolkit::SingleInstanceGuard next(name);
    EXPECT_FALSE(next.alreadyRunning());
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
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::optional<std::string> expected = GetParam().expected;
    if (expected && expected->front() != '/')
        expected = (std::filesystem::current_path() / *expected).string();
    EXPECT_EQ(toolkit::fileArgument(static_cast<int>(words.size()), argv.data()), expected);
}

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
