// Both batch commands given what a hostile user would give them: devices, FIFOs, damaged
// pictures, names that are not UTF-8 or hold a newline, protected files, a file-size limit.

#include "commands.h"
#include "sheetcore/sheet.h"
#include "sheetcore/sheetfile.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes dtx(std::size_t body) {
    Bytes bytes(64 + body);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 31 + 7) & 0xff);
    return bytes;
}

QImage character(int width = 64, int height = 128, int salt = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           x % 32 == 10 ? qRgb(0, 0, 0)
                           : (x + y) % 3 == 0
                               ? qRgb((x * 4 + salt) & 0xFF, (y * 2) & 0xFF, (x ^ y) & 0xFF)
                               : qRgb(90, 160, 200));
    return image;
}

Bytes encoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return Bytes(data.begin(), data.end());
}

Bytes half(Bytes bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// Runs `child` in a forked process: its exit status, or 128 + the signal that ended it.
int inChild(const std::function<int()>& child) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(child());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// As an ordinary user, since root may write any file.
constexpr uid_t Nobody = 65534;
bool becomeOrdinaryUser() {
    return ::geteuid() != 0 || (::setgid(Nobody) == 0 && ::setuid(Nobody) == 0);
}

class HostileBatch : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ombatch-hostile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        sheetcore::Palette palette{};
        for (int i = 0; i < 256; ++i)
            palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                    static_cast<std::uint8_t>(255 - i),
                                                    static_cast<std::uint8_t>(i / 2)};
        sheetcore::writeSheetFile(dir / "base.bmp", sheetcore::Sheet{}, palette);
    }
    void TearDown() override { fs::remove_all(dir); }

    int extract(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return batch::runExtract(args, out, err);
    }
    int convert(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--template", p("base.bmp")});
        return batch::runConvert(args, out, err);
    }
    std::string p(const std::string& relative) const { return (dir / relative).string(); }

    std::vector<std::string> tree() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            names.push_back(fs::relative(entry.path(), dir).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Hands the folder and the file to the ordinary user, the file write-protected.
    void protect(const fs::path& file) {
        ::chmod(dir.c_str(), 0777);
        ::chmod(file.c_str(), 0444);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(file.c_str(), Nobody, Nobody), 0);
            ASSERT_EQ(::chown((dir / "base.bmp").c_str(), Nobody, Nobody), 0);
        }
    }

    fs::path dir;
    std::ostringstream out;
    std::ostringstream err;
};

// What stands at a DTX name instead of a file.
struct NotAFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

class ExtractNotAFile : public HostileBatch, public ::testing::WithParamInterface<NotAFile> {};

// A device would be copied until the disk is full, a FIFO would block the open for ever.
TEST_P(ExtractNotAFile, IsRefusedAndNothingIsWritten) {
    GetParam().make(dir / "I_hostile.dtx");
    const auto before = tree();
    EXPECT_EQ(extract({"--force", p("I_hostile.dtx")}), 1);
    EXPECT_NE(err.str().find("not a regular file"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(tree(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExtractNotAFile,
    ::testing::Values(
        NotAFile{"LinkToZero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        NotAFile{"LinkToUrandom",
                 [](const fs::path& at) { fs::create_symlink("/dev/urandom", at); }},
        NotAFile{"Fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadPicture {
    const char* name;
    std::function<void(const fs::path&)> make; // puts the bad file into the folder
    std::vector<std::string> args;
    const char* message;
};

class ConvertBadPicture : public HostileBatch, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(ConvertBadPicture, IsRefusedAndNothingIsWritten) {
    writeBytes(dir / "good.png", encoded(character(), "PNG"));
    GetParam().make(dir);
    const auto before = tree();
    std::vector<std::string> args;
    for (std::string arg : GetParam().args) {
        if (arg.rfind('@', 0) == 0)
            arg = p(arg.substr(1));
        args.push_back(arg);
    }
    EXPECT_EQ(convert(args), 1);
    EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(tree(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertBadPicture,
    ::testing::Values(
        BadPicture{"HalfJpeg",
                   [](const fs::path& dir) {
                       writeBytes(dir / "hero.jpg", half(encoded(character(), "JPEG")));
                   },
                   {"-o", "@out", "@good.png", "@hero.jpg"},
                   "cut short"},
        BadPicture{"HalfPng",
                   [](const fs::path& dir) {
                       writeBytes(dir / "hero.png", half(encoded(character(), "PNG")));
                   },
                   {"-o", "@out", "@good.png", "@hero.png"},
                   "cut short"},
        BadPicture{"HalfGif",
                   [](const fs::path& dir) {
                       writeBytes(dir / "hero.gif", half(readBytes(TOOLKIT_TEST_DATA "/hero.gif")));
                   },
                   {"-o", "@out", "@good.png", "@hero.gif"},
                   "cut short"},
        BadPicture{"FifoPicture",
                   [](const fs::path& dir) { ::mkfifo((dir / "hero.bmp").c_str(), 0600); },
                   {"-o", "@out", "@good.png", "@hero.bmp"},
                   "not a regular file"},
        BadPicture{"FifoTemplate",
                   [](const fs::path& dir) { ::mkfifo((dir / "fifo.bmp").c_str(), 0600); },
                   {"--template", "@fifo.bmp", "@good.png"},
                   "not a regular file"},
        BadPicture{"DeviceTemplate",
                   [](const fs::path& dir) { fs::create_symlink("/dev/zero", dir / "zero.bmp"); },
                   {"--template", "@zero.bmp", "@good.png"},
                   "not a regular file"},
        BadPicture{"OutputIsADevice",
                   [](const fs::path&) {},
                   {"-o", "/dev/null", "@good.png"},
                   "not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// The name is bytes in the file system's encoding; Latin-1 é is not UTF-8.
TEST_F(HostileBatch, NamesThatAreNotUtf8AreConvertedAndExtracted) {
    writeBytes(dir / "pic_\xe9.png", encoded(character(), "PNG"));
    EXPECT_EQ(convert({p("pic_\xe9.png")}), 0) << err.str();
    EXPECT_EQ(fs::file_size(dir / "pic_\xe9_c0_r0.bmp"), sheetcore::SheetFileSize);

    writeBytes(dir / "I_\xe9.dtx", dtx(100));
    EXPECT_EQ(extract({p("I_\xe9.dtx")}), 0) << err.str();
    EXPECT_EQ(fs::file_size(dir / "I_\xe9.bmp"), 100u);
    // Printed with the byte escaped, so the line is valid text.
    EXPECT_NE(out.str().find("I_\\xE9.dtx"), std::string::npos) << out.str();
}

TEST_F(HostileBatch, AFolderWithANameThatIsNotUtf8IsConvertedWhole) {
    fs::create_directory(dir / "in");
    writeBytes(dir / "in" / "a.png", encoded(character(), "PNG"));
    writeBytes(dir / "in" / "pic_\xe9.png", encoded(character(64, 128, 9), "PNG"));
    EXPECT_EQ(convert({"-o", p("out"), p("in")}), 0) << err.str();
    EXPECT_TRUE(fs::exists(dir / "out" / "a_c0_r0.bmp"));
    EXPECT_TRUE(fs::exists(dir / "out" / "pic_\xe9_c0_r0.bmp"));
}

// A newline in a name must not start a line of its own in the listing.
TEST_F(HostileBatch, NameWithANewlineIsPrintedQuoted) {
    writeBytes(dir / "I\nfake.dtx", dtx(10));
    EXPECT_EQ(extract({p("I\nfake.dtx")}), 0) << err.str();
    const std::string listing = out.str();
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 1) << listing;
    EXPECT_NE(listing.find("I\\nfake.dtx\""), std::string::npos) << listing;
}

TEST_F(HostileBatch, WriteProtectedBitmapIsNotReplacedEvenWhenForced) {
    writeBytes(dir / "I0000001.DTX", dtx(100));
    writeBytes(dir / "I0000001.bmp", {'o', 'l', 'd'});
    protect(dir / "I0000001.bmp");
    const int status = inChild([&] {
        if (!becomeOrdinaryUser())
            return 3;
        std::ostringstream o, e;
        const int code = batch::runExtract({"--force", p("I0000001.DTX")}, o, e);
        return code == 1 && e.str().find("write-protected") != std::string::npos ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readBytes(dir / "I0000001.bmp"), (Bytes{'o', 'l', 'd'}));
    struct stat info {};
    ::stat((dir / "I0000001.bmp").c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
}

TEST_F(HostileBatch, WriteProtectedSheetIsNotReplaced) {
    writeBytes(dir / "hero.png", encoded(character(), "PNG"));
    writeBytes(dir / "sheet.bmp", {'o', 'l', 'd'});
    protect(dir / "sheet.bmp");
    const int status = inChild([&] {
        if (!becomeOrdinaryUser())
            return 3;
        std::ostringstream o, e;
        const int code = batch::runConvert(
            {"--template", p("base.bmp"), "-o", p("sheet.bmp"), p("hero.png")}, o, e);
        return code == 1 && e.str().find("write-protected") != std::string::npos ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readBytes(dir / "sheet.bmp"), (Bytes{'o', 'l', 'd'}));
}

TEST_F(HostileBatch, ReplacedBitmapKeepsItsPermissionBits) {
    writeBytes(dir / "I0000001.DTX", dtx(100));
    writeBytes(dir / "I0000001.bmp", {'o', 'l', 'd'});
    ::chmod((dir / "I0000001.bmp").c_str(), 0640);
    EXPECT_EQ(extract({"--force", p("I0000001.DTX")}), 0) << err.str();
    struct stat info {};
    ::stat((dir / "I0000001.bmp").c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(fs::file_size(dir / "I0000001.bmp"), 100u);
}

// Under a file-size limit the command says the file is too large and goes on; it is not killed
// by SIGXFSZ, and it leaves no partial file.
TEST_F(HostileBatch, FileSizeLimitIsReportedAndLeavesNothing) {
    writeBytes(dir / "I0000001.DTX", dtx(256 * 1024));
    writeBytes(dir / "I0000002.DTX", dtx(1000));
    writeBytes(dir / "I0000001.bmp", {'o', 'l', 'd'});
    const int status = inChild([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::ostringstream o, e;
        const int code = batch::runExtract({"--force", p("I0000001.DTX"), p("I0000002.DTX")}, o, e);
        return code == 1 && e.str().find("File too large") != std::string::npos &&
                       o.str().find("I0000002.bmp") != std::string::npos
                   ? 0
                   : 4;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readBytes(dir / "I0000001.bmp"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(tree(), (std::vector<std::string>{"I0000001.DTX", "I0000001.bmp", "I0000002.DTX",
                                                "I0000002.bmp", "base.bmp"}));
}

// The longest valid name; the temporary's name must not be longer than the target's.
TEST_F(HostileBatch, LongestDestinationNameIsWritten) {
    const std::string stem(251, 'I');
    writeBytes(dir / (stem + ".DTX"), dtx(100));
    writeBytes(dir / (stem + ".bmp"), {'o', 'l', 'd'});
    EXPECT_EQ(extract({"--force", p(stem + ".DTX")}), 0) << err.str();
    EXPECT_EQ(fs::file_size(dir / (stem + ".bmp")), 100u);
}

// Runs over many large pictures keep one picture at a time and decode each again for the write;
// the sheets are the same as when every block is kept.
TEST_F(HostileBatch, PicturesDecodedAgainGiveTheSameSheets) {
    writeBytes(dir / "a.png", encoded(character(128, 256, 1), "PNG"));
    writeBytes(dir / "b.png", encoded(character(192, 128, 2), "PNG"));
    const std::vector<std::string> args = {"--template", p("base.bmp"), "--all", "-o"};
    auto run = [&](const std::string& folder, std::size_t budget) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {p(folder), p("a.png"), p("b.png")});
        out.str("");
        err.str("");
        EXPECT_EQ(batch::runConvert(all, out, err, budget), 0) << err.str();
        return out.str();
    };
    const std::string kept = run("kept", std::size_t{64} << 20);
    const std::string again = run("again", 0);
    EXPECT_EQ(std::count(again.begin(), again.end(), '\n'), 7);
    for (const auto& entry : fs::directory_iterator(dir / "kept"))
        EXPECT_EQ(readBytes(entry.path()), readBytes(dir / "again" / entry.path().filename()))
            << entry.path();

    // One picture alone is kept whole rather than decoded twice.
    out.str("");
    EXPECT_EQ(batch::runConvert({"--template", p("base.bmp"), "--all", "-o", p("one"), p("a.png")},
                                out, err, 0),
              0);
    for (const auto& entry : fs::directory_iterator(dir / "one"))
        EXPECT_EQ(readBytes(entry.path()), readBytes(dir / "kept" / entry.path().filename()));
}

} // namespace
