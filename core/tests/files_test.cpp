/*
 * Tests how paths are quoted for messages, how input files are opened and read, and how two names
 * are recognised as one file. The refusal tests put one kind of file-system entry at a name and
 * pass it to both InputFile and checkRegularOrMissing, which must refuse it in the same words
 * except when nothing is there. The quoting table pins down quotedPath, whose result the refusal
 * tests then look for inside the error text. The remaining tests work on small regular files in a
 * temporary folder.
 */
#include "sheetcore/files.h"

#include "sheetcore/error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sheetcore {
namespace {

using testsupport::TempFolder;
using testsupport::writeBytes;

// The label becomes the end of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct QuotedCase {
    const char* label;
    std::string name;
    std::string shown;
};

class QuotedTest : public testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedTest, ShowsTheNameOnOneLineAsValidText) {
    EXPECT_EQ(quotedPath(GetParam().name), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, QuotedTest,
    testing::Values(QuotedCase{"plain", "/work/hero.bmp", "\"/work/hero.bmp\""},
                    QuotedCase{"newline", "a\nb.bmp", "\"a\\nb.bmp\""},
                    QuotedCase{"tab_and_return", "a\tb\r", "\"a\\tb\\r\""},
                    QuotedCase{"other_control", std::string("a\x01z\x7f", 4), "\"a\\x01z\\x7F\""},
                    QuotedCase{"quote", "say \"hi\"", "\"say \\\"hi\\\"\""},
                    QuotedCase{"backslash", "C:\\WORK", "\"C:\\\\WORK\""},
                    QuotedCase{"latin1_byte", "pic_\xe9.jpg", "\"pic_\\xE9.jpg\""},
                    QuotedCase{"japanese", "原画.bmp", "\"原画.bmp\""},
                    QuotedCase{"c1_control", "a\xc2\x85z", "\"a\\u0085z\""},
                    QuotedCase{"cut_sequence", "a\xe5\x8e", "\"a\\xE5\\x8E\""},
                    QuotedCase{"overlong", "\xc0\xaf", "\"\\xC0\\xAF\""},
                    QuotedCase{"surrogate", "\xed\xa0\x80", "\"\\xED\\xA0\\x80\""}),
    [](const testing::TestParamInfo<QuotedCase>& info) { return info.param.label; });

// What is put at the input's name, and the words of the refusal.
enum class Kind { Folder, Fifo, CharacterDevice, LinkToDevice, Socket, Missing };

// The message is a fragment searched for in the error text, not the whole of it.
struct HostileInputCase {
    const char* label;
    Kind kind;
    const char* message;
};

class HostileInputTest : public testing::TestWithParam<HostileInputCase> {
  protected:
    // Returns the path to try, which is not always inside the folder: the device case uses an
    // existing system device and creates nothing.
    std::filesystem::path make(Kind kind) {
        const std::filesystem::path path = folder / "I0000001.dtx";
        switch (kind) {
        case Kind::Folder:
            std::filesystem::create_directory(path);
            break;
        case Kind::Fifo:
            EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Kind::CharacterDevice:
            return "/dev/null";
        case Kind::LinkToDevice:
            // The link itself lies in the folder, so a refusal depends on judging what it points
            // to.
            std::filesystem::create_symlink("/dev/zero", path);
            break;
        case Kind::Socket: {
            // Binding creates the entry in the file system; the descriptor is kept in the fixture
            // so that the destructor can close it.
            socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string text = path.string();
            // Equality is refused too, to leave room for the closing zero: in an array of 108
            // bytes a name of 107 still fits. The zero itself comes from the empty braces that
            // cleared the address.
            if (text.size() >= sizeof address.sun_path)
                return "/dev/null"; // too long for a socket name; the device stands in
            std::copy(text.begin(), text.end(), address.sun_path);
            EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            break;
        }
        // Nothing is created, so the returned name leads nowhere.
        case Kind::Missing:
            break;
        }
        return path;
    }
    ~HostileInputTest() override {
        if (socket_ >= 0)
            ::close(socket_);
    }

    TempFolder folder;
    // Stays at -1 unless the socket case ran, which tells the destructor whether there is anything
    // to close.
    int socket_ = -1;
};

// None of these may block or be read: a FIFO without a writer would hang an open() for reading,
// a device would be read for ever.
TEST_P(HostileInputTest, IsRefusedWithoutBlocking) {
    const std::filesystem::path path = make(GetParam().kind);
    try {
        // The constructor itself has to throw; reaching the next line means the entry was
        // accepted.
        InputFile file(path);
        FAIL() << "opened " << path;
    } catch (const Error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
        // The path must appear in its quoted form, so a raw path in the message would not do if it
        // held characters that need escaping.
        EXPECT_NE(message.find(quotedPath(path)), std::string::npos) << message;
    }
}

TEST_P(HostileInputTest, CheckWithoutOpeningRefusesTheSameExceptMissing) {
    const std::filesystem::path path = make(GetParam().kind);
    // A missing name is the one case where the two checks differ: it is accepted here, while
    // opening it is an error.
    if (GetParam().kind == Kind::Missing) {
        EXPECT_NO_THROW(checkRegularOrMissing(path));
        return;
    }
    try {
        checkRegularOrMissing(path);
        FAIL() << "accepted " << path;
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HostileInputTest,
    testing::Values(HostileInputCase{"folder", Kind::Folder, "it is a folder"},
                    HostileInputCase{"fifo", Kind::Fifo, "not a regular file"},
                    HostileInputCase{"device", Kind::CharacterDevice, "not a regular file"},
                    HostileInputCase{"link_to_device", Kind::LinkToDevice, "not a regular file"},
                    HostileInputCase{"socket", Kind::Socket, "not a regular file"},
                    HostileInputCase{"missing", Kind::Missing, "No such file"}),
    [](const testing::TestParamInfo<HostileInputCase>& info) { return info.param.label; });

// Seven bytes read in threes come as 3, 3, 1 and then 0, so the end of the file is a count of zero
// and not an error.
TEST(InputFileTest, ReadsARegularFileByOffsetAndInTurn) {
    TempFolder folder;
    writeBytes(folder / "a.bin", {1, 2, 3, 4, 5, 6, 7});
    InputFile file(folder / "a.bin");
    EXPECT_EQ(file.length(), 7);

    std::uint8_t three[3] = {};
    EXPECT_EQ(file.readAt(5, three), 2u); // short only where the file ends
    EXPECT_EQ(three[0], 6);
    EXPECT_EQ(three[1], 7);

    // Reading by offset left the running position alone, so this starts at the first byte and not
    // after the seventh.
    EXPECT_EQ(file.read(three), 3u);
    EXPECT_EQ(three[2], 3);
    EXPECT_EQ(file.read(three), 3u);
    EXPECT_EQ(three[0], 4);
    EXPECT_EQ(file.read(three), 1u);
    EXPECT_EQ(three[0], 7);
    EXPECT_EQ(file.read(three), 0u);
}

TEST(InputFileTest, OpenFileReadsBlockingAgain) {
    TempFolder folder;
    writeBytes(folder / "a.bin", {1});
    InputFile file(folder / "a.bin");
    // Opening without waiting on a FIFO takes O_NONBLOCK; the flag must be gone from the
    // descriptor once the file is open.
    EXPECT_EQ(::fcntl(file.fd(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(InputFileTest, ANameThatIsNotUtf8IsOpenedAsItIs) {
    TempFolder folder;
    // E9 followed by a full stop is not valid UTF-8, so the bytes must reach the system
    // unconverted. The temporary folder has to be on a file system that accepts such names.
    const std::filesystem::path name = folder / "pic_\xe9.dtx";
    writeBytes(name, {9, 9});
    InputFile file(name);
    EXPECT_EQ(file.length(), 2);
}

TEST(SameFileTest, TellsOneFileUnderEveryName) {
    TempFolder folder;
    writeBytes(folder / "a.bin", {1});
    // Same content as a.bin on purpose: a comparison by content would wrongly call the two one
    // file.
    writeBytes(folder / "b.bin", {1});
    std::filesystem::create_hard_link(folder / "a.bin", folder / "hard.bin");
    // A relative link target is resolved from the link's own folder, so the bare name is enough.
    std::filesystem::create_symlink("a.bin", folder / "soft.bin");

    EXPECT_TRUE(isSameFile(folder / "a.bin", folder / "a.bin"));
    EXPECT_TRUE(isSameFile(folder / "a.bin", folder / "hard.bin"));
    EXPECT_TRUE(isSameFile(folder / "soft.bin", folder / "a.bin"));
    EXPECT_FALSE(isSameFile(folder / "a.bin", folder / "b.bin"));
    EXPECT_FALSE(isSameFile(folder / "a.bin", folder / "missing.bin"));
    // Even one name given twice is not the same file when nothing exists under it.
    EXPECT_FALSE(isSameFile(folder / "missing.bin", folder / "missing.bin"));

    // The other overload compares the status of a file already open with a path, here a hard link
    // against a symbolic link to the same file.
    InputFile open(folder / "hard.bin");
    EXPECT_TRUE(isSameFile(open.status(), folder / "soft.bin"));
    EXPECT_FALSE(isSameFile(open.status(), folder / "b.bin"));
}

} // namespace
} // namespace sheetcore
