// Where a writer may put its file: a name taken by another writer meanwhile, a folder that cannot
// take a file at all, and the temporaries that killed writers leave behind.

#include "sheetcore/atomicfile.h"

#include "child_process.h"
#include "sheetcore/error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sheetcore {
namespace {

using testsupport::readBytes;
using testsupport::TempFolder;
using testsupport::writeBytes;

using Temporary = AtomicFileWriter::Temporary;
using Existing = AtomicFileWriter::Existing;

const std::vector<std::uint8_t> Theirs = {'t', 'h', 'e', 'i', 'r', 's'};
const std::vector<std::uint8_t> Ours = {'o', 'u', 'r', 's', '!'};

std::string kindName(const testing::TestParamInfo<Temporary>& info) {
    return info.param == Temporary::Named ? "named" : "unnamed";
}

class PublishTest : public testing::TestWithParam<Temporary> {
  protected:
    TempFolder folder{"omb-publish"};
};

// What a second writer may make at the target's name after a writer that keeps existing files
// was made, and before it publishes.
struct Meanwhile {
    const char* label;
    std::function<void(const std::filesystem::path& target)> make;
    std::function<bool(const std::filesystem::path& target)> stillThere;
};

const std::vector<Meanwhile> MadeMeanwhile = {
    {"file by another writer", [](const auto& target) { writeFileAtomically(target, Theirs); },
     [](const auto& target) { return readBytes(target) == Theirs; }},
    {"link to nowhere",
     [](const auto& target) { std::filesystem::create_symlink("nowhere", target); },
     [](const auto& target) {
         return std::filesystem::is_symlink(target) &&
                std::filesystem::read_symlink(target) == "nowhere";
     }},
    {"empty folder", [](const auto& target) { std::filesystem::create_directory(target); },
     [](const auto& target) { return std::filesystem::is_directory(target); }},
};

TEST_P(PublishTest, KeepingWriterNeverReplacesANameTakenMeanwhile) {
    for (const Meanwhile& meanwhile : MadeMeanwhile) {
        const std::filesystem::path target = folder / "a.bin";
        AtomicFileWriter writer(target, GetParam(), Existing::Keep);
        writer.write(Ours);
        meanwhile.make(target);
        bool taken = false;
        try {
            writer.commit();
        } catch (const TargetExists& error) {
            taken = true;
            EXPECT_EQ(error.systemError(), EEXIST);
            EXPECT_NE(std::string(error.what()).find("a.bin"), std::string::npos) << error.what();
        }
        EXPECT_TRUE(taken) << meanwhile.label;
        EXPECT_TRUE(meanwhile.stillThere(target)) << meanwhile.label;
        EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"}) << meanwhile.label;
        std::filesystem::remove(target);
    }
}

TEST_P(PublishTest, KeepingWriterTakesAFreeName) {
    AtomicFileWriter writer(folder / "a.bin", GetParam(), Existing::Keep);
    writer.write(Ours);
    writer.commit();
    EXPECT_EQ(readBytes(folder / "a.bin"), Ours);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

TEST_P(PublishTest, ReplacingWriterStillReplacesAFileMadeMeanwhile) {
    AtomicFileWriter writer(folder / "a.bin", GetParam(), Existing::Replace);
    writer.write(Ours);
    writeFileAtomically(folder / "a.bin", Theirs);
    writer.commit();
    EXPECT_EQ(readBytes(folder / "a.bin"), Ours);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

// What is at the target's name when a replacing writer is made, and what is there when it
// publishes: however the name came or went in between, the writer's file ends up under it.
struct NameState {
    const char* label;
    std::function<void(const std::filesystem::path& target)> make;
};

const std::vector<NameState> NameStates = {
    {"nothing", [](const auto&) {}},
    {"a file", [](const auto& target) { writeBytes(target, Theirs); }},
    {"a link to nowhere",
     [](const auto& target) { std::filesystem::create_symlink("nowhere", target); }},
};

TEST_P(PublishTest, ReplacingWriterTakesTheNameWhateverCameAndWentMeanwhile) {
    const std::filesystem::path target = folder / "a.bin";
    for (const NameState& before : NameStates) {
        for (const NameState& after : NameStates) {
            const std::string label = std::string(before.label) + ", then " + after.label;
            before.make(target);
            AtomicFileWriter writer(target, GetParam(), Existing::Replace);
            writer.write(Ours);
            std::filesystem::remove(target);
            after.make(target);
            writer.commit();
            EXPECT_FALSE(std::filesystem::is_symlink(target)) << label;
            EXPECT_EQ(readBytes(target), Ours) << label;
            EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"}) << label;
            std::filesystem::remove(target);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PublishTest, testing::Values(Temporary::Unnamed, Temporary::Named),
                         kindName);

// The way taken where a file system cannot rename without replacing.
TEST(LinkInPlace, TakesOnlyAFreeNameAndLeavesOneName) {
    TempFolder folder("omb-publish");
    writeBytes(folder / "from", Ours);
    writeBytes(folder / "taken", Theirs);
    EXPECT_EQ(detail::linkInPlace(folder / "from", folder / "taken"), EEXIST);
    EXPECT_EQ(readBytes(folder / "taken"), Theirs);
    EXPECT_EQ(readBytes(folder / "from"), Ours);

    EXPECT_EQ(detail::linkInPlace(folder / "from", folder / "free"), 0);
    EXPECT_EQ(readBytes(folder / "free"), Ours);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"free", "taken"}));
}

// Folders where no file can be made, found without writing anything. Root may write into any
// folder by its permissions, so those rows drop to an ordinary user in a child process.
struct Unwritable {
    const char* label;
    // Makes the place inside the test folder; returns the target to probe.
    std::function<std::filesystem::path(const TempFolder& folder)> make;
    bool asOrdinaryUser;
    int systemError;
};

constexpr uid_t Nobody = 65534;

const std::vector<Unwritable> UnwritableFolders = {
    {"missing folder", [](const auto& folder) { return folder / "missing" / "a.bin"; }, false,
     ENOENT},
    {"file instead of a folder",
     [](const auto& folder) {
         writeBytes(folder / "file", Theirs);
         return folder / "file" / "a.bin";
     },
     false, ENOTDIR},
    {"read-only place", [](const auto&) { return std::filesystem::path("/proc/nope.bin"); }, false,
     ENOENT},
    {"folder without write permission",
     [](const auto& folder) {
         std::filesystem::create_directory(folder / "locked");
         ::chmod((folder / "locked").c_str(), 0555);
         return folder / "locked" / "a.bin";
     },
     true, EACCES},
};

TEST(ProbeFolder, FindsAFolderWhereNoFileCanBeMade) {
    for (const Unwritable& place : UnwritableFolders) {
        TempFolder folder("omb-probe");
        ::chmod(folder.path().c_str(), 0755);
        const std::filesystem::path target = place.make(folder);
        const int status = testsupport::inChild([&] {
            if (place.asOrdinaryUser && ::geteuid() == 0 &&
                (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
                return false;
            try {
                AtomicFileWriter::probeFolder(target);
            } catch (const Error& error) {
                return error.systemError() == place.systemError;
            }
            return false;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == testsupport::ChildTrue)
            << place.label << ": " << status;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)))
            << place.label;
    }
}

TEST(ProbeFolder, LeavesNothingInAWritableFolderAndIgnoresTheTarget) {
    TempFolder folder("omb-probe");
    AtomicFileWriter::probeFolder(folder / "a.bin");
    EXPECT_TRUE(folder.names().empty());
    // Whatever is at the target is for the writer to judge, not for the probe.
    std::filesystem::create_directory(folder / "sub");
    AtomicFileWriter::probeFolder(folder / "sub");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"sub"});
}

// Temporaries left behind by killed writers, and what looks like one but is not.
struct Leftover {
    const char* name;
    enum Kind { File, Link, Folder, ForeignFile, LockedFile } kind;
    bool old;
    bool removed;
};

const std::vector<Leftover> Leftovers = {
    {".omb-abcdefghij.tmp", Leftover::File, true, true},
    {".omb-012345abcd.tmp", Leftover::File, true, true},
    {".omb-klmnopqrst.tmp", Leftover::File, false, false},
    {".omb-uvwxyz0123.tmp", Leftover::LockedFile, true, false},
    {".omb-aaaaaaaaaa.tmp", Leftover::ForeignFile, true, false},
    {".omb-bbbbbbbbbb.tmp", Leftover::Link, true, false},
    {".omb-cccccccccc.tmp", Leftover::Folder, true, false},
    {".omb-abc.tmp", Leftover::File, true, false},
    {".omb-ABCDEFGHIJ.tmp", Leftover::File, true, false},
    {".omb-abcdefghij.tmp~", Leftover::File, true, false},
    {"x.omb-abcdefghij.tmp", Leftover::File, true, false},
    {"notes.tmp", Leftover::File, true, false},
};

// Lays the leftovers out in `folder`; returns the descriptors that hold the locked ones.
std::vector<int> layOut(const TempFolder& folder, const TempFolder& elsewhere) {
    std::vector<int> held;
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const Leftover& leftover : Leftovers) {
        const std::filesystem::path path = folder / leftover.name;
        switch (leftover.kind) {
        case Leftover::File:
        case Leftover::ForeignFile:
        case Leftover::LockedFile:
            writeBytes(path, Theirs);
            break;
        case Leftover::Link:
            writeBytes(elsewhere / "target", Theirs);
            std::filesystem::create_symlink(elsewhere / "target", path);
            break;
        case Leftover::Folder:
            std::filesystem::create_directory(path);
            break;
        }
        if (leftover.kind == Leftover::ForeignFile) {
            EXPECT_EQ(::lchown(path.c_str(), ::geteuid() + 1, ::getegid()), 0);
        }
        if (leftover.kind == Leftover::LockedFile) {
            held.push_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
            EXPECT_EQ(::flock(held.back(), LOCK_EX), 0);
        }
        if (leftover.old)
            ::utimensat(AT_FDCWD, path.c_str(), anHourAgo, AT_SYMLINK_NOFOLLOW);
    }
    return held;
}

void expectOnlyStaleOnesRemoved(const TempFolder& folder, const TempFolder& elsewhere) {
    for (const Leftover& leftover : Leftovers) {
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(folder / leftover.name)),
                  !leftover.removed)
            << leftover.name;
    }
    EXPECT_EQ(readBytes(elsewhere / "target"), Theirs);
}

TEST(StaleTemporaries, OnlyTheUsersOwnOldUnlockedFilesAreRemoved) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user can be made only by root";
    TempFolder folder("omb-stale");
    TempFolder elsewhere("omb-stale");
    const std::vector<int> held = layOut(folder, elsewhere);
    EXPECT_EQ(removeStaleTemporaries(folder.path()), 2u);
    expectOnlyStaleOnesRemoved(folder, elsewhere);
    for (const int fd : held)
        ::close(fd);
}

TEST(StaleTemporaries, AreRemovedByTheNextWriterIntoTheFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user can be made only by root";
    for (const Temporary kind : {Temporary::Unnamed, Temporary::Named}) {
        TempFolder folder("omb-stale");
        TempFolder elsewhere("omb-stale");
        const std::vector<int> held = layOut(folder, elsewhere);
        AtomicFileWriter writer(folder / "a.bin", kind);
        writer.write(Ours);
        writer.commit();
        EXPECT_EQ(readBytes(folder / "a.bin"), Ours);
        expectOnlyStaleOnesRemoved(folder, elsewhere);
        for (const int fd : held)
            ::close(fd);
    }
}

// A named temporary that waits a long time for its turn is still the writer's.
TEST(StaleTemporaries, AWritersOwnTemporaryIsKeptHoweverOld) {
    TempFolder folder("omb-stale");
    AtomicFileWriter writer(folder / "a.bin", Temporary::Named);
    writer.write(Ours);
    writer.finish();
    const std::vector<std::string> names = folder.names();
    ASSERT_EQ(names.size(), 1u);
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, (folder / names.front()).c_str(), anHourAgo, 0);
    EXPECT_EQ(removeStaleTemporaries(folder.path()), 0u);
    writer.commit();
    EXPECT_EQ(readBytes(folder / "a.bin"), Ours);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

// Without the rights that let root read any file, as a user's program runs.
void dropFileRights() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    ::syscall(SYS_capget, &header, data);
    for (auto& part : data)
        part.effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    ::syscall(SYS_capset, &header, data);
}

struct Unreadable {
    const char* what;
    mode_t mode;
    bool locked; // by the writer still at work with it
    bool removed;
};

// A sweep by another program must not take a live writer's temporary for a killed one's only
// because it may not read it: a replaced write-only sheet gives its mode to the temporary.
TEST(StaleTemporaries, OnesThatCannotBeReadAreJudgedByTheirLock) {
    const Unreadable cases[] = {
        {"write-only, in use", 0200, true, false},
        {"write-only, left behind", 0200, false, true},
        {"no rights at all, in use", 0000, true, false},
    };
    for (const Unreadable& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("omb-stale");
        const std::filesystem::path path = folder / ".omb-abcdefghij.tmp";
        writeBytes(path, Theirs);
        const int held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        if (c.locked) {
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
        }
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), anHourAgo, 0);
        // Another program, which holds nothing of the writer's.
        const int status = testsupport::inChild([&] {
            ::close(held);
            dropFileRights();
            return removeStaleTemporaries(folder.path()) == (c.removed ? 1u : 0u);
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(std::filesystem::exists(path), !c.removed);
        ::close(held);
    }
}

// A writer publishes where it settled its target: a link put at the name, or a folder swapped
// for a link to another, while the file is written does not send it elsewhere.
TEST_P(PublishTest, PublishesWhereTheTargetWasSettled) {
    const std::filesystem::path sheet = folder / "sheet.bmp";
    writeBytes(sheet, Theirs);
    {
        AtomicFileWriter writer(folder / "race.gif", GetParam());
        writer.write(Ours);
        std::filesystem::create_symlink("sheet.bmp", folder / "race.gif");
        writer.commit();
    }
    EXPECT_EQ(readBytes(sheet), Theirs);
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "race.gif"));
    EXPECT_EQ(readBytes(folder / "race.gif"), Ours);

    std::filesystem::create_directory(folder / "out");
    std::filesystem::create_directory(folder / "other");
    writeBytes(folder / "other" / "a.gif", Theirs);
    {
        AtomicFileWriter writer(folder / "out" / "a.gif", GetParam());
        writer.write(Ours);
        std::filesystem::rename(folder / "out", folder / "moved");
        std::filesystem::create_directory_symlink("other", folder / "out");
        writer.commit();
    }
    EXPECT_EQ(readBytes(folder / "other" / "a.gif"), Theirs);
    EXPECT_EQ(readBytes(folder / "moved" / "a.gif"), Ours);
}

} // namespace
} // namespace sheetcore
