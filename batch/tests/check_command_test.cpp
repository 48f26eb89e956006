/*
 * Damages a sound sheet at known file offsets and compares the check's whole text and exit status
 * with what that damage must give. The sheet and the template are written from the same palette,
 * so a reason in the output can come only from the damage. A second fixture covers folders, paths
 * that cannot be read and wrong usage, and the last test runs the built program through the shell.
 * Status 0 means that all is sound, 1 that something is not, and 2 that the arguments or the
 * template were unusable.
 */
#include "check.h"
#include "commands.h"
#include "sheetcore/sheetfile.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::Bytes;
using testsupport::writeBytes;

// A palette of distinct colours with the transparent colour at entry 31 alone.
sheetcore::Palette templatePalette() {
    sheetcore::Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                static_cast<std::uint8_t>(255 - i),
                                                static_cast<std::uint8_t>(i / 2)};
    // The formula comes within one of this colour at entry 255, which is (255, 0, 127). A blue of
    // 128 there would be a second transparent entry, and the sound cases would no longer be sound.
    palette[31] = {255, 0, 128};
    return palette;
}

// The encoded file has 62518 bytes: 1078 of headers and palette, then 640 * 96 = 61440 of pixels.
// The template is written from a default Sheet instead, so a sound result also shows that pixels
// are not compared with it.
Bytes goodSheet() {
    sheetcore::Sheet sheet;
    for (std::size_t i = 0; i < sheet.pixels.size(); ++i)
        sheet.pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
    return sheetcore::encodeSheetFile(sheet, templatePalette());
}

// BMP fields are little-endian: 320 at offset 18 becomes the bytes 0x40, 0x01, 0, 0. Nothing
// checks the bounds, so a case must write its fields while the vector still reaches past them.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// For the two-byte fields at 26 and 28. put32 at 28 would also overwrite the first half of the
// compression field at 30.
void put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The palette begins behind 14 + 40 header bytes, so entry 31 lies at 54 + 124 = 178. The file
// stores blue first, while the arguments come red first. The fourth byte is left as it was.
void putEntry(Bytes& bytes, std::size_t entry, std::uint8_t red, std::uint8_t green,
              std::uint8_t blue) {
    bytes[54 + 4 * entry] = blue;
    bytes[54 + 4 * entry + 1] = green;
    bytes[54 + 4 * entry + 2] = red;
}

// One way to damage the sheet. The change works in place on the encoded bytes and may alter their
// number as well.
struct SheetCase {
    const char* name;
    std::function<void(Bytes&)> change;
    // The reasons as the line gives them after the file's name; empty for a sound sheet.
    std::string reasons;
};

// GoogleTest prints a failing parameter with this. The suite has no name generator, so this is
// where a case's name shows up.
std::ostream& operator<<(std::ostream& out, const SheetCase& c) {
    return out << c.name;
}

class CheckSheets : public ::testing::TestWithParam<SheetCase> {};

TEST_P(CheckSheets, EveryReasonIsNamedOnTheFilesLine) {
    testsupport::TempFolder temp("ombatch-check");
    const fs::path templatePath = temp / "base.bmp";
    sheetcore::writeSheetFile(templatePath, sheetcore::Sheet{}, templatePalette());
    Bytes bytes = goodSheet();
    GetParam().change(bytes);
    const fs::path path = temp / "sheet.bmp";
    writeBytes(path, bytes);

    std::ostringstream out, err;
    const int status =
        batch::runCheck({"--template", templatePath.string(), path.string()}, out, err);

    const std::string& reasons = GetParam().reasons;
    // The whole text is compared, so a reason too many fails as surely as a missing one. A sound
    // sheet gets no line of its own, only its place in the closing count.
    EXPECT_EQ(out.str(), reasons.empty() ? "1 file checked: it is sound\n"
                                         : path.string() + ": " + reasons +
                                               "\n1 file checked: 1 not sound, 0 sound\n");
    EXPECT_EQ(status, reasons.empty() ? 0 : 1);
    EXPECT_EQ(err.str(), "");
}

// The same three numbers as entry 31 of templatePalette(), in the form the reasons use; the two
// must change together.
const std::string Transparent = "the transparent colour (255, 0, 128)";

// The expected lengths are the pixel offset plus row bytes times height. A width of 320 gives 1078
// + 320 * 96 = 31798, which leaves 30720 of the 62518 bytes behind the pixels. A height of 200
// gives 1078 + 128000 = 129078, and 24 bits give 1078 + 1920 * 96 = 185398, so those two count as
// cut short.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckSheets,
    ::testing::Values(
        SheetCase{"AsTheProgramsWriteIt", [](Bytes&) {}, ""},
        // Fields that no reader heeds and the fourth byte of the entries change nothing.
        SheetCase{"UnheededFields",
                  [](Bytes& b) {
                      // These are the file size, the reserved bytes, the image size, the two
                      // resolutions and the count of important colours. None of them decides where
                      // the pixels lie or how they are read.
                      put32(b, 2, 12345);
                      put32(b, 6, 0xdeadbeef);
                      put32(b, 34, 61440);
                      put32(b, 38, 2835);
                      put32(b, 42, 2835);
                      put32(b, 50, 17);
                      for (std::size_t i = 0; i < 256; ++i)
                          b[54 + 4 * i + 3] = 0xff;
                  },
                  ""},
        SheetCase{"AllEntriesCounted", [](Bytes& b) { put32(b, 46, 256); }, ""},
        // A sheet as the programs write it ends with its pixels.
        SheetCase{"BytesBehindThePixels", [](Bytes& b) { b.resize(b.size() + 100, 9); },
                  "100 bytes after the pixels"},
        SheetCase{"FiveThousandBytesBehind", [](Bytes& b) { b.resize(b.size() + 5000, 0); },
                  "5000 bytes after the pixels"},
        SheetCase{"OneByteBehind", [](Bytes& b) { b.push_back(0); }, "1 byte after the pixels"},
        SheetCase{"CutShortInThePixels", [](Bytes& b) { b.resize(30000); },
                  "cut short: 30000 of the 62518 bytes of a sheet"},
        SheetCase{"LastByteMissing", [](Bytes& b) { b.pop_back(); },
                  "cut short: 62517 of the 62518 bytes of a sheet"},
        SheetCase{"CutShortInThePalette", [](Bytes& b) { b.resize(500); },
                  "cut short: 500 of the 62518 bytes of a sheet"},
        SheetCase{"CutShortInTheHeader", [](Bytes& b) { b.resize(20); },
                  "cut short: 20 of the 62518 bytes of a sheet (it ends inside its header)"},
        SheetCase{"Empty", [](Bytes& b) { b.clear(); },
                  "cut short: 0 of the 62518 bytes of a sheet (it ends inside its header)"},
        SheetCase{"NoSignature", [](Bytes& b) { b[0] = 'P'; }, "not a BMP file"},
        SheetCase{"ShortTextFile",
                  [](Bytes& b) {
                      // Three bytes are also too few for a header, but the wrong signature is the
                      // reason given. The empty file, by contrast, counts as cut short.
                      b.assign({'h', 'i', '\n'});
                  },
                  "not a BMP file"},
        SheetCase{"TopDown", [](Bytes& b) { put32(b, 22, static_cast<std::uint32_t>(-96)); },
                  "its rows are stored top-down"},
        SheetCase{"Narrow", [](Bytes& b) { put32(b, 18, 320); },
                  "it is 320 x 96 pixels, not 640 x 96; 30720 bytes after the pixels"},
        SheetCase{"TallAndCutShort", [](Bytes& b) { put32(b, 22, 200); },
                  "it is 640 x 200 pixels, not 640 x 96; cut short: 62518 of the 129078 bytes "
                  "its header announces"},
        SheetCase{"TwentyFourBits", [](Bytes& b) { put16(b, 28, 24); },
                  "it has 24 bits per pixel, not 8; cut short: 62518 of the 185398 bytes its "
                  "header announces"},
        // Whole files of other depths: no cut, and no palette made of pixel bytes.
        SheetCase{"WholeTwentyFourBitFile",
                  [](Bytes& b) {
                      put16(b, 28, 24);
                      put32(b, 10, 54);
                      // Pixel bytes now lie where the palette was. If the check still read them as
                      // entries, it would add palette reasons to the expected line.
                      for (std::size_t i = 54; i < b.size(); ++i)
                          b[i] = static_cast<std::uint8_t>(i * 7);
                      // A row takes 640 * 3 = 1920 bytes, so the file ends at 54 + 184320 =
                      // 184374, just as its header says, and no cut is reported.
                      b.resize(54 + 640 * 3 * 96, 0x33);
                  },
                  "it has 24 bits per pixel, not 8; its pixels start at byte 54, not right "
                  "behind the palette at 1078"},
        SheetCase{"WholeFourBitFile",
                  [](Bytes& b) {
                      put16(b, 28, 4);
                      put32(b, 46, 16);
                      // Sixteen entries of four bytes end at 54 + 64 = 118. Two pixels share a
                      // byte, which makes each row 320 bytes long.
                      put32(b, 10, 118);
                      for (std::size_t i = 118; i < b.size(); ++i)
                          b[i] = static_cast<std::uint8_t>(i * 5);
                      b.resize(118 + 320 * 96);
                  },
                  "it has 4 bits per pixel, not 8; its palette has 16 entries, not 256; its "
                  "pixels start at byte 118, not right behind the palette at 1078"},
        SheetCase{"TwoPlanes", [](Bytes& b) { put16(b, 26, 2); }, "it has 2 colour planes, not 1"},
        SheetCase{"RunLengthCompressed", [](Bytes& b) { put32(b, 30, 1); },
                  "it is compressed (RLE8)"},
        SheetCase{"SixteenEntries", [](Bytes& b) { put32(b, 46, 16); },
                  "its palette has 16 entries, not 256"},
        SheetCase{"PixelsElsewhere", [](Bytes& b) { put32(b, 10, 1074); },
                  "its pixels start at byte 1074, not right behind the palette at 1078; 4 bytes "
                  "after the pixels"},
        SheetCase{"LongerInformationHeader", [](Bytes& b) { put32(b, 14, 108); },
                  "its information header is 108 bytes long, not 40"},
        SheetCase{"TransparentMoved",
                  [](Bytes& b) {
                      // Two edits give three reasons: entry 31 is wrong, the colour is found
                      // elsewhere, and both entries differ from the template.
                      putEntry(b, 31, 1, 2, 3);
                      putEntry(b, 40, 255, 0, 128);
                  },
                  "palette entry 31 is (1, 2, 3), not " + Transparent + "; " + Transparent +
                      " is at palette entry 40; palette entries 31 and 40 differ from the "
                      "template's"},
        SheetCase{"TransparentTwice",
                  [](Bytes& b) {
                      putEntry(b, 0, 255, 0, 128);
                      putEntry(b, 200, 255, 0, 128);
                  },
                  Transparent + " is also at palette entries 0 and 200; palette entries 0 and 200 "
                                "differ from the template's"},
        SheetCase{"OneEntryDiffers", [](Bytes& b) { b[54 + 4 * 7] ^= 1; },
                  "palette entry 7 differs from the template's"},
        SheetCase{"ManyEntriesDiffer",
                  [](Bytes& b) {
                      // Ten entries differ, of which the line names the first eight and counts the
                      // other two.
                      for (std::size_t i = 100; i < 110; ++i)
                          b[54 + 4 * i + 1] ^= 0x80;
                  },
                  "palette entries 100, 101, 102, 103, 104, 105, 106, 107 and 2 more differ "
                  "from the template's"},
        SheetCase{"EverythingWrong",
                  [](Bytes& b) {
                      put32(b, 18, 48);
                      // The height's sign only sets the row order; the size uses 48. At 4 bits a
                      // row is 24 bytes, so the header announces 1078 + 24 * 48 = 2230.
                      put32(b, 22, static_cast<std::uint32_t>(-48));
                      put16(b, 28, 4);
                      putEntry(b, 31, 0, 0, 0);
                      // The file now ends inside the palette, which runs to 1078, so the changed
                      // entry 31 is not among the expected reasons.
                      b.resize(1000);
                  },
                  "it is 48 x 48 pixels, not 640 x 96; its rows are stored top-down; it has 4 "
                  "bits per pixel, not 8; cut short: 1000 of the 2230 bytes its header "
                  "announces"}));

class CheckCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        sheetcore::writeSheetFile(dir / "base.bmp", sheetcore::Sheet{}, templatePalette());
    }
    // Clears both streams first, so a test sees the text of its latest run alone.
    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--template", p("base.bmp")});
        return batch::runCheck(args, out, err);
    }
    std::string p(const std::string& relative) const { return (dir / relative).string(); }

    testsupport::TempFolder temp{"ombatch-check"};
    // Initialised from temp, which must therefore stay declared above it.
    fs::path dir = temp.path();
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(CheckCommand, AFolderGivesItsBmpFilesInNameOrderAndNotItsSubfolders) {
    fs::create_directories(dir / "sheets" / "deeper");
    Bytes bad = goodSheet();
    // A hundred bytes reach past the 54 of the headers, so the reason comes without the remark
    // about ending inside the header.
    bad.resize(100);
    writeBytes(dir / "sheets" / "b.BMP", bad);
    writeBytes(dir / "sheets" / "a.bmp", goodSheet());
    writeBytes(dir / "sheets" / "c.bmp", bad);
    writeBytes(dir / "sheets" / "notes.txt", bad);
    writeBytes(dir / "sheets" / "deeper" / "d.bmp", bad);

    EXPECT_EQ(run({p("sheets")}), 1);

    // Three files are counted: the upper-case extension is accepted, while the text file and the
    // subfolder's sheet are passed over. The sound a.bmp appears in the count alone.
    EXPECT_EQ(out.str(), p("sheets/b.BMP") + ": cut short: 100 of the 62518 bytes of a sheet\n" +
                             p("sheets/c.bmp") +
                             ": cut short: 100 of the 62518 bytes of a sheet\n" +
                             "3 files checked: 2 not sound, 1 sound\n");
}

TEST_F(CheckCommand, FilesThatCannotBeReadAreProblemsAndNothingHangs) {
    fs::create_directory(dir / "folder.bmp");
    // Opening a pipe that has no writer blocks, so the check has to find out the file's type
    // before it opens it.
    ASSERT_EQ(::mkfifo(p("pipe.bmp").c_str(), 0600), 0);
    fs::create_directory(dir / "empty");

    EXPECT_EQ(run({p("none.bmp"), p("pipe.bmp"), p("empty"), "/dev/null"}), 1);

    // The folder without sheets is counted apart from the three files, and one bad path does not
    // stop the others from being checked.
    EXPECT_EQ(out.str(), p("none.bmp") + ": cannot be read: there is no such file\n" +
                             p("pipe.bmp") + ": it is not a regular file\n" + p("empty") +
                             ": the folder holds no .bmp file\n" +
                             "/dev/null: it is not a regular file\n" +
                             "3 files checked: 3 not sound, 0 sound; 1 folder without sheets to "
                             "check\n");
}

TEST_F(CheckCommand, AFolderOfSoundSheetsIsSound) {
    fs::create_directory(dir / "sheets");
    for (int i = 0; i < 5; ++i)
        writeBytes(dir / "sheets" / (std::to_string(i) + ".bmp"), goodSheet());
    EXPECT_EQ(run({p("sheets")}), 0);
    EXPECT_EQ(out.str(), "5 files checked: all sound\n");
}

// Calls runCheck directly, because run() would put a valid template in front. A missing template
// gives 2, whereas a missing sheet gives 1.
TEST_F(CheckCommand, WrongUsageAndAMissingTemplateAreStatusTwo) {
    std::ostringstream o, e;
    EXPECT_EQ(batch::runCheck({}, o, e), 2);
    EXPECT_EQ(e.str(), "ombatch check: no file or folder to check\nTry 'ombatch check --help'.\n");
    e.str("");
    EXPECT_EQ(batch::runCheck({"--colour", p("base.bmp")}, o, e), 2);
    EXPECT_EQ(e.str(), "ombatch check: unknown option '--colour'\nTry 'ombatch check --help'.\n");
    e.str("");
    EXPECT_EQ(batch::runCheck({"--template"}, o, e), 2);
    e.str("");
    EXPECT_EQ(batch::runCheck({"--template", p("none.bmp"), p("base.bmp")}, o, e), 2);
    EXPECT_EQ(e.str().rfind("ombatch check: cannot read the template \"" + p("none.bmp") + "\"", 0),
              0u)
        << e.str();
    // The stream is not cleared between the calls, so this covers all four of them.
    EXPECT_EQ(o.str(), "");
}

// The odd sheets that the reader's fuzzing starts from.
TEST_F(CheckCommand, TheFuzzCorpusSheets) {
    const fs::path corpus = FUZZ_CORPUS;
    EXPECT_EQ(run({(corpus / "base.bmp").string(), (corpus / "cut_short.bmp").string(),
                   (corpus / "narrow_tall.bmp").string(), (corpus / "small_sheet.bmp").string(),
                   (corpus / "top_down.bmp").string()}),
              1);
    std::istringstream lines(out.str());
    std::vector<std::string> got;
    // Keeps only the first reason of each line. Without a semicolon find gives npos, and substr
    // then keeps the whole line, as for the closing count.
    for (std::string line; std::getline(lines, line);)
        got.push_back(line.substr(0, line.find(';')));
    const std::string c = corpus.string() + "/";
    // The corpus base.bmp has its own palette: 8 entries named and 247 more make 255 of the 256
    // that differ from this fixture's template.
    EXPECT_EQ(got, (std::vector<std::string>{
                       c + "base.bmp: palette entries 0, 1, 2, 3, 4, 5, 6, 7 and 247 more differ "
                           "from the template's",
                       c + "cut_short.bmp: it is 100 x 40 pixels, not 640 x 96",
                       c + "narrow_tall.bmp: it is 20 x 120 pixels, not 640 x 96",
                       c + "small_sheet.bmp: it is 64 x 8 pixels, not 640 x 96",
                       c + "top_down.bmp: it is 16 x 4 pixels, not 640 x 96",
                       "5 files checked: 5 not sound, 0 sound"}));
}

// The built ombatch compares with the base.bmp beside it when no template is named.
TEST(CheckProgram, TheDefaultTemplateIsTheOneTheProgramsUse) {
    const fs::path base = fs::path(BIN_DIR) / "base.bmp";
    if (!fs::exists(base))
        GTEST_SKIP() << "no base.bmp beside ombatch";
    testsupport::TempFolder temp("ombatch-check");
    sheetcore::Sheet sheet;
    sheetcore::Palette palette{};
    sheetcore::readSheetFile(base, sheet, palette);
    // One bit in one entry is enough. The copy is otherwise the template itself, so a different
    // default template would change the expected text.
    palette[3].red ^= 1;
    sheetcore::writeSheetFile(temp / "other.bmp", sheet, palette);
    const std::string command = std::string(OMBATCH_PATH) + " check '" + base.string() + "' '" +
                                (temp / "other.bmp").string() + "' > '" +
                                (temp / "out.txt").string() + "'";
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only if the shell ended normally, so this is asserted first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const Bytes text = testsupport::readBytes(temp / "out.txt");
    EXPECT_EQ(std::string(text.begin(), text.end()),
              (temp / "other.bmp").string() +
                  ": palette entry 3 differs from the template's\n2 files checked: 1 not sound, 1 "
                  "sound\n");
}

} // namespace
