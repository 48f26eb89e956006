/*
 * Tests the anime command through its arguments, streams, exit status and the GIF it writes.
 * patternSheet and distinctPalette supply a sheet on which a wrong cell or colour shows, and
 * decode turns a written GIF into plain values to compare with it. Most tests call batch::runAnime
 * in this process on files in a temporary folder; the AnimeProgram tests start the built
 * executable, since protection of the template depends on the folder the program runs from.
 */
#include "child_process.h"
#include "commands.h"
#include "readgif.h"
#include "sheetcore/sheetfile.h"
#include "temp_folder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::Bytes;

// Every entry its own colour, so that a frame drawn with a wrong index cannot look right.
sheetcore::Palette distinctPalette() {
    // Red equals the index and alone keeps the entries distinct; green wraps, as at entry 85,
    // where 85 * 3 + 1 = 256 is stored as 0.
    sheetcore::Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                static_cast<std::uint8_t>(i * 3 + 1),
                                                static_cast<std::uint8_t>(255 - i)};
    return palette;
}

// Each cell differs from the others and no cell is the same all over.
sheetcore::Sheet patternSheet() {
    sheetcore::Sheet sheet;
    // The x / 48 term jumps at a cell border: in row 0, x = 47 gives 329 % 256 = 73, and x = 48
    // gives (336 + 31) % 256 = 111.
    for (int y = 0; y < sheetcore::SheetHeight; ++y)
        for (int x = 0; x < sheetcore::SheetWidth; ++x)
            sheet.at(x, y) = static_cast<std::uint8_t>((x * 7 + y * 13 + (x / 48) * 31) % 256);
    return sheet;
}

// A GIF as plain values, independent of giflib's structures. The starting values mark what was
// absent: a frame without a graphics control block keeps delay -1 and transparent -2, which
// differs from NO_TRANSPARENT_COLOR (-1), the answer of a block that names no transparent colour.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<sheetcore::Rgb> colours; // the global colour map
    bool loops = false;
    int loopCount = -1;
    struct Frame {
        std::vector<std::uint8_t> indices;
        int delay = -1;
        int transparent = -2;
        // Set when the frame brings its own colour map; its indices would then not refer to the
        // global colours.
        bool local = false;
        // Set when the frame covers the full screen from the top left corner and its rows are not
        // interlaced.
        bool whole = false;
    };
    std::vector<Frame> frames;
};

// Read back with giflib's own decoder.
Decoded decode(const fs::path& path) {
    // The pointers used below belong to this object, so pixels and colours are copied into the
    // result before it goes away.
    const batchtests::ReadGif read = batchtests::readGif(path);
    GifFileType* gif = read.get();
    Decoded result;
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    if (gif->SColorMap != nullptr) {
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            result.colours.push_back({c.Red, c.Green, c.Blue});
        }
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        Decoded::Frame frame;
        frame.local = image.ImageDesc.ColorMap != nullptr;
        frame.whole = image.ImageDesc.Left == 0 && image.ImageDesc.Top == 0 &&
                      image.ImageDesc.Width == gif->SWidth &&
                      image.ImageDesc.Height == gif->SHeight && !image.ImageDesc.Interlace;
        frame.indices.assign(image.RasterBits,
                             image.RasterBits + static_cast<std::size_t>(image.ImageDesc.Width *
                                                                         image.ImageDesc.Height));
        GraphicsControlBlock control{};
        // Without a control block for this frame the call fails and the starting values stay,
        // which the tests then report as wrong.
        if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
            frame.delay = control.DelayTime;
            frame.transparent = control.TransparentColor;
        }
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            // Looping is stored as two neighbouring blocks: the 11-byte name "NETSCAPE2.0", then
            // its data. The last condition keeps e + 1 inside the array when the name comes last.
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 &&
                e + 1 < image.ExtensionBlockCount) {
                const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
                result.loops = data.ByteCount == 3 && data.Bytes[0] == 1;
                // The count is stored low byte first: data bytes 1, 0, 0 give loopCount 0, which
                // means repeating without end.
                result.loopCount = data.Bytes[1] | data.Bytes[2] << 8;
            }
        }
        result.frames.push_back(std::move(frame));
    }
    return result;
}

// One run of the command and the frames expected from it. cells repeats cellArgs in parsed form,
// in the order in which the frames must appear.
struct AnimeCase {
    const char* name;
    std::vector<std::string> cellArgs; // as given after the sheet
    std::vector<sheetcore::Cell> cells;
    int scale;
    int delayMs;
};

// googletest prints a parameter through this operator when a case fails; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, const AnimeCase& c) {
    return out << c.name;
}

class AnimeFrames : public ::testing::TestWithParam<AnimeCase> {};

// Each frame is the cell as the animation window shows it: the strip is the sheet view, the sheet
// in its palette, so a frame pixel is the palette colour of the cell's sheet pixel, enlarged.
TEST_P(AnimeFrames, AreTheCellsInTheSheetsOwnPalette) {
    const AnimeCase& c = GetParam();
    testsupport::TempFolder temp("ombatch-anime");
    const sheetcore::Sheet sheet = patternSheet();
    const sheetcore::Palette palette = distinctPalette();
    sheetcore::writeSheetFile(temp / "sheet.bmp", sheet, palette);
    // The expected colours come from the sheet view and not from the palette directly, which ties
    // the GIF to what sheetPicture produces.
    const sheetcore::Image view = sheetcore::sheetPicture(sheet, palette);

    std::vector<std::string> args = {(temp / "sheet.bmp").string()};
    args.insert(args.end(), c.cellArgs.begin(), c.cellArgs.end());
    // Scale 1 and delay 200 are left out of the arguments, so the cases that have them test the
    // command's defaults.
    if (c.scale != 1)
        args.insert(args.end(), {"--scale", std::to_string(c.scale)});
    if (c.delayMs != 200)
        args.insert(args.end(), {"--delay", std::to_string(c.delayMs)});
    args.insert(args.end(), {"-o", (temp / "out.gif").string()});
    std::ostringstream out, err;
    ASSERT_EQ(batch::runAnime(args, out, err), 0) << err.str();
    // Cells are 48 pixels square, so scale 3 gives frames of 144x144.
    const int side = 48 * c.scale;
    EXPECT_EQ(out.str(), (temp / "sheet.bmp").string() + " -> " + (temp / "out.gif").string() +
                             " (" + std::to_string(c.cells.size()) +
                             (c.cells.size() == 1 ? " frame, " : " frames, ") +
                             std::to_string(side) + "x" + std::to_string(side) + ")\n");

    const Decoded gif = decode(temp / "out.gif");
    EXPECT_EQ(gif.width, side);
    EXPECT_EQ(gif.height, side);
    // An assertion, because the comparison below reads as many palette entries as the GIF has
    // colours.
    ASSERT_EQ(gif.colours.size(), 256u);
    EXPECT_TRUE(std::equal(gif.colours.begin(), gif.colours.end(), palette.begin()));
    EXPECT_TRUE(gif.loops);
    EXPECT_EQ(gif.loopCount, 0); // for ever
    // Must hold before the loop, which indexes the frames by the expected cells.
    ASSERT_EQ(gif.frames.size(), c.cells.size());
    for (std::size_t k = 0; k < c.cells.size(); ++k) {
        const Decoded::Frame& frame = gif.frames[k];
        EXPECT_FALSE(frame.local);
        EXPECT_TRUE(frame.whole);
        // GIF counts delays in hundredths of a second: 200 ms is stored as 20, and 655350 ms as
        // 65535, the largest value of the 16-bit field.
        EXPECT_EQ(frame.delay, c.delayMs / 10);
        EXPECT_EQ(frame.transparent, NO_TRANSPARENT_COLOR);
        ASSERT_EQ(frame.indices.size(), static_cast<std::size_t>(side * side));
        // Mismatches are counted so that a bad frame gives one failure line; at scale 32 a frame
        // has 1536 * 1536 pixels.
        int wrong = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Maps a frame pixel back to the sheet. For cell 5,1 at scale 3, x = 100 and y =
                // 10 lead to sheet column 240 + 33 = 273 and row 48 + 3 = 51.
                const int sx = 48 * c.cells[k].column + x / c.scale;
                const int sy = 48 * c.cells[k].row + y / c.scale;
                const std::uint8_t index = frame.indices[static_cast<std::size_t>(y * side + x)];
                const sheetcore::Rgb colour = gif.colours[index];
                // A pixel counts once if either its index differs from the sheet's or its colour
                // differs from the view's; the index alone would miss a wrong colour map.
                wrong +=
                    index != sheet.at(sx, sy) ||
                    sheetcore::packColour(colour.red, colour.green, colour.blue) != view.at(sx, sy);
            }
        }
        EXPECT_EQ(wrong, 0) << "frame " << k;
    }
}

// The table covers both rows, a repeated cell that must give two frames, the short, long and "="
// forms of the cell option, and the upper limits of scale and delay, whose next values AnimeUsage
// expects to be refused.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimeFrames,
    ::testing::Values(
        AnimeCase{"OneCell", {"--cells", "0,0"}, {{0, 0}}, 1, 200},
        AnimeCase{"SixCellsOfBothRows",
                  {"--cells", "0,0", "1,0", "2,0", "0,1", "1,1", "2,1"},
                  {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},
                  1,
                  200},
        AnimeCase{"RepeatedAndOutOfOrder",
                  {"-c", "11,1", "--cells", "3,0", "11,1", "--cells=0,1"},
                  {{11, 1}, {3, 0}, {11, 1}, {0, 1}},
                  1,
                  120},
        AnimeCase{"EnlargedThreeTimes", {"--cells", "5,1", "6,1"}, {{5, 1}, {6, 1}}, 3, 50},
        AnimeCase{"LargestScaleAndDelay", {"--cells", "11,0"}, {{11, 0}}, 32, 655350}));

// Gives a test a folder holding sheet.bmp and runs the command with captured streams. A test may
// call run several times.
class AnimeCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        sheetcore::writeSheetFile(dir / "sheet.bmp", patternSheet(), distinctPalette());
    }
    int run(std::vector<std::string> args) {
        // Both streams are emptied first, so that checks after a run see the text of that run
        // alone.
        out.str("");
        err.str("");
        return batch::runAnime(args, out, err);
    }
    std::string p(const std::string& relative) const { return (dir / relative).string(); }

    testsupport::TempFolder temp{"ombatch-anime"};
    // Initialised from temp and therefore declared after it, since members are initialised in the
    // order of declaration.
    fs::path dir = temp.path();
    std::ostringstream out;
    std::ostringstream err;
};

// A command line that must be refused, with the words expected between "ombatch anime: " and the
// help hint.
struct UsageCase {
    const char* name;
    std::vector<std::string> args; // "@x" is a file of the test's folder
    std::string problem;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one AnimeCommand has.
class AnimeUsage : public AnimeCommand, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(AnimeUsage, IsRefusedWithStatusTwoAndNothingWritten) {
    std::vector<std::string> args;
    // The "@" names are replaced here because the temporary folder does not exist yet when the
    // table is built.
    for (const std::string& a : GetParam().args)
        args.push_back(a.rfind('@', 0) == 0 ? p(a.substr(1)) : a);
    EXPECT_EQ(run(args), 2);
    EXPECT_EQ(err.str(),
              "ombatch anime: " + GetParam().problem + "\nTry 'ombatch anime --help'.\n");
    EXPECT_EQ(out.str(), "");
    // Most cases name this file as their output, so a refusal that came after writing would show
    // here.
    EXPECT_FALSE(fs::exists(dir / "out.gif"));
}

// Several cases sit just outside a limit: column 12, row 2, scale 0 and 33, delay 0 and 655360.
// "-1,0" must be reported as a bad cell and not as an unknown option, since it stands where the
// option expects its value.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimeUsage,
    ::testing::Values(
        UsageCase{"NoSheet", {"--cells", "0,0", "-o", "@out.gif"}, "no sheet given"},
        UsageCase{"NoCell", {"@sheet.bmp", "-o", "@out.gif"}, "no cell given ('--cells C,R ...')"},
        UsageCase{"NoOutput", {"@sheet.bmp", "--cells", "0,0"}, "no file to write ('-o OUT.gif')"},
        UsageCase{"ThirteenthColumn",
                  {"@sheet.bmp", "--cells", "12,0", "-o", "@out.gif"},
                  "the cell 12,0 is not one the animation window offers (columns 0 to 11, rows 0 "
                  "and 1)"},
        UsageCase{"ThirdRow",
                  {"@sheet.bmp", "--cells", "0,0", "0,2", "-o", "@out.gif"},
                  "the cell 0,2 is not one the animation window offers (columns 0 to 11, rows 0 "
                  "and 1)"},
        UsageCase{"NotACell",
                  {"@sheet.bmp", "--cells", "a,0", "-o", "@out.gif"},
                  "the cell 'a,0' is not C,R (two whole numbers from 0)"},
        UsageCase{"NegativeCell",
                  {"@sheet.bmp", "--cells", "-1,0", "-o", "@out.gif"},
                  "the cell '-1,0' is not C,R (two whole numbers from 0)"},
        UsageCase{"CellsWithoutValue",
                  {"@sheet.bmp", "-o", "@out.gif", "--cells"},
                  "'--cells' needs a cell C,R"},
        UsageCase{"DelayNotInHundredths",
                  {"@sheet.bmp", "--cells", "0,0", "--delay", "125", "-o", "@out.gif"},
                  "the delay '125' is not a multiple of 10 milliseconds from 10 to 655350"},
        UsageCase{"DelayZero",
                  {"@sheet.bmp", "--cells", "0,0", "--delay", "0", "-o", "@out.gif"},
                  "the delay '0' is not a multiple of 10 milliseconds from 10 to 655350"},
        UsageCase{"DelayTooLong",
                  {"@sheet.bmp", "--cells", "0,0", "--delay", "655360", "-o", "@out.gif"},
                  "the delay '655360' is not a multiple of 10 milliseconds from 10 to 655350"},
        UsageCase{"ScaleZero",
                  {"@sheet.bmp", "--cells", "0,0", "--scale", "0", "-o", "@out.gif"},
                  "the scale '0' is not a whole number from 1 to 32"},
        UsageCase{"ScaleTooLarge",
                  {"@sheet.bmp", "--cells", "0,0", "--scale", "33", "-o", "@out.gif"},
                  "the scale '33' is not a whole number from 1 to 32"},
        UsageCase{"TwoSheets",
                  {"@sheet.bmp", "--cells", "0,0", "-o", "@out.gif", "other.bmp"},
                  "one sheet at a time; 'other.bmp' is a second one (cells go after '--cells')"},
        UsageCase{"UnknownOption",
                  {"@sheet.bmp", "--cells", "0,0", "--loop", "-o", "@out.gif"},
                  "unknown option '--loop'"}));

// A way to spoil a sheet: make puts the file at the given path, or leaves it absent, and reason is
// the text expected after the quoted path.
struct RefusedSheet {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason; // as 'check' says it
};

// A sheet that cannot be used is refused with the reasons 'check' gives, in its words.
TEST_F(AnimeCommand, AnOddOrBrokenSheetIsRefusedWithChecksReasonsAndNothingWritten) {
    // A sound encoded sheet; the cases that damage it work on copies, so one case does not affect
    // the next.
    const Bytes sheet = sheetcore::encodeSheetFile(patternSheet(), distinctPalette());
    const RefusedSheet cases[] = {
        {"topdown.bmp",
         [&](const fs::path& path) {
             Bytes bytes = sheet;
             // Bytes 22 to 25 of a BMP hold the height as a signed little-endian number.
             // 0xffffffa0 is -96, and a negative height means that rows run from the top.
             bytes[22] = 0xa0; // -96
             bytes[23] = bytes[24] = bytes[25] = 0xff;
             testsupport::writeBytes(path, bytes);
         },
         "its rows are stored top-down"},
        {"short.bmp",
         [&](const fs::path& path) {
             testsupport::writeBytes(path, Bytes(sheet.begin(), sheet.begin() + 40000));
         },
         "cut short: 40000 of the 62518 bytes of a sheet"},
        {"trailing.bmp",
         [&](const fs::path& path) {
             Bytes bytes = sheet;
             // The sheet itself stays intact; just the 5000 bytes appended after it, each of value
             // 7, are at fault.
             bytes.resize(bytes.size() + 5000, 7);
             testsupport::writeBytes(path, bytes);
         },
         "5000 bytes after the pixels"},
        {"text.bmp",
         [&](const fs::path& path) {
             const std::string text = "Spring notes: the quick brown fox jumps over the dog.\n";
             testsupport::writeBytes(path, Bytes(text.begin(), text.end()));
         },
         "not a BMP file"},
        {"none.bmp", [](const fs::path&) {}, "cannot be read: there is no such file"},
    };
    for (const RefusedSheet& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(dir / c.name);
        // Status 1 stands for a failed run, unlike the 2 of wrong usage: the arguments here are
        // well formed.
        EXPECT_EQ(run({p(c.name), "--cells", "0,0", "-o", p("out.gif")}), 1);
        EXPECT_EQ(err.str(), "ombatch anime: \"" + p(c.name) + "\": " + c.reason + "\n");
        EXPECT_FALSE(fs::exists(dir / "out.gif"));
    }
}

// A link made at the output's name while the GIF is made, leading to the sheet, is seen: the
// writer's own target is checked.
TEST_F(AnimeCommand, ALinkToTheSheetMadeMeanwhileIsRefused) {
    const Bytes sheet = testsupport::readBytes(dir / "sheet.bmp");
    // The link does not exist when the command starts, so a check of the output made only at the
    // start would miss it. Its target is relative and resolves in the link's own folder, where the
    // sheet lies.
    batch::detail::beforeWritingHook = [&] { fs::create_symlink("sheet.bmp", dir / "race.gif"); };
    const int status = run({p("sheet.bmp"), "--cells", "0,0", "--scale", "4", "-o", p("race.gif")});
    // Reset before the checks: the hook is global and refers to this test's fixture, which would
    // be gone when a later test wrote a file.
    batch::detail::beforeWritingHook = nullptr;
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(),
              "ombatch anime: \"" + p("race.gif") + "\" is the sheet; it is not overwritten\n");
    // Comparing the bytes shows that nothing was written through the link, which the status and
    // message alone would not prove.
    EXPECT_EQ(testsupport::readBytes(dir / "sheet.bmp"), sheet);
}

// Output onto the sheet and output into a missing folder must both end with status 1; a good run
// then replaces an existing file.
TEST_F(AnimeCommand, TheSheetIsNeverOverwrittenAndAFailedWriteKeepsTheOldFile) {
    const Bytes sheet = testsupport::readBytes(dir / "sheet.bmp");
    EXPECT_EQ(run({p("sheet.bmp"), "--cells", "0,0", "-o", p("sheet.bmp")}), 1);
    EXPECT_EQ(err.str(),
              "ombatch anime: \"" + p("sheet.bmp") + "\" is the sheet; it is not overwritten\n");
    EXPECT_EQ(testsupport::readBytes(dir / "sheet.bmp"), sheet);

    EXPECT_EQ(run({p("sheet.bmp"), "--cells", "0,0", "-o", p("no/such/folder/out.gif")}), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();

    // A run that writes replaces the old file whole.
    testsupport::writeBytes(dir / "out.gif", Bytes(10, 1));
    // The old out.gif is ten bytes of value 1 and no GIF, so decoding one frame from it afterwards
    // proves that it was replaced.
    EXPECT_EQ(run({p("sheet.bmp"), "--cells", "1,1", "-o", p("out.gif")}), 0) << err.str();
    EXPECT_EQ(decode(dir / "out.gif").frames.size(), 1u);
    // The full listing would also reveal a temporary file left behind by the failed or the
    // successful run.
    EXPECT_EQ(temp.tree(), (std::vector<std::string>{"out.gif", "sheet.bmp"}));
}

// The frames go to the file as they are made: a write that fails part of the way, here at a
// file-size limit far below the GIF's size, is told, and keeps the old file without a temporary.
TEST_F(AnimeCommand, AWriteThatFailsPartWayKeepsTheOldFile) {
    testsupport::writeBytes(dir / "out.gif", Bytes(10, 1));
    // Run in a child process because the file-size limit holds for the whole process and would
    // hamper the tests that follow. The streams are filled in the child too, so they are examined
    // there and the verdict comes back as its exit status.
    const int status = testsupport::inChild([&] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers the soft limit and leaves the hard one as it was, which needs no privileges.
        limit.rlim_cur = 100000;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Scale 16 makes four frames of 768x768, enough to pass 100000 bytes; the last check of
        // this test confirms that size.
        const int ran = run({p("sheet.bmp"), "--scale", "16", "-o", p("out.gif"), "--cells", "0,0",
                             "1,0", "2,0", "3,0"});
        return ran == 1 && out.str().empty() && err.str().rfind("ombatch anime: ", 0) == 0 &&
               err.str().find("too large") != std::string::npos;
    });
    // Passing the limit raises SIGXFSZ, which ends a process by default, so the normal exit
    // required here also shows that the command survived to report the error.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == testsupport::ChildTrue) << status;
    EXPECT_EQ(testsupport::readBytes(dir / "out.gif"), Bytes(10, 1));
    EXPECT_EQ(temp.tree(), (std::vector<std::string>{"out.gif", "sheet.bmp"}));

    // Without the limit the same frames are written whole, larger than it.
    EXPECT_EQ(run({p("sheet.bmp"), "--scale", "16", "-o", p("out.gif"), "--cells", "0,0", "1,0",
                   "2,0", "3,0"}),
              0)
        << err.str();
    // Shows that the limit was really in the way above; a smaller GIF would have made the failure
    // part meaningless.
    EXPECT_GT(fs::file_size(dir / "out.gif"), 100000u);
    EXPECT_EQ(decode(dir / "out.gif").frames.size(), 4u);
}

} // namespace

namespace {

// An ombatch of its own, with its own template beside it, as an unpacked copy of the programs.
struct OwnOmbatch {
    // Declared first because the two paths below are built from it; its folder holds both the
    // program and the template.
    testsupport::TempFolder temp{"ombatch-own"};
    fs::path program = temp / "ombatch";
    fs::path templ = temp / "base.bmp";
    // The executable is copied so that the template at stake is the one written here and not one
    // beside the built program.
    OwnOmbatch() {
        fs::copy_file(OMBATCH_PATH, program);
        sheetcore::writeSheetFile(templ, patternSheet(), distinctPalette());
    }
    // The arguments pass through a shell, so callers quote their paths. Error output is discarded,
    // and -1, which is no exit status, stands for a program that did not end normally.
    int run(const std::string& arguments) const {
        const int status =
            std::system((program.string() + " " + arguments + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// The template the programs read is never written, by whatever name the output reaches it.
TEST(AnimeProgram, NeverReplacesTheTemplate) {
    const OwnOmbatch own;
    const Bytes templ = testsupport::readBytes(own.templ);
    testsupport::TempFolder other("ombatch-anime");
    sheetcore::writeSheetFile(other / "sheet.bmp", patternSheet(), distinctPalette());
    // The symbolic link may lie in another folder, while the hard link is made beside the
    // template, because hard links cannot cross file systems.
    fs::create_symlink(own.templ, other / "link.gif");
    fs::create_hard_link(own.templ, own.temp / "hard.gif");
    // Three ways to reach one file: its own path, a link that can be followed, and a second name
    // that resolving paths does not reveal as the same file.
    for (const fs::path& output : {own.templ, other / "link.gif", own.temp / "hard.gif"}) {
        SCOPED_TRACE(output.string());
        EXPECT_EQ(own.run("anime '" + (other / "sheet.bmp").string() + "' --cells 0,0 -o '" +
                          output.string() + "'"),
                  1);
        // Read through the template's own path after each attempt, so a change made by any of the
        // three names shows.
        EXPECT_EQ(testsupport::readBytes(own.templ), templ);
    }
    // Its template still reads: 2 would say it does not.
    EXPECT_NE(own.run("check '" + (other / "sheet.bmp").string() + "'"), 2);
}

// The built ombatch runs the command without starting Qt.
TEST(AnimeProgram, WritesTheFileAndSaysSo) {
    testsupport::TempFolder temp("ombatch-anime");
    sheetcore::writeSheetFile(temp / "sheet.bmp", patternSheet(), distinctPalette());
    const std::string command = std::string(OMBATCH_PATH) + " anime '" +
                                (temp / "sheet.bmp").string() + "' --cells 4,1 4,0 -o '" +
                                (temp / "out.gif").string() + "' > '" +
                                (temp / "out.txt").string() + "'";
    // std::system returns a wait status and not the exit code, so a normal exit is asserted before
    // the code is extracted.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const Decoded gif = decode(temp / "out.gif");
    EXPECT_EQ(gif.frames.size(), 2u);
    const Bytes text = testsupport::readBytes(temp / "out.txt");
    // Standard output was redirected to a file, so this compares the complete text, including the
    // line end; 48x48 is the size at the default scale.
    EXPECT_EQ(std::string(text.begin(), text.end()), (temp / "sheet.bmp").string() + " -> " +
                                                         (temp / "out.gif").string() +
                                                         " (2 frames, 48x48)\n");
}

} // namespace
