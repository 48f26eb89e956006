/*
 * Runs AtomicFileWriter and writeFileAtomically against real files in a temporary folder, then
 * checks the bytes, the mode and the names left behind. A writer goes through construction, write
 * and commit, or through finish, flush and publish as separate steps; several tests drop it early
 * or make it fail and expect the old file whole and no temporary. The fixture sets the umask, so
 * that the expected modes are fixed numbers. Tests of the kinds of temporary take the kind as a
 * parameter and run once for each. Deadly signals and dropped user ids stay in a child process,
 * whose wait status carries the verdict back.
 */
#include "sheetcore/atomicfile.h"

#include "child_process.h"
#include "sheetcore/error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sheetcore {
namespace {

using testsupport::inChild;
using testsupport::readBytes;
using testsupport::TempFolder;
using testsupport::writeBytes;

// The two contents differ in length (4 and 11 bytes) and in their first byte, so a file holding a
// mix of them equals neither.
const std::vector<std::uint8_t> OldContent = {'o', 'l', 'd', '\n'};
const std::vector<std::uint8_t> NewContent = {'n', 'e', 'w', ' ', 'c', 'o',
                                              'n', 't', 'e', 'n', 't'};

// Gives the permission, set-id, set-group and sticky bits with the file type masked off: 0100644
// becomes 0644. Links are followed. A file that cannot be looked at gives 0, which none of the
// modes expected here equals, so a missing file fails the comparison.
mode_t permissions(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return 0;
    }
    return info.st_mode & 07777;
}

// Sets the umask to 022 for the length of a test and puts the former one back afterwards, so a
// test may change the mask without restoring it.
class AtomicFileTest : public testing::Test {
  protected:
    AtomicFileTest() : savedMask(::umask(022)) {}
    ~AtomicFileTest() override { ::umask(savedMask); }

    // Declared before the folder, and so initialised first: the mask is already 022 when the
    // folder is made.
    mode_t savedMask;
    TempFolder folder;
};

TEST_F(AtomicFileTest, NewFileHoldsTheBytesAndTheUsualPermissions) {
    writeFileAtomically(folder / "a.bin", NewContent);
    EXPECT_EQ(readBytes(folder / "a.bin"), NewContent);
    // 0644 is 0666 without the bits of the mask: 0666 & ~022.
    EXPECT_EQ(permissions(folder / "a.bin"), 0644u);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

TEST_F(AtomicFileTest, NewFileFollowsTheUmask) {
    ::umask(077);
    writeFileAtomically(folder / "a.bin", NewContent);
    // The same sum with the stricter mask: 0666 & ~077 leaves 0600, nothing for group or others.
    EXPECT_EQ(permissions(folder / "a.bin"), 0600u);
}

TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissions) {
    // None of these modes is the 0644 that a new file gets under the fixture's mask, so a writer
    // that ignored the old file's mode would fail in each round. The mode is set with chmod, which
    // the umask does not cut.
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
        // An empty piece, here with a null data pointer, must be accepted and add nothing between
        // the first 3 bytes and the remaining 8.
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
    // Read while the writer is still alive and holds all the new bytes: until the commit they must
    // be somewhere other than under the target's name.
    EXPECT_EQ(readBytes(folder / "a.bin"), OldContent);
    writer.commit();
    EXPECT_EQ(readBytes(folder / "a.bin"), NewContent);
}

TEST_F(AtomicFileTest, WriterDroppedWithoutCommitLeavesTheOldFileAndNoTemporary) {
    writeBytes(folder / "a.bin", OldContent);
    {
        // The inner block ends the writer before the checks, since its destructor is what has to
        // remove the temporary.
        AtomicFileWriter writer(folder / "a.bin");
        writer.write(NewContent);
    }
    EXPECT_EQ(readBytes(folder / "a.bin"), OldContent);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

TEST_F(AtomicFileTest, TargetThatIsAFolderFailsAndLeavesNothing) {
    std::filesystem::create_directory(folder / "sub");
    // A file inside shows afterwards that the folder was neither emptied nor swapped for another.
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
    // Made while the name is still free, so whatever the constructor checks about the target
    // passes and the failure comes only at the commit.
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
    // 64 KiB against a limit of 4096 bytes: the file can take at most its first sixteenth before a
    // write fails.
    const std::vector<std::uint8_t> big(64 * 1024, 0x5A);

    // A file size limit makes the write itself fail, even for root.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Going past the limit raises SIGXFSZ, which kills a process by default. Ignored, it lets the
    // write return an error that the writer can report.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so even a process without privileges may
    // raise the soft limit again below.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The outcome is kept and checked only after the limit is lifted, because anything the test
    // program itself writes to a file would fall under the limit too.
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
    // The message has to name the file the caller asked for, not just a temporary the caller never
    // heard of.
    EXPECT_NE(message.find("a.bin"), std::string::npos) << message;
    EXPECT_EQ(readBytes(folder / "a.bin"), OldContent);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

TEST_F(AtomicFileTest, WritingThroughALinkReplacesTheFileItPointsAt) {
    writeBytes(folder / "real.bin", OldContent);
    std::filesystem::create_symlink("real.bin", folder / "link.bin");
    writeFileAtomically(folder / "link.bin", NewContent);
    // The new file takes the place of real.bin, the name the link leads to. A rename onto the
    // link's own name would have turned link.bin into a regular file and left real.bin old.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.bin"));
    EXPECT_EQ(readBytes(folder / "real.bin"), NewContent);
}

// One name to make a writer with, and the file it should be found to stand for.
struct IdentityCase {
    const char* label;
    const char* given;    // the name the writer is made with
    const char* expected; // the file whose identity it tells, or nullptr for none
};

// The identity a writer tells is that of the file it would replace, found through links.
TEST_F(AtomicFileTest, TellsTheIdentityOfTheFileItWouldReplace) {
    writeBytes(folder / "real.bin", OldContent);
    // Holds the same bytes as real.bin, so only the identity can tell the two apart.
    writeBytes(folder / "other.bin", OldContent);
    std::filesystem::create_symlink("real.bin", folder / "link.bin");
    std::filesystem::create_symlink("nowhere.bin", folder / "dangling.bin");
    const IdentityCase cases[] = {
        {"a file", "real.bin", "real.bin"},
        {"another file", "other.bin", "other.bin"},
        {"a link to a file", "link.bin", "real.bin"},
        {"a free name", "new.bin", nullptr},
        {"a link to nowhere", "dangling.bin", nullptr},
    };
    for (const IdentityCase& c : cases) {
        // Nothing is written or committed: the identity is known once the writer is made, and
        // dropping the writer leaves the files as they were for the next row.
        const AtomicFileWriter writer(folder / c.given);
        const auto identity = writer.targetIdentity();
        if (c.expected == nullptr) {
            EXPECT_FALSE(identity) << c.label;
            continue;
        }
        // The expected file is looked at by its direct name, so the row for link.bin compares the
        // writer's answer with the inode of real.bin, not with that of the link.
        struct stat expected {};
        ASSERT_EQ(::stat((folder / c.expected).c_str(), &expected), 0) << c.label;
        ASSERT_TRUE(identity) << c.label;
        EXPECT_EQ(identity->first, expected.st_dev) << c.label;
        EXPECT_EQ(identity->second, expected.st_ino) << c.label;
    }
}

// One arrangement of folder mode, folder owner and link owner, with whether the link should be
// followed.
struct SharedFolderLink {
    const char* what;
    // The restriction needs both the sticky bit and write permission for everyone (01777); 0777
    // and 01755 each lack one of them, and there another user's link is followed.
    mode_t folderMode;
    bool folderOfAnother; // the folder belongs to another user, as /tmp to root for a user
    bool linkOfAnother;   // the link to the user's file was made by another user
    // Takes precedence over linkOfAnother when the link's owner is chosen.
    bool linkOfFolderOwner;
    bool followed;
};

// Anyone may put a link in a sticky folder everyone writes to; a writer follows only the links
// the kernel itself would follow there: the user's own and the folder owner's.
TEST_F(AtomicFileTest, FollowsOnlyTrustedLinksInASharedFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users can be made only by root";
    // For root these come to 1000 and 2000. No such accounts need to exist, since chown takes any
    // number; they only have to differ from the writer's id and from each other.
    const uid_t other = ::geteuid() + 1000;
    const uid_t third = ::geteuid() + 2000;
    const SharedFolderLink cases[] = {
        {"own link in the shared folder", 01777, false, false, false, true},
        {"another user's link in the shared folder", 01777, false, true, false, false},
        {"another user's link in another's shared folder", 01777, true, true, false, false},
        {"the folder owner's link", 01777, true, true, true, true},
        {"another user's link, folder not sticky", 0777, false, true, false, true},
        {"another user's link, sticky but not shared", 01755, false, true, false, true},
    };
    for (const SharedFolderLink& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder shared("omb-shared");
        TempFolder home("omb-home");
        const std::filesystem::path victim = home / "notes.txt";
        writeBytes(victim, OldContent);
        const std::filesystem::path link = shared / "out.gif";
        std::filesystem::create_symlink(victim, link);
        const uid_t folderOwner = c.folderOfAnother ? third : ::geteuid();
        ASSERT_EQ(::chown(shared.path().c_str(), folderOwner, ::getegid()), 0);
        ASSERT_EQ(::chmod(shared.path().c_str(), c.folderMode), 0);
        // With the writer as 0, the row "the folder owner's link" gives folder and link both to
        // 2000, so the link is followed though it is not the writer's. "Another user's link in
        // another's shared folder" has folder 2000 and link 1000, which match neither way, and is
        // refused.
        const uid_t linkOwner =
            c.linkOfFolderOwner ? folderOwner : (c.linkOfAnother ? other : ::geteuid());
        // lchown changes the link itself; chown would go through it and give away the victim file
        // instead.
        ASSERT_EQ(::lchown(link.c_str(), linkOwner, ::getegid()), 0);

        // These starting values mean that nothing was thrown, so a followed link must leave the
        // message empty.
        Reason reason = Reason::Other;
        std::string message;
        try {
            writeFileAtomically(link, NewContent);
        } catch (const Error& error) {
            reason = error.reason();
            message = error.what();
        }
        if (c.followed) {
            EXPECT_EQ(readBytes(victim), NewContent);
            EXPECT_TRUE(message.empty()) << message;
        } else {
            EXPECT_EQ(readBytes(victim), OldContent);
            EXPECT_EQ(reason, Reason::ForeignLink);
            EXPECT_NE(message.find("out.gif"), std::string::npos) << message;
            // A refusal must not replace the link with a new file either.
            EXPECT_TRUE(std::filesystem::is_symlink(link));
        }
        ::chmod(shared.path().c_str(), 0700);
    }
}

// The template the programs read is never replaced, by whatever name it is reached.
TEST_F(AtomicFileTest, NeverReplacesAProtectedFile) {
    const std::filesystem::path templ = folder / "base.bmp";
    writeBytes(templ, OldContent);
    // Called before the other names exist. The hard link made next shares the file but not the
    // path, so comparing paths would not recognise it.
    protectFromWriters(templ, "the template");
    TempFolder elsewhere("omb-elsewhere");
    std::filesystem::create_hard_link(templ, folder / "hard.bmp");
    std::filesystem::create_symlink(templ, elsewhere / "soft.gif");
    // Two links in a row: chain.gif leads to soft.gif, and that to the template.
    std::filesystem::create_symlink(elsewhere / "soft.gif", elsewhere / "chain.gif");
    for (const std::filesystem::path& target :
         {templ, folder / "hard.bmp", elsewhere / "soft.gif", elsewhere / "chain.gif",
          folder / "." / "base.bmp"}) {
        SCOPED_TRACE(target.string());
        for (const auto existing :
             {AtomicFileWriter::Existing::Replace, AtomicFileWriter::Existing::Keep}) {
            try {
                AtomicFileWriter writer(target, AtomicFileWriter::Temporary::Unnamed, existing);
                writer.write(NewContent);
                writer.commit();
                // Records the failure and goes on, so the remaining names are still tried.
                ADD_FAILURE() << "written";
            } catch (const Error& error) {
                // A writer that keeps existing files may also refuse simply because the name is
                // taken, so the reason is checked only for one that replaces.
                if (existing == AtomicFileWriter::Existing::Replace) {
                    EXPECT_EQ(error.reason(), Reason::ProtectedFile) << error.what();
                    EXPECT_NE(std::string(error.what()).find("the template"), std::string::npos);
                }
            }
        }
        EXPECT_EQ(readBytes(templ), OldContent);
    }
    // The protection is for the one file: a neighbour in the same folder can still be written.
    writeFileAtomically(folder / "other.bmp", NewContent);
    EXPECT_EQ(readBytes(folder / "other.bmp"), NewContent);
}

// The ways a temporary can be made; each must behave the same to the user.
class TemporaryKindTest : public AtomicFileTest,
                          public testing::WithParamInterface<AtomicFileWriter::Temporary> {
  protected:
    AtomicFileWriter::Temporary kind() const { return GetParam(); }
};

// Becomes the last part of each test's name, so the two results must differ and hold only letters,
// digits or underscores.
std::string kindName(const testing::TestParamInfo<AtomicFileWriter::Temporary>& info) {
    return info.param == AtomicFileWriter::Temporary::Named ? "named" : "unnamed";
}

TEST_P(TemporaryKindTest, WritesAndReplaces) {
    writeBytes(folder / "a.bin", OldContent);
    {
        AtomicFileWriter writer(folder / "a.bin", kind());
        writer.write(NewContent);
        EXPECT_EQ(readBytes(folder / "a.bin"), OldContent);
        writer.commit();
    }
    AtomicFileWriter writer(folder / "b.bin", kind());
    writer.write(NewContent);
    writer.commit();
    EXPECT_EQ(readBytes(folder / "a.bin"), NewContent);
    EXPECT_EQ(readBytes(folder / "b.bin"), NewContent);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.bin", "b.bin"}));
}

TEST_P(TemporaryKindTest, NamedOnlyWhenAskedOrNeeded) {
    AtomicFileWriter writer(folder / "a.bin", kind());
    if (kind() == AtomicFileWriter::Temporary::Named) {
        EXPECT_FALSE(writer.unnamed());
        // The target does not exist yet, so the single name is the temporary, present as soon as
        // the writer is made.
        EXPECT_EQ(folder.names().size(), 1u);
    } else if (writer.unnamed()) {
        // Asking for an unnamed temporary does not guarantee one. Where the writer had to use a
        // named one, this test expects nothing about the folder.
        EXPECT_TRUE(folder.names().empty());
    }
}

// Valid names up to the longest a folder entry may have; the temporary's name must not add to
// the target's.
TEST_P(TemporaryKindTest, LongestNamesAreWrittenAndReplaced) {
    // A Linux file name may have 255 bytes. A temporary named after its target with a suffix would
    // break near that limit: 250 bytes and 6 more make 256.
    for (const std::size_t length : {200u, 247u, 248u, 250u, 255u}) {
        const std::string name(length, 'n');
        // Takes the free name first, so the writer below has a file to replace and each length is
        // tried both ways.
        writeFileAtomically(folder / name, OldContent);
        AtomicFileWriter writer(folder / name, kind());
        writer.write(NewContent);
        writer.commit();
        EXPECT_EQ(readBytes(folder / name), NewContent) << length;
        std::filesystem::remove(folder / name);
    }
    EXPECT_TRUE(folder.names().empty());
}

struct SignalCase {
    const char* label;
    int signal;
};

class InterruptedWriteTest
    : public AtomicFileTest,
      public testing::WithParamInterface<std::tuple<AtomicFileWriter::Temporary, SignalCase>> {};

// A program stopped while its writer holds a large temporary: the old file stays whole and no
// temporary is left, and the program still dies of the signal it was sent.
TEST_P(InterruptedWriteTest, LeavesTheOldFileAndNoTemporary) {
    const auto [kind, signalCase] = GetParam();
    writeBytes(folder / "a.bin", OldContent);
    // The block runs in the child. It reports ready only after its 1 MiB is handed to the writer,
    // so the signal finds a temporary in existence.
    const auto killed = testsupport::killWhenReady(signalCase.signal, [&](const auto& ready) {
        AtomicFileWriter writer(folder / "a.bin", kind);
        writer.write(std::vector<std::uint8_t>(1 << 20, 0x42));
        // Tells which temporary the writer really got, which can differ from the kind asked for.
        ready(writer.unnamed() ? 'u' : 'n');
        testsupport::waitForTheSignal();
    });
    ASSERT_NE(killed.ready, 0) << "the writer ended before it was ready: " << killed.status;
    const int status = killed.status;
    // The child must have died of the signal, not exited with a code, so cleaning up may not
    // swallow the signal.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalCase.signal) << status;
    EXPECT_EQ(readBytes(folder / "a.bin"), OldContent);
    // Goes by what the child reported, not by the kind asked for. An unnamed temporary is freed by
    // the kernel when its last descriptor closes, even after a SIGKILL, so that case is still
    // checked below.
    if (signalCase.signal == SIGKILL && killed.ready == 'n')
        return; // nothing can remove a named temporary after a SIGKILL
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

// Two kinds with five signals give ten tests.
INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedWriteTest,
    testing::Combine(testing::Values(AtomicFileWriter::Temporary::Unnamed,
                                     AtomicFileWriter::Temporary::Named),
                     testing::Values(SignalCase{"INT", SIGINT}, SignalCase{"TERM", SIGTERM},
                                     SignalCase{"HUP", SIGHUP}, SignalCase{"QUIT", SIGQUIT},
                                     SignalCase{"KILL", SIGKILL})),
    [](const auto& info) {
        // Joins both parameters into a distinct name, such as named_INT.
        return std::string(std::get<0>(info.param) == AtomicFileWriter::Temporary::Named
                               ? "named_"
                               : "unnamed_") +
               std::get<1>(info.param).label;
    });

// Under a file-size limit the program is not killed by SIGXFSZ: the write fails with a message
// that says why, the old file stays whole and nothing else is left.
TEST_P(TemporaryKindTest, FileSizeLimitIsReportedNotADeath) {
    writeBytes(folder / "a.bin", OldContent);
    const int status = inChild([&] {
        // Puts back the deadly default, whatever was inherited, so the child survives only if the
        // writer itself deals with the signal.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit small{};
        ::getrlimit(RLIMIT_FSIZE, &small);
        // Needs no restoring: the limit ends with the child.
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            AtomicFileWriter writer(folder / "a.bin", kind());
            writer.write(std::vector<std::uint8_t>(64 * 1024, 0x5A));
            writer.commit();
        } catch (const Error& error) {
            const std::string message = error.what();
            // The system's text for EFBIG, the error of a write past the limit.
            return message.find("File too large") != std::string::npos &&
                   message.find("a.bin") != std::string::npos;
        }
        // Reached only when the commit went through in spite of the limit, which counts as a
        // failure.
        return false;
    });
    // Exit code 0 stands for a true result of the block; a child killed by a signal fails the
    // first half.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readBytes(folder / "a.bin"), OldContent);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

// The rename needs only the folder's permission; the file's own write permission is what the
// user set to keep it. Checked as an ordinary user, since root may write anything.
TEST_P(TemporaryKindTest, WriteProtectedFileIsRefusedAndKept) {
    constexpr uid_t Nobody = 65534;
    writeBytes(folder / "a.bin", OldContent);
    ::chmod(folder.path().c_str(), 0777);
    ::chmod((folder / "a.bin").c_str(), 0444);
    const bool root = ::geteuid() == 0;
    if (root) {
        // The file belongs to the user the child becomes, so the refusal comes from its mode 0444
        // and not from a foreign owner.
        ASSERT_EQ(::chown((folder / "a.bin").c_str(), Nobody, Nobody), 0);
    }
    const int status = inChild([&] {
        // The group goes first: once setuid has given up root, the process may no longer change
        // its group.
        if (root && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            return false;
        try {
            // Making the writer must already fail, before any content is produced.
            AtomicFileWriter writer(folder / "a.bin", kind());
        } catch (const Error& error) {
            return std::string(error.what()).find("write-protected") != std::string::npos;
        }
        return false;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readBytes(folder / "a.bin"), OldContent);
    EXPECT_EQ(permissions(folder / "a.bin"), 0444u);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

// A writable file in a folder the user may not write: the crash-safe write needs the folder for
// its new file, so it is the folder that is named as write-protected, and the file is kept.
// Checked as an ordinary user, since root may write anything.
TEST_P(TemporaryKindTest, WritableFileInWriteProtectedFolderNamesTheFolder) {
    constexpr uid_t Nobody = 65534;
    const std::filesystem::path locked = folder / "locked";
    std::filesystem::create_directory(locked);
    ::chmod(folder.path().c_str(), 0755);
    // Made before the folder is set to 0555, since without root no file could be added after that.
    writeBytes(locked / "a.bin", OldContent);
    ::chmod((locked / "a.bin").c_str(), 0644);
    const bool root = ::geteuid() == 0;
    if (root) {
        // Folder and file both go to the child's user, so only the folder's mode stands in the
        // way.
        ASSERT_EQ(::chown(locked.c_str(), Nobody, Nobody), 0);
        ASSERT_EQ(::chown((locked / "a.bin").c_str(), Nobody, Nobody), 0);
    }
    ::chmod(locked.c_str(), 0555);
    const int status = inChild([&] {
        // Called by root, setuid changes the real user id as well, and that is the one the access
        // check below goes by.
        if (root && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            return false;
        // The file itself could be written in place.
        if (::access((locked / "a.bin").c_str(), W_OK) != 0)
            return false;
        // An existing file and a free name must fail alike, since both need a new file in the
        // folder.
        for (const char* name : {"a.bin", "new.bin"}) {
            try {
                AtomicFileWriter writer(locked / name, kind());
                return false;
            } catch (const Error& error) {
                if (error.reason() != Reason::FolderWriteProtected)
                    return false;
            }
        }
        return true;
    });
    ::chmod(locked.c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readBytes(locked / "a.bin"), OldContent);
    // Read here because names() tells what is in the test folder itself, not in the folders below
    // it.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(locked))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"a.bin"});
}

TEST_P(TemporaryKindTest, TargetThatIsAFifoIsRefusedAndKept) {
    // Nobody holds the other end, so a writer that opened the target for writing without
    // O_NONBLOCK would wait here forever.
    ASSERT_EQ(::mkfifo((folder / "a.bin").c_str(), 0600), 0);
    try {
        AtomicFileWriter writer(folder / "a.bin", kind());
        FAIL() << "a FIFO was taken as a target";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("not a regular file"), std::string::npos)
            << error.what();
    }
    struct stat info {};
    ASSERT_EQ(::stat((folder / "a.bin").c_str(), &info), 0);
    // Still a FIFO: a replacement would have left a regular file under the same name.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

// The steps a batch takes to flush once for many files.
TEST_P(TemporaryKindTest, StepsApartWriteManyFilesWithOneFlush) {
    writeBytes(folder / "a.bin", OldContent);
    {
        // All three writers stay alive together, each finished before the first is published, as
        // in a batch.
        std::vector<std::unique_ptr<AtomicFileWriter>> writers;
        for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
            writers.push_back(std::make_unique<AtomicFileWriter>(folder / name, kind()));
            writers.back()->write(NewContent);
            writers.back()->finish();
        }
        // finish ends the content: a later write must throw, and the refused call must not spoil
        // the writer, which is still published below.
        EXPECT_THROW(writers.front()->write(NewContent), Error);
        writers.front()->flush();
        for (auto& writer : writers)
            writer->publish();
        // The new names are entries of the folder, so one sync after the last publish covers all
        // three.
        syncFolder(folder.path());
    }
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
        EXPECT_EQ(readBytes(folder / name), NewContent) << name;
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.bin", "b.bin", "c.bin"}));
}

TEST_P(TemporaryKindTest, FinishedButUnpublishedLeavesNothing) {
    writeBytes(folder / "a.bin", OldContent);
    {
        AtomicFileWriter writer(folder / "a.bin", kind());
        writer.write(NewContent);
        writer.finish();
        // Even content that is finished and flushed has no claim to the target until publish; the
        // end of the block must discard it.
        writer.flush();
    }
    EXPECT_EQ(readBytes(folder / "a.bin"), OldContent);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

TEST_P(TemporaryKindTest, ReplacedFileKeepsItsPermissions) {
    writeBytes(folder / "a.bin", OldContent);
    ::chmod((folder / "a.bin").c_str(), 0751);
    AtomicFileWriter writer(folder / "a.bin", kind());
    writer.write(NewContent);
    writer.commit();
    // 0751 has execute bits, which a new file made from 0666 never gets, so the mode can only come
    // from the old file.
    EXPECT_EQ(permissions(folder / "a.bin"), 0751u);
}

// Makes each TemporaryKindTest above run twice, under names ending in /unnamed and /named.
INSTANTIATE_TEST_SUITE_P(Kinds, TemporaryKindTest,
                         testing::Values(AtomicFileWriter::Temporary::Unnamed,
                                         AtomicFileWriter::Temporary::Named),
                         kindName);

} // namespace
} // namespace sheetcore
