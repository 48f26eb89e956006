#include "sheetcore/atomicfile.h"

#include "sheetcore/error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace sheetcore {
namespace {

using testsupport::readBytes;
using testsupport::TempFolder;
using testsupport::writeBytes;

const std::vector<std::uint8_t> OldContent = {'o', 'l', 'd', '\n'};
const std::vector<std::uint8_t> NewContent = {'n', 'e', 'w', ' ', 'c', 'o',
                                              'n', 't', 'e', 'n', 't'};

mode_t permissions(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return 0;
    }
    return info.st_mode & 07777;
}

class AtomicFileTest : public testing::Test {
  protected:
    AtomicFileTest() : savedMask(::umask(022)) {}
    ~AtomicFileTest() override { ::umask(savedMask); }

    mode_t savedMask;
    TempFolder folder;
};

TEST_F(AtomicFileTest, NewFileHoldsTheBytesAndTheUsualPermissions) {
    writeFileAtomically(folder / "a.bin", NewContent);
    EXPECT_EQ(readBytes(folder / "a.bin"), NewContent);
    EXPECT_EQ(permissions(folder / "a.bin"), 0644u);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

TEST_F(AtomicFileTest, NewFileFollowsTheUmask) {
    ::umask(077);
    writeFileAtomically(folder / "a.bin", NewContent);
    EXPECT_EQ(permissions(folder / "a.bin"), 0600u);
}

TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissions) {
    for (const mode_t mode : {0600u, 0640u, 0755u}) {
        writeBytes(folder / "a.bin", OldContent);
        ::chmod((folder / "a.bin").c_str(), mode);
        writeFileAtomically(folder / "a.bin", NewContent);
        EXPECT_EQ(readBytes(folder / "a.bin"), NewContent);
        EXPECT_EQ(permissions(folder / "a.bin"), mode);
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

TEST_F(AtomicFileTest, PiecesWrittenInTurnFormTheFile) {
    {
        AtomicFileWriter writer(folder / "a.bin");
        writer.write(std::span(NewContent).first(3));
        writer.write(std::span<const std::uint8_t>());
        writer.write(std::span(NewContent).subspan(3));
        writer.commit();
    }
    EXPECT_EQ(readBytes(folder / "a.bin"), NewContent);
}

TEST_F(AtomicFileTest, NothingChangesBeforeCommit) {
    writeBytes(folder / "a.bin", OldContent);
    AtomicFileWriter writer(folder / "a.bin");
    writer.write(NewContent);
    EXPECT_EQ(readBytes(folder / "a.bin"), OldContent);
    writer.commit();
    EXPECT_EQ(readBytes(folder / "a.bin"), NewContent);
}

TEST_F(AtomicFileTest, WriterDroppedWithoutCommitLeavesTheOldFileAndNoTemporary) {
    writeBytes(folder / "a.bin", OldContent);
    {
        AtomicFileWriter writer(folder / "a.bin");
        writer.write(NewContent);
    }
    EXPECT_EQ(readBytes(folder / "a.bin"), OldContent);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

TEST_F(AtomicFileTest, TargetThatIsAFolderFailsAndLeavesNothing) {
    std::filesystem::create_directory(folder / "sub");
    writeBytes(folder / "sub" / "inside", OldContent);
    EXPECT_THROW(writeFileAtomically(folder / "sub", NewContent), Error);
    EXPECT_EQ(readBytes(folder / "sub" / "inside"), OldContent);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"sub"});
}

TEST_F(AtomicFileTest, TargetInAMissingFolderFailsAndCreatesNothing) {
    EXPECT_THROW(writeFileAtomically(folder / "missing" / "a.bin", NewContent), Error);
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(AtomicFileTest, RenameFailureLeavesTheFolderInTheTargetsPlaceAndNoTemporary) {
    AtomicFileWriter writer(folder / "a.bin");
    writer.write(NewContent);
    // The target turns into a folder with something in it before the commit.
    std::filesystem::create_directory(folder / "a.bin");
    writeBytes(folder / "a.bin" / "inside", OldContent);
    EXPECT_THROW(writer.commit(), Error);
    EXPECT_EQ(readBytes(folder / "a.bin" / "inside"), OldContent);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

TEST_F(AtomicFileTest, WriteFailureLeavesTheOldFileWholeAndNoTemporary) {
    writeBytes(folder / "a.bin", OldContent);
    const std::vector<std::uint8_t> big(64 * 1024, 0x5A);

    // A file size limit makes the write itself fail, even for root.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool threw = false;
    std::string message;
    try {
        writeFileAtomically(folder / "a.bin", big);
    } catch (const Error& error) {
        threw = true;
        message = error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);

    EXPECT_TRUE(threw);
    EXPECT_NE(message.find("a.bin"), std::string::npos) << message;
    EXPECT_EQ(readBytes(folder / "a.bin"), OldContent);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

TEST_F(AtomicFileTest, WritingThroughALinkReplacesTheFileItPointsAt) {
    writeBytes(folder / "real.bin", OldContent);
    std::filesystem::create_symlink("real.bin", folder / "link.bin");
    writeFileAtomically(folder / "link.bin", NewContent);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.bin"));
    EXPECT_EQ(readBytes(folder / "real.bin"), NewContent);
}

} // namespace
} // namespace sheetcore
