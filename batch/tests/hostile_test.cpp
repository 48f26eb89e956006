// Both batch commands given what a hostile user would give them: devices, FIFOs, damaged
// pictures, names that are not UTF-8 or hold a newline, protected files, a file-size limit,
// output folders that cannot be written, two runs into one folder at once, and temporaries left
// by killed runs.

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
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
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

// The built program, run apart with its output in files.
class RealProgram {
  public:
    // Starts ombatch with `args`; as the ordinary user when asked (and running as root).
    RealProgram(const std::vector<std::string>& args, const fs::path& place,
                bool ordinaryUser = false)
        : outFile_(place.string() + ".out"), errFile_(place.string() + ".err") {
        pid_ = ::fork();
        if (pid_ != 0)
            return;
        const int out = ::open(outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(120);
        if (ordinaryUser && !becomeOrdinaryUser())
            ::_exit(121);
        std::vector<char*> argv;
        std::string program = OMBATCH_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(122);
    }

    // Waits for the end: the exit status, or 128 + the signal that ended it.
    int status() {
        if (pid_ > 0) {
            int wait = 0;
            ::waitpid(pid_, &wait, 0);
            status_ = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
            pid_ = -1;
        }
        return status_;
    }
    pid_t pid() const { return pid_; }
    std::string out() {
        status();
        return text(outFile_);
    }
    std::string err() {
        status();
        return text(errFile_);
    }

  private:
    static std::string text(const fs::path& path) {
        const Bytes bytes = readBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    fs::path outFile_;
    fs::path errFile_;
    pid_t pid_ = -1;
    int status_ = -1;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> temporariesIn(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".omb-", 0) == 0)
            found.push_back(name);
    }
    return found;
}

// Two runs that extract different files of the same names into one folder at once: each file
// is the one of the run that lists it, never replaced by the other run, and every file a run
// does not list it reports as already there, with a failing status.
TEST_F(HostileBatch, RunsIntoOneFolderAtOnceNeverReplaceEachOthersFiles) {
    constexpr int Files = 60;
    auto body = [](char run, int i) {
        Bytes bytes(64 + 2000 + static_cast<std::size_t>(i), static_cast<std::uint8_t>(run));
        bytes[70] = static_cast<std::uint8_t>(i);
        return bytes;
    };
    auto name = [](int i) {
        std::string digits = std::to_string(i);
        return "I" + std::string(7 - digits.size(), '0') + digits;
    };
    for (const char run : {'a', 'b'}) {
        fs::create_directory(dir / std::string(1, run));
        for (int i = 0; i < Files; ++i)
            writeBytes(dir / std::string(1, run) / (name(i) + ".DTX"), body(run, i));
    }
    for (int round = 0; round < 4; ++round) {
        const fs::path out = dir / ("out" + std::to_string(round));
        fs::create_directory(out);
        RealProgram a({"extract", "-o", out.string(), p("a")}, dir / "a-run");
        RealProgram b({"extract", "-o", out.string(), p("b")}, dir / "b-run");
        std::map<std::string, std::vector<char>> listedBy;
        for (auto [run, program] : {std::pair{'a', &a}, std::pair{'b', &b}}) {
            const std::vector<std::string> listed = linesOf(program->out());
            const std::string errors = program->err();
            for (const std::string& line : listed) {
                const auto arrow = line.find(" -> ");
                ASSERT_NE(arrow, std::string::npos) << line;
                const std::string written =
                    fs::path(line.substr(arrow + 4, line.find(" (") - arrow - 4))
                        .filename()
                        .string();
                listedBy[written].push_back(run);
            }
            EXPECT_EQ(program->status(), listed.size() == Files ? 0 : 1) << errors;
            EXPECT_EQ(linesOf(errors).size(), Files - listed.size()) << errors;
            for (const std::string& line : linesOf(errors))
                EXPECT_NE(line.find("already exists; --force replaces it. Not extracted:"),
                          std::string::npos)
                    << line;
        }
        ASSERT_EQ(listedBy.size(), static_cast<std::size_t>(Files));
        for (int i = 0; i < Files; ++i) {
            const std::vector<char>& runs = listedBy[name(i) + ".bmp"];
            ASSERT_EQ(runs.size(), 1u) << name(i) << " listed by both runs";
            const Bytes expected = body(runs.front(), i);
            EXPECT_EQ(readBytes(out / (name(i) + ".bmp")),
                      Bytes(expected.begin() + 64, expected.end()))
                << name(i);
        }
        EXPECT_EQ(temporariesIn(out), std::vector<std::string>{});
    }
}

// Whether the process has a file open in `folder`: a temporary, named or not, of a file it is
// writing there.
bool writesInto(pid_t pid, const fs::path& folder) {
    std::error_code ec;
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (fs::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code linkError;
        const std::string target = fs::read_symlink(it->path(), linkError).string();
        if (!linkError && target.rfind(folder.string() + "/", 0) == 0)
            return true;
    }
    return false;
}

// Whether the process is still there to be waited for (not yet a zombie).
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto state = line.rfind(") ");
    return state != std::string::npos && line[state + 2] != 'Z';
}

// A run stopped after it has checked its first output name and begun that file; another run
// writes every name meanwhile. The first run, let go, replaces none of them and says so.
struct Overtaken {
    const char* name;
    std::vector<std::string> first;  // "@" stands for the test folder
    std::vector<std::string> second; // run to its end while the first is stopped
    const char* told;
    const char* summary; // the last line, after the names; null when there is none
    // Where the files go. The first run is stopped at its first file there; a convert run checks
    // its output folder's parent with a temporary before it plans anything, and a stop at that
    // check would test nothing, so it writes into a folder of its own making.
    const char* into;
};

void PrintTo(const Overtaken& row, std::ostream* os) {
    *os << row.name;
}

class OvertakenRun : public HostileBatch, public ::testing::WithParamInterface<Overtaken> {};

TEST_P(OvertakenRun, ReplacesNothingTheOtherRunWrote) {
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    fs::create_directories(dir / "out");
    for (int i = 0; i < 40; ++i) {
        const std::string name = "I00001" + std::to_string(10 + i) + ".DTX";
        writeBytes(dir / "a" / name, Bytes(64 + 300000, 'a'));
        writeBytes(dir / "b" / name, Bytes(64 + 1000, 'b'));
    }
    writeBytes(dir / "a" / "hero.png", encoded(character(640, 1024, 1), "PNG"));
    writeBytes(dir / "b" / "hero.png", encoded(character(640, 1024, 2), "PNG"));
    auto withDir = [&](const std::vector<std::string>& given) {
        std::vector<std::string> args;
        for (std::string arg : given)
            args.push_back(arg.rfind('@', 0) == 0 ? p(arg.substr(1)) : arg);
        return args;
    };

    RealProgram first(withDir(GetParam().first), dir / "first");
    bool caught = false;
    while (!caught && running(first.pid())) {
        caught = writesInto(first.pid(), dir / GetParam().into);
        if (caught)
            ::kill(first.pid(), SIGSTOP);
        else
            ::usleep(200);
    }
    ASSERT_TRUE(caught) << "the first run ended before it wrote: " << first.err();
    RealProgram second(withDir(GetParam().second), dir / "second");
    EXPECT_EQ(second.status(), 0) << second.err();
    std::map<fs::path, Bytes> written;
    std::size_t taken = 0; // the names the other run wrote, not the first one's temporary
    for (const auto& entry : fs::directory_iterator(dir / GetParam().into)) {
        written[entry.path()] = readBytes(entry.path());
        taken += entry.path().filename().string().front() != '.';
    }
    ASSERT_FALSE(written.empty());
    ::kill(first.pid(), SIGCONT);

    const std::string errors = first.err();
    EXPECT_EQ(first.status(), 1) << errors;
    // Every name the other run took is named, each on its own line.
    std::size_t told = 0;
    for (std::size_t at = errors.find(GetParam().told); at != std::string::npos;
         at = errors.find(GetParam().told, at + 1))
        ++told;
    EXPECT_EQ(told, taken) << errors;
    if (GetParam().summary != nullptr) {
        EXPECT_NE(errors.find(GetParam().summary), std::string::npos) << errors;
    }
    for (const auto& [path, bytes] : written)
        EXPECT_EQ(readBytes(path), bytes) << path << " was replaced";
    EXPECT_EQ(temporariesIn(dir / GetParam().into), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, OvertakenRun,
    ::testing::Values(
        Overtaken{"Extract",
                  {"extract", "-o", "@out", "@a"},
                  {"extract", "-o", "@out", "@b"},
                  "already exists; --force replaces it. Not extracted: ",
                  nullptr,
                  "out"},
        Overtaken{"Convert",
                  {"convert", "-t", "@base.bmp", "--all", "-o", "@out/sheets/", "@a/hero.png"},
                  {"convert", "-t", "@base.bmp", "--all", "-o", "@out/sheets/", "@b/hero.png"},
                  "already exists; another program made it",
                  "sheets were not written\n",
                  "out/sheets"}),
    [](const auto& info) { return std::string(info.param.name); });

// Output folders where no file can be made are found before a picture is decoded: the damaged
// picture given would otherwise be reported first.
struct UnwritableOutput {
    const char* name;
    std::vector<std::string> args; // "@" stands for the test folder
    const char* message;
    bool ordinaryUser = false;
};

void PrintTo(const UnwritableOutput& row, std::ostream* os) {
    *os << row.name;
}

class UnwritableOutputFolder : public HostileBatch,
                               public ::testing::WithParamInterface<UnwritableOutput> {};

TEST_P(UnwritableOutputFolder, IsFoundBeforeAnyDecoding) {
    writeBytes(dir / "hero.png", half(encoded(character(), "PNG")));
    writeBytes(dir / "I0000001.DTX", dtx(100));
    writeBytes(dir / "file", {'f'});
    fs::create_directory(dir / "locked");
    ::chmod(dir.c_str(), 0755);
    ::chmod((dir / "locked").c_str(), 0555);
    ::chmod((dir / "hero.png").c_str(), 0644);
    ::chmod((dir / "I0000001.DTX").c_str(), 0644);
    ::chmod((dir / "base.bmp").c_str(), 0644);
    std::vector<std::string> args;
    for (std::string arg : GetParam().args) {
        if (arg.rfind('@', 0) == 0)
            arg = p(arg.substr(1));
        args.push_back(arg);
    }
    const auto before = tree();
    RealProgram program(args,
                        fs::temp_directory_path() / (fs::path(dir).filename().string() + "-run"),
                        GetParam().ordinaryUser);
    const std::string errors = program.err();
    EXPECT_EQ(program.status(), 1) << errors;
    EXPECT_NE(errors.find(GetParam().message), std::string::npos) << errors;
    EXPECT_EQ(errors.find("hero.png"), std::string::npos) << errors;
    EXPECT_EQ(linesOf(errors).size(), 1u) << errors;
    EXPECT_EQ(program.out(), "");
    EXPECT_EQ(tree(), before);
    fs::remove(fs::temp_directory_path() / (fs::path(dir).filename().string() + "-run.out"));
    fs::remove(fs::temp_directory_path() / (fs::path(dir).filename().string() + "-run.err"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnwritableOutputFolder,
    ::testing::Values(
        UnwritableOutput{"ConvertIntoProc",
                         {"convert", "-t", "@base.bmp", "--all", "-o", "/proc/nope/", "@hero.png"},
                         "cannot make the folder \"/proc/nope/\": No such file or directory"},
        UnwritableOutput{"ConvertBelowAFile",
                         {"convert", "-t", "@base.bmp", "--all", "-o", "@file/sub/", "@hero.png"},
                         "Not a directory"},
        UnwritableOutput{"ConvertIntoProcFolder",
                         {"convert", "-t", "@base.bmp", "--all", "-o", "/proc/self/", "@hero.png"},
                         "cannot write \"/proc/self/hero_c0_r0.bmp\""},
        UnwritableOutput{"ConvertToAFileInProc",
                         {"convert", "-t", "@base.bmp", "-o", "/proc/self/hero.bmp", "@hero.png"},
                         "cannot write \"/proc/self/hero.bmp\""},
        UnwritableOutput{"ConvertIntoLockedFolder",
                         {"convert", "-t", "@base.bmp", "--all", "-o", "@locked", "@hero.png"},
                         "locked/hero_c0_r0.bmp\"",
                         true},
        UnwritableOutput{"ConvertToAFileInLockedFolder",
                         {"convert", "-t", "@base.bmp", "-o", "@locked/x.bmp", "@hero.png"},
                         "locked/x.bmp\"",
                         true},
        UnwritableOutput{"ExtractIntoProcFolder",
                         {"extract", "-o", "/proc/self", "@I0000001.DTX"},
                         "cannot write \"/proc/self/I0000001.bmp\""},
        UnwritableOutput{"ExtractIntoLockedFolder",
                         {"extract", "-o", "@locked", "@I0000001.DTX"},
                         "locked/I0000001.bmp\"",
                         true}),
    [](const auto& info) { return std::string(info.param.name); });

// A run killed at the wrong moment leaves a named temporary; the next run into that folder
// removes it once it is old, and nothing else.
TEST_F(HostileBatch, TheNextRunRemovesStaleTemporariesOnly) {
    writeBytes(dir / "I0000001.DTX", dtx(100));
    fs::create_directory(dir / "out");
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const char* name : {".omb-abcdefghij.tmp", ".omb-klmnopqrst.tmp", "notes.tmp"}) {
        writeBytes(dir / "out" / name, {'x'});
        if (std::string(name) != ".omb-klmnopqrst.tmp")
            ::utimensat(AT_FDCWD, (dir / "out" / name).c_str(), anHourAgo, 0);
    }
    RealProgram program({"extract", "-o", p("out"), p("I0000001.DTX")}, dir / "run");
    EXPECT_EQ(program.status(), 0) << program.err();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "out"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{".omb-klmnopqrst.tmp", "I0000001.bmp", "notes.tmp"}));
}

} // namespace
