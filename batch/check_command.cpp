/*
 * Judges whether files are sound sheets and prints the reasons for those that are not. A file's
 * start is read into a buffer with its full length, and the header, the length and, if wanted, the
 * palette are then examined to build a list of reasons; an empty list means sound. These two steps
 * do not depend on the command and can be used without it. The command reads the template palette
 * first, sends each operand through a checker as a file or a folder, and takes its exit status
 * from the checker's closing summary.
 */
#include "check.h"
#include "commands.h"
#include "options.h"
#include "sheetcore/error.h"
#include "sheetcore/sheetfile.h"
#include "toolkit/programfolder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace batch {

const char* const CheckUsage =
    "Usage: ombatch check [--template FILE] FILE|FOLDER...\n"
    "\n"
    "Reads sheet files and prints one line for each file that is not sound, with every reason:\n"
    "  - not a 640x96 8-bit bitmap stored bottom-up with 256 palette entries, which the editor\n"
    "    reads into its sheet differently from how another program shows the picture, and saves\n"
    "    differently from how it was;\n"
    "  - cut short before the end its header announces, or unreadable;\n"
    "  - the transparent colour (255, 0, 128) not at palette entry 31, or also at another entry;\n"
    "  - palette entries that differ from the template's.\n"
    "A FOLDER stands for every .bmp file in it (not those in subfolders), in name order. Then a\n"
    "summary line.\n"
    "\n"
    "  -t, --template FILE    the template sheet (default: the base.bmp the programs use)\n"
    "  -h, --help             show this text\n"
    "\n"
    "Exit status: 0 when every file is sound, 1 when any is not (or cannot be read), 2 for wrong\n"
    "usage or a template that cannot be read.\n";

namespace {

// The 14-byte file header and the 40-byte information header; the palette follows directly.
constexpr std::size_t HeadersSize = 54;
// 54 bytes of headers and 256 entries of 4 bytes make 1078.
constexpr std::size_t PaletteEnd = sheetcore::SheetPixelOffset;
constexpr std::size_t TransparentEntry = 31;
constexpr std::uint8_t TransparentRed = 255;
constexpr std::uint8_t TransparentGreen = 0;
constexpr std::uint8_t TransparentBlue = 128;
// Entries named one by one in a reason; more are counted.
constexpr std::size_t ListedEntries = 8;

// BMP numbers are stored low byte first: the bytes 0x36 0x04 give 0x0436, which is 1078. Joining
// single bytes works at odd offsets and in either byte order of the machine.
std::uint32_t u16(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

// Each byte is widened to unsigned 32 bits before its shift, so a top byte of 0x80 or more does
// not run into a sign bit.
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// For the fields that carry a sign: the bytes A0 FF FF FF give -96, the height of a sheet stored
// top-down.
std::int32_t i32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(u32(p));
}

// {3} gives "palette entry 3" and {3, 7, 9} gives "palette entries 3, 7 and 9". Ten entries give
// the first eight with commas and then "and 2 more". Callers pass at least one entry.
std::string entryList(const std::vector<std::size_t>& entries) {
    std::string text = entries.size() == 1 ? "palette entry " : "palette entries ";
    for (std::size_t i = 0; i < entries.size() && i < ListedEntries; ++i) {
        // With more than eight entries the loop stops before the last one, so this "and" is not
        // used and the counted remainder brings its own.
        if (i > 0)
            text += i + 1 == entries.size() ? " and " : ", ";
        text += std::to_string(entries[i]);
    }
    if (entries.size() > ListedEntries)
        text += " and " + std::to_string(entries.size() - ListedEntries) + " more";
    return text;
}

// A BMP palette entry holds blue, green, red and a spare byte, so the indices run backwards to
// print red first.
std::string colourText(const std::uint8_t* entry) {
    return "(" + std::to_string(entry[2]) + ", " + std::to_string(entry[1]) + ", " +
           std::to_string(entry[0]) + ")";
}

// The spare fourth byte is not compared.
bool isTransparent(const std::uint8_t* entry) {
    return entry[2] == TransparentRed && entry[1] == TransparentGreen &&
           entry[0] == TransparentBlue;
}

// Called only for a method other than 0, which means uncompressed. A method without words of its
// own is named by its number.
std::string compressionText(std::uint32_t method) {
    switch (method) {
    case 1:
        return "it is compressed (RLE8)";
    case 2:
        return "it is compressed (RLE4)";
    case 3:
        return "its pixels are bit fields";
    default:
        return "it is compressed (method " + std::to_string(method) + ")";
    }
}

// Letter case does not matter, so "A.BMP" counts. A file named just ".bmp" does not, because
// std::filesystem sees no extension in it.
bool isBmpName(const fs::path& path) {
    std::string extension = path.extension().string();
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which bytes outside ASCII can be where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".bmp";
}

std::string systemReason(int error) {
    if (error == ENOENT)
        return "there is no such file";
    return continued(std::strerror(error));
}

} // namespace

std::vector<std::string> sheetProblems(std::span<const std::uint8_t> bytes, std::int64_t length,
                                       const sheetcore::Palette* templatePalette,
                                       PaletteReasons withPalette) {
    std::vector<std::string> problems;
    const std::uint8_t* b = bytes.data();
    // Describes a file of `length` bytes that should have `needed`. A 1000-byte sheet gives "cut
    // short: 1000 of the 62518 bytes of a sheet"; another size is said to be the one its header
    // announces.
    const auto cutShort = [&](std::int64_t needed) {
        return "cut short: " + std::to_string(length) + " of the " + std::to_string(needed) +
               " bytes " +
               (needed == sheetcore::SheetFileSize ? "of a sheet" : "its header announces");
    };
    // Guards the fixed offsets read below. The signature is looked at only when two bytes are
    // there, so an empty file is called cut short, not a wrong format.
    if (bytes.size() < HeadersSize) {
        problems.push_back(bytes.size() >= 2 && (b[0] != 'B' || b[1] != 'M')
                               ? "not a BMP file"
                               : cutShort(sheetcore::SheetFileSize) +
                                     " (it ends inside its header)");
        return problems;
    }
    if (b[0] != 'B' || b[1] != 'M') {
        problems.push_back("not a BMP file");
        return problems;
    }

    const std::uint32_t infoSize = u32(b + 14);
    // Width and height are held in 64 bits, so that taking the absolute value of the lowest 32-bit
    // number, and the multiplications below, cannot overflow.
    const std::int64_t width = i32(b + 18);
    const std::int64_t height = i32(b + 22);
    const std::uint32_t planes = u16(b + 26);
    const std::uint32_t bits = u16(b + 28);
    const std::uint32_t compression = u32(b + 30);
    const std::uint32_t coloursUsed = u32(b + 46);
    const std::uint32_t pixelOffset = u32(b + 10);

    // From here on the reasons add up instead of ending the function, so one file can show several
    // at once. Whether the list is still empty after these tests also decides how the expected
    // length is worked out.
    if (infoSize != 40)
        problems.push_back("its information header is " + std::to_string(infoSize) +
                           " bytes long, not 40");
    if (width != sheetcore::SheetWidth || std::abs(height) != sheetcore::SheetHeight)
        problems.push_back("it is " + std::to_string(width) + " x " +
                           std::to_string(std::abs(height)) + " pixels, not 640 x 96");
    if (height < 0)
        problems.push_back("its rows are stored top-down");
    if (planes != 1)
        problems.push_back("it has " + std::to_string(planes) + " colour planes, not 1");
    if (bits != 8)
        problems.push_back("it has " + std::to_string(bits) + " bits per pixel, not 8");
    if (compression != 0)
        problems.push_back(compressionText(compression));
    // A count of 0 is the format's way of saying the full number for the depth, 256 at 8 bits, so
    // it is accepted.
    if (coloursUsed != 0 && coloursUsed != 256)
        problems.push_back("its palette has " + std::to_string(coloursUsed) + " entries, not 256");
    if (pixelOffset != PaletteEnd)
        problems.push_back("its pixels start at byte " + std::to_string(pixelOffset) +
                           ", not right behind the palette at 1078");

    // Where the header says the pixels end: a sheet's layout, rows of the bits it names, or the
    // compressed size it gives. Only a file that ends before that is cut short.
    const bool sane =
        width >= 1 && width <= 32768 && std::abs(height) >= 1 && std::abs(height) <= 32768 &&
        (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const std::uint32_t imageSize = u32(b + 34);
    // The least that is asked for when the header gives no usable size: the headers, and what lies
    // before the pixels.
    std::int64_t pixelsEnd = std::max<std::int64_t>(HeadersSize, pixelOffset);
    // Set only where the end is calculated from a layout. The compressed size in a header is taken
    // as a lower bound, so bytes after it are not reported.
    bool pixelsEndKnown = false;
    // No reason so far means the header describes exactly a sheet, whose full size is fixed.
    if (problems.empty()) {
        pixelsEnd = sheetcore::SheetFileSize;
        pixelsEndKnown = true;
    } else if ((compression == 0 || compression == 3) && sane) {
        // Rows are padded to whole groups of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) /
        // 32 is 3, so 12 bytes. With the limits in `sane`, rows times height comes to at most 4
        // GiB, well within 64 bits.
        const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
        pixelsEnd = static_cast<std::int64_t>(pixelOffset) + rowBytes * std::abs(height);
        pixelsEndKnown = true;
    } else if (compression != 0 && imageSize != 0) {
        pixelsEnd = static_cast<std::int64_t>(pixelOffset) + imageSize;
    }
    if (length < pixelsEnd)
        problems.push_back(cutShort(pixelsEnd));
    // The programs write a sheet and nothing after it.
    if (pixelsEndKnown && length > pixelsEnd) {
        // A sheet of 62519 bytes gives "1 byte after the pixels".
        const std::int64_t after = length - pixelsEnd;
        problems.push_back(std::to_string(after) + (after == 1 ? " byte" : " bytes") +
                           " after the pixels");
    }
    // Palette reasons only for a file that has a sheet's palette: any other's bytes there are
    // not colours.
    const bool hasPalette = infoSize == 40 && bits == 8 &&
                            (coloursUsed == 0 || coloursUsed == 256) && pixelOffset >= PaletteEnd;
    // The last condition keeps the loops below inside the bytes given: a file with a good header
    // that ends within its palette has only its length reported.
    if (!hasPalette || withPalette == PaletteReasons::Without || bytes.size() < PaletteEnd)
        return problems;

    const std::uint8_t* palette = b + HeadersSize;
    // Entries other than 31 that have the transparent colour. Entry 31 is tested apart, since
    // there the colour is required and elsewhere it is a reason.
    std::vector<std::size_t> others;
    for (std::size_t i = 0; i < 256; ++i) {
        if (i != TransparentEntry && isTransparent(palette + 4 * i))
            others.push_back(i);
    }
    const bool atItsEntry = isTransparent(palette + 4 * TransparentEntry);
    if (!atItsEntry)
        problems.push_back("palette entry 31 is " + colourText(palette + 4 * TransparentEntry) +
                           ", not the transparent colour (255, 0, 128)");
    // "also" is said only when entry 31 is right; otherwise the sentence tells where the colour is
    // found instead.
    if (!others.empty())
        problems.push_back("the transparent colour (255, 0, 128) is " +
                           std::string(atItsEntry ? "also " : "") + "at " + entryList(others));

    // Null means no comparison. Entry 31 can be named here again after the reason above, if it
    // differs from the template too.
    if (templatePalette != nullptr) {
        std::vector<std::size_t> differing;
        for (std::size_t i = 0; i < 256; ++i) {
            const sheetcore::Rgb& want = (*templatePalette)[i];
            const std::uint8_t* entry = palette + 4 * i;
            if (entry[2] != want.red || entry[1] != want.green || entry[0] != want.blue)
                differing.push_back(i);
        }
        if (!differing.empty())
            problems.push_back(entryList(differing) +
                               (differing.size() == 1 ? " differs" : " differ") +
                               " from the template's");
    }
    return problems;
}

// Returns the reason for a failure, or nothing. After a failure `got` and `length` may still be
// those of an earlier file, so `start` is to be used only on success.
std::optional<std::string> readSheetStart(const fs::path& path, bool regular, SheetStart& start) {
    // The buffer always has a full sheet's size, so a reused one is not allocated again. Only its
    // first `got` bytes belong to the current file; callers must cut it to that.
    start.bytes.resize(sheetcore::SheetFileSize);
    struct stat info {};
    // Looked at before opening, so that a device or a FIFO is never opened.
    if (!regular) {
        // stat follows links, so a link is judged by what it points to.
        if (::stat(path.c_str(), &info) != 0)
            return "cannot be read: " + systemReason(errno);
        if (S_ISDIR(info.st_mode))
            return std::string("it is a folder");
        if (!S_ISREG(info.st_mode))
            return std::string("it is not a regular file");
    }
    // The name may have come to stand for something else since it was looked at. O_NONBLOCK keeps
    // the opening of a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal from becoming
    // the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return "cannot be read: " + systemReason(errno);
    // Kept instead of returned at once, so that the failures below still pass the close at the
    // end.
    std::optional<std::string> failure;
    // Asked of the open descriptor, which settles what was really opened. This also covers files
    // that were taken as regular from a folder listing.
    if (::fstat(fd, &info) != 0) {
        failure = "cannot be read: " + systemReason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        failure = "it is not a regular file";
    } else {
        // The whole length is recorded although at most a sheet's size is read; sheetProblems
        // needs it to notice bytes after the pixels.
        start.length = static_cast<std::int64_t>(info.st_size);
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::int64_t>(start.length, sheetcore::SheetFileSize));
        start.got = 0;
        // A read may deliver less than asked for, so it is repeated from where the last one
        // stopped. A read interrupted by a signal is tried again, and a result of 0 means the file
        // ended early.
        while (start.got < want) {
            const ssize_t n = ::read(fd, start.bytes.data() + start.got, want - start.got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failure = "cannot be read: " + systemReason(errno);
                break;
            }
            if (n == 0)
                break;
            start.got += static_cast<std::size_t>(n);
        }
        // A file that shrank while it was read ends where the reading ended.
        if (start.got < want)
            start.length = static_cast<std::int64_t>(start.got);
    }
    ::close(fd);
    return failure;
}

namespace {

struct Options {
    std::optional<fs::path> templatePath;
    bool help = false;
};

// Prints a line for each file with reasons as it goes and keeps the counts for finish(), which is
// to be called last. The palette and the stream are held by reference and must outlive it.
class Checker {
  public:
    Checker(const sheetcore::Palette& palette, std::ostream& out) : palette_(palette), out_(out) {}

    // `regular`: the folder listing already says it is a regular file.
    void checkFile(const fs::path& path, bool regular) {
        // Counted before reading, so a file that cannot be read is also one of those checked, and
        // not sound.
        ++files_;
        std::vector<std::string> problems;
        if (auto failure = readSheetStart(path, regular, start_)) {
            problems.push_back(std::move(*failure));
        } else {
            problems = sheetProblems(std::span(start_.bytes.data(), start_.got), start_.length,
                                     &palette_, PaletteReasons::With);
        }
        if (!problems.empty())
            report(path, problems);
    }

    // Collects the whole listing before checking, so if the listing breaks off, the folder gets
    // one line and none of its files are checked.
    void checkFolder(const fs::path& folder) {
        std::error_code ec;
        std::vector<std::pair<fs::path, bool>> found;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!isBmpName(it->path()))
                continue;
            // Errors of the type query are dropped: `regular` is then false and readSheetStart
            // looks for itself. A subfolder named like a .bmp file takes the same way and is
            // reported as a folder.
            std::error_code typeError;
            // Known from the listing for all but links, so most files need no look of their own.
            const bool regular = !it->is_symlink(typeError) && it->is_regular_file(typeError);
            found.emplace_back(it->path(), regular);
        }
        if (ec) {
            // Folders are counted apart from files, as no file was checked, but they also turn the
            // exit status to 1.
            ++folderProblems_;
            out_ << listed(folder) << ": the folder cannot be read: " << continued(ec.message())
                 << "\n";
            return;
        }
        if (found.empty()) {
            ++folderProblems_;
            out_ << listed(folder) << ": the folder holds no .bmp file\n";
            return;
        }
        // The order of a directory listing is unspecified; sorting the pairs compares the paths
        // first and gives the name order.
        std::sort(found.begin(), found.end());
        for (const auto& [path, regular] : found)
            checkFile(path, regular);
    }

    // Three files with one bad give "3 files checked: 1 not sound, 2 sound". A lone empty folder
    // gives "0 files checked: none; 1 folder without sheets to check" and status 1.
    int finish() {
        out_ << files_ << (files_ == 1 ? " file" : " files") << " checked: ";
        if (problemFiles_ == 0)
            out_ << (files_ == 1 ? "it is sound" : files_ == 0 ? "none" : "all sound");
        else
            out_ << problemFiles_ << " not sound, " << files_ - problemFiles_ << " sound";
        if (folderProblems_ > 0)
            out_ << "; " << folderProblems_ << (folderProblems_ == 1 ? " folder" : " folders")
                 << " without sheets to check";
        out_ << "\n";
        return problemFiles_ == 0 && folderProblems_ == 0 ? 0 : 1;
    }

  private:
    void report(const fs::path& path, const std::vector<std::string>& problems) {
        ++problemFiles_;
        out_ << listed(path) << ": ";
        for (std::size_t i = 0; i < problems.size(); ++i)
            out_ << (i > 0 ? "; " : "") << problems[i];
        out_ << "\n";
    }

    const sheetcore::Palette& palette_;
    std::ostream& out_;
    // One buffer for all files, overwritten by each readSheetStart; the reasons are copied out as
    // text before the next file is read.
    SheetStart start_;
    std::size_t files_ = 0;
    std::size_t problemFiles_ = 0;
    std::size_t folderProblems_ = 0;
};

} // namespace

int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    const std::vector<Option> known = {
        flagOption("-h", "--help", options.help),
        pathOption("-t", "--template", "a file", options.templatePath),
    };
    std::vector<std::string> operands;
    if (auto problem = parseArguments(args, known, operands))
        return usageError(err, "check", *problem);
    if (options.help) {
        out << CheckUsage;
        return 0;
    }
    if (operands.empty())
        return usageError(err, "check", "no file or folder to check");

    const fs::path templatePath =
        options.templatePath ? *options.templatePath
                             : fs::path(toolkit::programFolder()) / toolkit::TemplateFileName;
    // Needed only because the reader fills pixels and palette together; the comparison uses just
    // the palette.
    sheetcore::Sheet templateSheet;
    sheetcore::Palette palette{};
    try {
        sheetcore::readSheetFile(templatePath, templateSheet, palette);
    } catch (const sheetcore::Error& error) {
        err << "ombatch check: cannot read the template " << shown(templatePath) << ": "
            << error.what() << "\n";
        // Without the template no file can be judged, so the run stops before the first one, with
        // the status for wrong usage and not the one for an unsound file.
        return 2;
    }

    Checker checker(palette, out);
    for (const std::string& operand : operands) {
        // The error is ignored: a name that does not exist is no directory, so it goes to
        // checkFile, which prints the reason and counts it. A link to a folder is treated as a
        // folder.
        std::error_code ec;
        if (fs::is_directory(operand, ec))
            checker.checkFolder(operand);
        else
            checker.checkFile(operand, false);
    }
    return checker.finish();
}

} // namespace batch
