/*
 * Tests that a group of file writes leaves each target wholly old or wholly new, and leaves no
 * temporary behind. Files are filled by add(), wait in the group, and are renamed or linked into
 * place by commit(), with one callback per file in the order added. Tests on limits, signals and
 * full disks run the group in a child process, so the damage stays there and the parent judges the
 * wait status and the files on disk. Old files hold 100 bytes of 'o' and new ones hold 'n' in
 * another size, so a mixture matches neither.
 */
#include "sheetcore/writegroup.h"

#include "child_process.h"
#include "sheetcore/error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sheetcore {
namespace {

using testsupport::inChild;
using testsupport::readBytes;
using testsupport::TempFolder;
using testsupport::writeBytes;

using Temporary = AtomicFileWriter::Temporary;
using Bytes = std::vector<std::uint8_t>;

// content('n', 5) is "<nnn>". One byte gives just "<" and zero bytes gives an empty file, which is
// why each end has its own size check.
Bytes content(char tag, std::size_t size) {
    Bytes bytes(size, static_cast<std::uint8_t>(tag));
    if (size > 0)
        bytes.front() = '<'; // a file cut short or patched would show at either end
    if (size > 1)
        bytes.back() = '>';
    return bytes;
}

std::string fileName(int i) {
    return "f" + std::to_string(i) + ".bin";
}

// What each done() was told, in the order it was told.
struct Reports {
    std::vector<std::pair<int, std::optional<std::string>>> calls;
    // The callback keeps a pointer to this object, so a Reports must stay alive and unmoved until
    // the group has made its last call. A success is stored as an empty optional, a failure as its
    // message.
    WriteGroup::Done forFile(int i) {
        return [this, i](const std::optional<WriteGroup::Failure>& failure) {
            calls.emplace_back(i, failure ? std::optional(failure->message) : std::nullopt);
        };
    }
};

// The bytes move into the closure, so the fill does not depend on a buffer of the caller still
// existing when it runs.
WriteGroup::Fill writing(Bytes bytes) {
    return [bytes = std::move(bytes)](AtomicFileWriter& out) { out.write(bytes); };
}

// Every target is its old content or its new content, whole, and the folder holds the targets
// and nothing else.
void expectOldOrNewAndNoTemporary(const TempFolder& folder, int count, std::size_t newSize) {
    // Comparing the complete list of names finds both a missing target and a leftover temporary.
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
        expected.push_back(fileName(i));
        const Bytes now = readBytes(folder / fileName(i));
        EXPECT_TRUE(now == content('o', 100) || now == content('n', newSize))
            << fileName(i) << " holds " << now.size() << " bytes";
    }
    // Names sort as text, so f10.bin comes before f2.bin; the numeric order of the loop would not
    // match names().
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.names(), expected);
}

// Each test runs once per kind of temporary, and each run gets a new fixture and with it an empty
// folder.
class WriteGroupTest : public testing::TestWithParam<Temporary> {
  protected:
    TempFolder folder;
};

std::string kindName(const testing::TestParamInfo<Temporary>& info) {
    return info.param == Temporary::Named ? "named" : "unnamed";
}

TEST_P(WriteGroupTest, NothingIsInPlaceBeforeCommitAndEverythingAfter) {
    writeBytes(folder / fileName(0), content('o', 100));
    WriteGroup group(WriteGroup::DefaultCapacity, GetParam());
    Reports reports;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(
            group.add(folder / fileName(i), writing(content('n', 5000)), reports.forFile(i)));
    // File 0 is the only one with an old version; it must still read as old although its new
    // content has already been written elsewhere.
    EXPECT_EQ(readBytes(folder / fileName(0)), content('o', 100));
    EXPECT_TRUE(reports.calls.empty());
    EXPECT_EQ(group.pending(), 3u);

    group.commit();
    EXPECT_EQ(group.pending(), 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readBytes(folder / fileName(i)), content('n', 5000)) << i;
    // The size is asserted first because the loop indexes calls directly.
    ASSERT_EQ(reports.calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reports.calls[i].first, i);
        EXPECT_FALSE(reports.calls[i].second);
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"f0.bin", "f1.bin", "f2.bin"}));
}

TEST_P(WriteGroupTest, OneFileAloneIsPlacedToo) {
    writeBytes(folder / fileName(0), content('o', 100));
    WriteGroup group(WriteGroup::DefaultCapacity, GetParam());
    Reports reports;
    // No neighbour shares this commit, so placing a single file is checked by itself.
    EXPECT_TRUE(group.add(folder / fileName(0), writing(content('n', 70000)), reports.forFile(0)));
    group.commit();
    EXPECT_EQ(readBytes(folder / fileName(0)), content('n', 70000));
    ASSERT_EQ(reports.calls.size(), 1u);
    EXPECT_FALSE(reports.calls[0].second);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"f0.bin"});
}

// A full group commits by itself, so a batch of any size holds only so many open files; the
// reports still come one per file and in order.
TEST_P(WriteGroupTest, FullGroupCommitsBeforeTakingMore) {
    WriteGroup group(2, GetParam());
    Reports reports;
    for (int i = 0; i < 5; ++i) {
        group.add(folder / fileName(i), writing(content('n', 10)), reports.forFile(i));
        // With a capacity of 2, pending() reads 1, 2, 1, 2, 1. The third and the fifth add() find
        // the group full and commit it before taking their own file.
        EXPECT_EQ(group.pending(), static_cast<std::size_t>(i % 2 + 1)) << i;
    }
    // Two early commits of two files each have been told by now; the fifth file waits for the
    // explicit commit.
    EXPECT_EQ(reports.calls.size(), 4u);
    group.commit();
    ASSERT_EQ(reports.calls.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(reports.calls[i].first, i);
        EXPECT_FALSE(reports.calls[i].second);
        EXPECT_EQ(readBytes(folder / fileName(i)), content('n', 10));
    }
}

// Under a low limit of open files the group commits early instead of failing files.
TEST_P(WriteGroupTest, FewOpenFilesAllowedStillWritesEveryFile) {
    // Lowering the limit in a child leaves the test program its own descriptors.
    const int status = inChild([&] {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        // Only the soft limit goes down, which needs no privilege. At 32 the process cannot hold
        // 100 files open at once, so the group has to make room as it goes.
        limit.rlim_cur = 32;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return false;
        WriteGroup group(WriteGroup::DefaultCapacity, GetParam());
        // This counter lives in the child's memory, so the parent learns the outcome only from the
        // exit status.
        int placed = 0;
        for (int i = 0; i < 100; ++i)
            group.add(
                folder / fileName(i), writing(content('n', 10)),
                [&](const std::optional<WriteGroup::Failure>& failure) { placed += !failure; });
        group.commit();
        return placed == 100;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(folder.names().size(), 100u);
}

// The listing also counts the descriptor that reads the directory. That extra one is there at each
// call, so two results can be compared, but a single result is not the exact number.
std::size_t openDescriptors() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                      std::filesystem::directory_iterator()));
}

// Files replaced by a commit are let go of beside the renames; all of them, and none too early
// for the folder's flush, however few descriptors the process may have.
TEST_P(WriteGroupTest, ReplacingManyFilesPlacesEveryOneAndKeepsNoDescriptor) {
    // Zero stands for the limit the process already has; 40 is far below the 150 files and forces
    // commits on the way.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{40}}) {
        const int status = inChild([&] {
            // The first pass leaves new content in the shared folder, so each pass puts the old
            // files back before it starts.
            for (int i = 0; i < 150; ++i)
                writeBytes(folder / fileName(i), content('o', 100));
            rlimit open{};
            ::getrlimit(RLIMIT_NOFILE, &open);
            open.rlim_cur = limit == 0 ? open.rlim_cur : limit;
            if (::setrlimit(RLIMIT_NOFILE, &open) != 0)
                return false;
            // Taken before the group exists, as the baseline for the leak check at the end.
            const std::size_t before = openDescriptors();
            int placed = 0;
            {
                // The group is destroyed at the end of this scope, so descriptors it held until
                // then do not count as leaked.
                WriteGroup group(WriteGroup::DefaultCapacity, GetParam());
                for (int i = 0; i < 150; ++i)
                    group.add(folder / fileName(i), writing(content('n', 3000)),
                              [&](const std::optional<WriteGroup::Failure>& failure) {
                                  placed += !failure;
                              });
                group.commit();
            }
            bool allNew = true;
            for (int i = 0; i < 150; ++i)
                allNew = allNew && readBytes(folder / fileName(i)) == content('n', 3000);
            return placed == 150 && allNew && openDescriptors() == before;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << limit << ": " << status;
        // The child has already required new content everywhere; here the parent mainly checks
        // that no temporary outlived the child.
        expectOldOrNewAndNoTemporary(folder, 150, 3000);
    }
}

TEST_P(WriteGroupTest, FailedFileKeepsItsTargetAndIsReportedInItsTurn) {
    for (int i = 0; i < 3; ++i)
        writeBytes(folder / fileName(i), content('o', 100));
    WriteGroup group(WriteGroup::DefaultCapacity, GetParam());
    Reports reports;
    EXPECT_TRUE(group.add(folder / fileName(0), writing(content('n', 300)), reports.forFile(0)));
    // The fill throws after 50 bytes have gone out, so a half-written temporary exists when it
    // fails. add() has to turn the exception into a false result and a report, and the next file
    // must be accepted as usual.
    EXPECT_FALSE(group.add(
        folder / fileName(1),
        [](AtomicFileWriter& out) {
            out.write(content('n', 50));
            throw Error("the source ran dry");
        },
        reports.forFile(1)));
    EXPECT_TRUE(group.add(folder / fileName(2), writing(content('n', 300)), reports.forFile(2)));
    group.commit();

    EXPECT_EQ(readBytes(folder / fileName(0)), content('n', 300));
    EXPECT_EQ(readBytes(folder / fileName(1)), content('o', 100));
    EXPECT_EQ(readBytes(folder / fileName(2)), content('n', 300));
    ASSERT_EQ(reports.calls.size(), 3u);
    // The failure is known at add() but must stand second in the list, between the files added
    // before and after it.
    EXPECT_EQ(reports.calls[1].first, 1);
    // The text of the thrown Error reaches the callback unchanged.
    EXPECT_EQ(reports.calls[1].second, std::optional<std::string>("the source ran dry"));
    EXPECT_FALSE(reports.calls[0].second);
    EXPECT_FALSE(reports.calls[2].second);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"f0.bin", "f1.bin", "f2.bin"}));
}

TEST_P(WriteGroupTest, TargetThatCannotBeWrittenFailsAloneAtAdd) {
    // A folder at the target's name can be noticed before anything is placed, so add() itself
    // returns false for file 1 and true for files 0 and 2.
    std::filesystem::create_directory(folder / fileName(1));
    WriteGroup group(WriteGroup::DefaultCapacity, GetParam());
    Reports reports;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(group.add(folder / fileName(i), writing(content('n', 10)), reports.forFile(i)),
                  i != 1);
    group.commit();
    ASSERT_EQ(reports.calls.size(), 3u);
    // Asserted because the next check dereferences the message.
    ASSERT_TRUE(reports.calls[1].second);
    EXPECT_NE(reports.calls[1].second->find("folder"), std::string::npos)
        << *reports.calls[1].second;
    EXPECT_TRUE(std::filesystem::is_directory(folder / fileName(1)));
    EXPECT_EQ(readBytes(folder / fileName(2)), content('n', 10));
}

// A place that stops being writable between filling and placing: that file fails, the others
// are placed.
TEST_P(WriteGroupTest, FileThatCannotBePlacedFailsAlone) {
    WriteGroup group(WriteGroup::DefaultCapacity, GetParam());
    Reports reports;
    for (int i = 0; i < 3; ++i)
        group.add(folder / fileName(i), writing(content('n', 10)), reports.forFile(i));
    // The folder appears only after add() has accepted the file, so the failure can come no
    // earlier than commit(). A file cannot be renamed over a folder, and the file inside shows
    // that the folder was not cleared to make room.
    std::filesystem::create_directory(folder / fileName(1));
    writeBytes(folder / fileName(1) / "keep", content('k', 3));
    group.commit();
    ASSERT_EQ(reports.calls.size(), 3u);
    EXPECT_FALSE(reports.calls[0].second);
    EXPECT_TRUE(reports.calls[1].second);
    EXPECT_FALSE(reports.calls[2].second);
    EXPECT_EQ(readBytes(folder / fileName(1) / "keep"), content('k', 3));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"f0.bin", "f1.bin", "f2.bin"}));
}

// Files that keep what is there: a name another writer takes between add() and commit() keeps
// that writer's file, and only that file is told as already there.
TEST_P(WriteGroupTest, NameTakenMeanwhileIsKeptAndToldAsAlreadyThere) {
    WriteGroup group(WriteGroup::DefaultCapacity, GetParam());
    // Sized up front because each callback stores its result by index; an entry that is never told
    // would stay empty and look like a success.
    std::vector<std::optional<WriteGroup::Failure>> told(3);
    for (int i = 0; i < 3; ++i)
        group.add(
            folder / fileName(i), writing(content('n', 10)),
            [&told, i](const std::optional<WriteGroup::Failure>& failure) {
                told[static_cast<std::size_t>(i)] = failure;
            },
            WriteGroup::Existing::Keep);
    // Plays the other writer: f1.bin did not exist at add() and does at commit(). Its 20 bytes of
    // 't' tell it apart from the group's 10 bytes of 'n'.
    writeFileAtomically(folder / fileName(1), content('t', 20));
    group.commit();
    EXPECT_FALSE(told[0]);
    // The lines below read through this optional, so the test stops here if no failure was told.
    ASSERT_TRUE(told[1]);
    EXPECT_TRUE(told[1]->alreadyThere);
    EXPECT_NE(told[1]->message.find(fileName(1)), std::string::npos) << told[1]->message;
    EXPECT_FALSE(told[2]);
    EXPECT_EQ(readBytes(folder / fileName(0)), content('n', 10));
    EXPECT_EQ(readBytes(folder / fileName(1)), content('t', 20));
    EXPECT_EQ(readBytes(folder / fileName(2)), content('n', 10));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"f0.bin", "f1.bin", "f2.bin"}));
}

// Any other failure is not taken for a name already there.
TEST_P(WriteGroupTest, OtherFailuresAreNotAlreadyThere) {
    WriteGroup group(WriteGroup::DefaultCapacity, GetParam());
    std::optional<WriteGroup::Failure> told;
    group.add(
        folder / fileName(0), writing(content('n', 10)),
        [&told](const std::optional<WriteGroup::Failure>& failure) { told = failure; },
        WriteGroup::Existing::Keep);
    // With the whole folder gone, commit() has nowhere to put the file. That is a failure under
    // Keep without any name being taken, so alreadyThere must stay false.
    std::filesystem::remove_all(folder.path());
    group.commit();
    ASSERT_TRUE(told);
    EXPECT_FALSE(told->alreadyThere) << told->message;
    std::filesystem::create_directory(folder.path());
}

TEST_P(WriteGroupTest, GroupDroppedWithoutCommitLeavesEveryOldFileAndNoTemporary) {
    for (int i = 0; i < 4; ++i)
        writeBytes(folder / fileName(i), content('o', 100));
    Reports reports;
    {
        // The group goes out of scope with four filled files still pending; its destructor must
        // discard them, not place them.
        WriteGroup group(WriteGroup::DefaultCapacity, GetParam());
        for (int i = 0; i < 4; ++i)
            group.add(folder / fileName(i), writing(content('n', 4000)), reports.forFile(i));
    }
    // Dropping a group is neither success nor failure for its files, so no callback may run.
    EXPECT_TRUE(reports.calls.empty());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(readBytes(folder / fileName(i)), content('o', 100));
    EXPECT_EQ(folder.names().size(), 4u);
}

// Each TEST_P above runs twice, and kindName gives the runs readable endings in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Kinds, WriteGroupTest,
                         testing::Values(Temporary::Unnamed, Temporary::Named), kindName);

// One way to die: the kind of temporary in use and the signal sent. The label becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct KillCase {
    const char* label;
    Temporary temporary;
    int signal;
};

class KilledGroupTest : public testing::TestWithParam<KillCase> {
  protected:
    TempFolder folder;
};

// A run killed after every file is written and before any is placed: every old file stays
// whole and no temporary is left (a named one survives only SIGKILL, which nothing can catch).
TEST_P(KilledGroupTest, BetweenWritingAndPlacingLeavesEveryOldFile) {
    constexpr int Count = 20;
    constexpr std::size_t Size = 256 * 1024;
    for (int i = 0; i < Count; ++i)
        writeBytes(folder / fileName(i), content('o', 100));
    // The callable runs in the child and the signal is sent once it has reported ready, so the
    // kill cannot land while files are still being written.
    const auto killed = testsupport::killWhenReady(GetParam().signal, [&](const auto& ready) {
        WriteGroup group(WriteGroup::DefaultCapacity, GetParam().temporary);
        // The last argument is an empty callback, since this process will not live to report
        // anything.
        for (int i = 0; i < Count; ++i)
            group.add(folder / fileName(i), writing(content('n', Size)), {});
        // By now every file is filled and none is placed. The child then waits without calling
        // commit(), so the signal ends it in just this state.
        ready('w');
        testsupport::waitForTheSignal();
    });
    // A child that died before it was ready would leave the old files whole too and pass for the
    // wrong reason.
    ASSERT_EQ(killed.ready, 'w') << killed.status;
    const int status = killed.status;
    // Cleaning up on SIGTERM or SIGINT must not turn the death into a normal exit; the parent
    // still has to see the signal that was sent.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal) << status;

    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(readBytes(folder / fileName(i)), content('o', 100)) << i;
    EXPECT_EQ(folder.names().size(), static_cast<std::size_t>(Count));
}

// Named is not paired with SIGKILL, because its leftover temporaries would break the count of
// names above.
INSTANTIATE_TEST_SUITE_P(Signals, KilledGroupTest,
                         testing::Values(KillCase{"unnamed_KILL", Temporary::Unnamed, SIGKILL},
                                         KillCase{"unnamed_TERM", Temporary::Unnamed, SIGTERM},
                                         KillCase{"named_TERM", Temporary::Named, SIGTERM},
                                         KillCase{"named_INT", Temporary::Named, SIGINT}),
                         [](const auto& info) { return std::string(info.param.label); });

// Killed while files are being placed, at many moments: each target is old or new, whole.
TEST(KilledGroup, WhilePlacingLeavesEachTargetOldOrNewWhole) {
    constexpr int Count = 40;
    constexpr std::size_t Size = 32 * 1024;
    // Round 0 starts placing at once and round 7 starts 2800 microseconds after it is ready, so
    // later rounds are hit earlier in commit() or even before it. Each round has a new folder, so
    // no result carries over.
    for (int round = 0; round < 8; ++round) {
        TempFolder folder;
        for (int i = 0; i < Count; ++i)
            writeBytes(folder / fileName(i), content('o', 100));
        const auto killed = testsupport::killWhenReady(SIGKILL, [&](const auto& ready) {
            WriteGroup group;
            for (int i = 0; i < Count; ++i)
                group.add(folder / fileName(i), writing(content('n', Size)), {});
            ready('w');
            // Each round waits a little longer, so the kill lands at other points of commit().
            std::this_thread::sleep_for(std::chrono::microseconds(round * 400));
            group.commit();
        });
        ASSERT_EQ(killed.ready, 'w') << killed.status;
        // How many files were placed depends on timing, so any mix of old and new files passes; a
        // torn file or an extra name does not.
        expectOldOrNewAndNoTemporary(folder, Count, Size);
    }
}

// Runs `body` in a child process with a tmpfs of `bytes` mounted on `place`, in a mount
// namespace of its own. Returns the child's wait status, or -1 when no such mount can be made
// here.
int onSmallDisk(const std::filesystem::path& place, std::size_t bytes,
                const std::function<bool()>& body) {
    // An exit status of its own for a child that could not mount, so that this is not mistaken for
    // a body that returned false.
    constexpr int NoMount = 77;
    const int status = inChild([&] {
        // The ids are read before unshare because in a new user namespace they are unmapped and
        // would read as the overflow id.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        // A mount namespace alone needs privilege. Without it, a user namespace is made along with
        // it, in which the process may mount.
        if (::unshare(CLONE_NEWNS) != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                ::_exit(NoMount);
            // An unprivileged process must deny setgroups before the kernel accepts its gid_map.
            // Each stream is a temporary that is flushed and closed at the end of its statement,
            // which keeps the writes in this order. For user 1000 the uid_map line is "0 1000 1":
            // root inside is user 1000 outside.
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        // Makes all mounts private first, so the tmpfs does not spread to the namespace the test
        // program runs in.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(NoMount);
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", place.c_str(), "tmpfs", 0, options.c_str()) != 0)
            ::_exit(NoMount);
        // The tmpfs vanishes with the child's namespace, so nothing has to be unmounted, and
        // whatever the body wants to check on it must be checked before it returns.
        return body();
    });
    if (WIFEXITED(status) && WEXITSTATUS(status) == NoMount)
        return -1;
    return status;
}

// The disk fills half way through the run: the files that fitted are placed, every other
// target keeps its old bytes, each failure is told, and no temporary is left.
TEST(FullDisk, HalfWayLeavesEveryOtherTargetOldAndNoTemporary) {
    TempFolder outer;
    const std::filesystem::path disk = outer.path();
    constexpr int Count = 10;
    // Ten new files of 100 KiB need 1000 KiB on a disk of 640 KiB, so the first ones fit and at
    // least one has to fail.
    constexpr std::size_t Size = 100 * 1024;
    const int status = onSmallDisk(disk, 640 * 1024, [&] {
        for (int i = 0; i < Count; ++i)
            writeBytes(disk / fileName(i), content('o', 100));
        WriteGroup group;
        int placed = 0;
        int failed = 0;
        // Turns false for good as soon as one failure does not mention space, so a failure for
        // some other reason cannot pass as a full disk.
        bool toldWhy = true;
        for (int i = 0; i < Count; ++i) {
            group.add(disk / fileName(i), writing(content('n', Size)),
                      [&](const std::optional<WriteGroup::Failure>& failure) {
                          if (!failure) {
                              ++placed;
                              return;
                          }
                          ++failed;
                          toldWhy = toldWhy && failure->message.find("space") != std::string::npos;
                      });
        }
        group.commit();
        // The written files stay in place, so the rest cannot all have fitted.
        bool shape = placed > 0 && failed > 0 && placed + failed == Count && toldWhy;
        std::vector<std::string> expected;
        for (int i = 0; i < Count; ++i) {
            const Bytes now = readBytes(disk / fileName(i));
            // This allows either content for each file; the counts above make sure that both
            // outcomes happened.
            shape = shape && (now == content('o', 100) || now == content('n', Size));
            expected.push_back(fileName(i));
        }
        // The folder is listed by hand inside the child, because the parent sees only the empty
        // mount point under the same path.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(disk))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        return shape && names == expected;
    });
    // A machine that does not permit the mount skips the test instead of failing it.
    if (status == -1)
        GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
} // namespace sheetcore
