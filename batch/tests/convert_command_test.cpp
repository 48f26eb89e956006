/*
 * Runs the conversion command on pictures saved in a temporary folder and compares its sheets with
 * ones made by calling the conversion core directly on the same block. Both sides load the picture
 * from disk and start from the same template, so what is tested is the choice of block, mode,
 * template and file name, not the pixel rules. Wrong usage must give status 2 and bad input status
 * 1, with the inputs left alone. Some tests run the built program through the shell and look at
 * its exit status and files.
 */
#include "commands.h"
#include "convertcore.h"
#include "sheetcore/sheetfile.h"
#include "temp_folder.h"
#include "toolkit/picture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

sheetcore::Palette templatePalette() {
    sheetcore::Palette p;
    for (int i = 0; i < 256; ++i) {
        p[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                          static_cast<std::uint8_t>((i * 7) % 256),
                                          static_cast<std::uint8_t>(255 - i)};
    }
    // Pure black, the outline colour of picture(), has an exact entry here. The formula alone
    // would make entry 0 (0, 0, 255).
    p[0] = {0, 0, 0};
    p[200] = {255, 0, 128};
    return p;
}

// The pattern does not repeat from row to row, since 640 % 253 = 134 shifts it each time. Template
// pixels that end up in the wrong place therefore show in a comparison.
sheetcore::Sheet templateSheet() {
    sheetcore::Sheet s;
    for (std::size_t n = 0; n < s.pixels.size(); ++n) {
        s.pixels[n] = static_cast<std::uint8_t>(n % 253);
    }
    return s;
}

// A picture whose blocks all differ: a background, black outlines and a colour per block.
QImage picture(int width, int height, int salt = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QRgb colour = qRgb(90, 160, 200);
            // Blocks are 64 wide, so each one gets two black columns, at its own x of 10 and 42.
            // They give the outline modes something to work on.
            if (x % 32 == 10) {
                colour = qRgb(0, 0, 0);
            } else if ((x + y) % 5 == 0) {
                // qRgb keeps the low eight bits, so column 7 gives 280 - 256 = 24 for red when
                // salt is 0. Over the 10 columns and 9 rows of the largest picture here the
                // wrapped values still differ, which keeps the blocks distinct.
                colour = qRgb((x / 64) * 40 + salt, (y / 128) * 60, 30 + (x % 32));
            }
            image.setPixel(x, y, colour);
        }
    }
    return image;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

class ConvertCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        sheetcore::writeSheetFile(dir / "base.bmp", templateSheet(), templatePalette());
    }

    // For tests that name their own template or none; convert() puts the fixture's template in
    // front.
    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return batch::runConvert(args, out, err);
    }
    int convert(std::vector<std::string> args) {
        args.insert(args.begin(), {"--template", p("base.bmp")});
        return run(args);
    }
    std::string p(const std::string& relative) const { return (dir / relative).string(); }
    // The suffix of the name picks the format. An ASSERT in a helper ends only the helper, so the
    // test goes on after a failed save.
    void save(const QImage& image, const std::string& relative) {
        fs::create_directories((dir / relative).parent_path());
        ASSERT_TRUE(image.save(QString::fromStdString(p(relative))));
    }

    // The sheet morvand would write for that block of that picture file.
    sheetcore::Sheet expectedSheet(const std::string& relative, int column, int row,
                                   std::int16_t mode = convertcore::ClearOutline) {
        // Loads the saved file instead of taking the QImage, so the expected sheet passes through
        // the same loader as a picture given by name.
        const sheetcore::Image image = toolkit::loadPictureFile(p(relative));
        sheetcore::Sheet sheet = templateSheet();
        // Convert works on a sheet that already holds the template's pixels; whatever it leaves
        // untouched must match the template in the written file too.
        convertcore::Convert(convertcore::blockFromImage(image, column, row), templatePalette(),
                             mode, sheet);
        return sheet;
    }
    // Besides returning the pixels, this checks what every sheet made with the fixture's template
    // must have: the exact file length and the template's palette unchanged.
    sheetcore::Sheet written(const std::string& relative) {
        EXPECT_EQ(fs::file_size(dir / relative), sheetcore::SheetFileSize);
        sheetcore::Sheet sheet;
        sheetcore::Palette palette;
        sheetcore::readSheetFile(dir / relative, sheet, palette);
        EXPECT_EQ(palette, templatePalette());
        return sheet;
    }
    std::vector<std::string> tree() const { return temp.tree(); }

    testsupport::TempFolder temp{"ombatch-convert"};
    // Taken from temp, so temp has to be declared first.
    fs::path dir = temp.path();
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ConvertCommand, HelpDescribesTheOptions) {
    EXPECT_EQ(run({"--help"}), 0);
    for (const char* option : {"--block", "--all", "--mode", "--template", "--output"}) {
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
    }
}

struct UsageCase {
    std::vector<std::string> args;
    std::string message;
};

// Lets GoogleTest print the expected message for a failing case instead of the raw bytes of the
// struct.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.message;
}

class ConvertUsageErrors : public ::testing::TestWithParam<UsageCase> {};

// No a.bmp is created here. Status 2 and a message about the argument show that the usage is
// judged before the picture is missed, which would give status 1.
TEST_P(ConvertUsageErrors, ExitWithStatusTwo) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(batch::runConvert(GetParam().args, out, err), 2);
    EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertUsageErrors,
    ::testing::Values(UsageCase{{}, "no SOURCE given"},
                      UsageCase{{"--block", "1", "a.bmp"}, "is not COL,ROW"},
                      UsageCase{{"--block", "1,-2", "a.bmp"}, "is not COL,ROW"},
                      UsageCase{{"--block=x,1", "a.bmp"}, "is not COL,ROW"},
                      UsageCase{{"a.bmp", "--block"}, "needs COL,ROW"},
                      UsageCase{{"--mode", "bold", "a.bmp"}, "'clear' or 'soft'"},
                      UsageCase{{"--all", "--block", "0,0", "a.bmp"}, "exclude each other"},
                      UsageCase{{"--colour", "a.bmp"}, "unknown option '--colour'"},
                      UsageCase{{"--output", "", "a.bmp"}, "needs a file or folder"}));

// The picture holds two blocks, but without --all or --block only 0,0 is converted. The sheet's
// name drops the picture's extension and adds the column and row.
TEST_F(ConvertCommand, OneBlockGoesBesideItsPicture) {
    save(picture(128, 128), "chars/hero.png");
    EXPECT_EQ(convert({p("chars/hero.png")}), 0) << err.str();
    EXPECT_EQ(lines(out.str()), std::vector<std::string>{p("chars/hero.png") + " block 0,0 -> " +
                                                         p("chars/hero_c0_r0.bmp")});
    EXPECT_EQ(written("chars/hero_c0_r0.bmp"), expectedSheet("chars/hero.png", 0, 0));
}

TEST_F(ConvertCommand, ChosenBlockIntoANamedFile) {
    // Three columns by two rows, so block 2,1 is the last one and starts at pixel 128,128. A
    // mix-up of column and row would ask for 1,2, which lies below the picture.
    save(picture(192, 256), "hero.bmp");
    EXPECT_EQ(convert({"--block", "2,1", "--output", p("sheet.bmp"), p("hero.bmp")}), 0)
        << err.str();
    EXPECT_EQ(written("sheet.bmp"), expectedSheet("hero.bmp", 2, 1));
    EXPECT_EQ(lines(out.str()).size(), 1u);
}

TEST_F(ConvertCommand, SoftModeSoftensTheOutline) {
    save(picture(64, 128), "hero.bmp");
    EXPECT_EQ(convert({"--mode=soft", "-o", p("soft.bmp"), p("hero.bmp")}), 0) << err.str();
    EXPECT_EQ(convert({"--mode", "clear", "-o", p("clear.bmp"), p("hero.bmp")}), 0);
    EXPECT_EQ(written("soft.bmp"), expectedSheet("hero.bmp", 0, 0, convertcore::BlurredOutline));
    EXPECT_EQ(written("clear.bmp"), expectedSheet("hero.bmp", 0, 0, convertcore::ClearOutline));
    // Shows that the picture really tells the modes apart; otherwise the two comparisons above
    // would prove nothing about the option.
    EXPECT_NE(written("soft.bmp"), written("clear.bmp"));
}

TEST_F(ConvertCommand, BlockReachingPastTheEdgeConvertsBackgroundThere) {
    // Block 1,1 covers x 64 to 127 and y 128 to 255, of which the picture supplies only 36 by 12
    // pixels. A block named by hand may be partial as long as it starts inside the picture.
    save(picture(100, 140), "small.bmp");
    EXPECT_EQ(convert({"--block", "1,1", p("small.bmp")}), 0) << err.str();
    EXPECT_EQ(written("small_c1_r1.bmp"), expectedSheet("small.bmp", 1, 1));
}

TEST_F(ConvertCommand, AllTakesEveryWholeBlock) {
    // 130 / 64 and 260 / 128 both give 2, so four blocks are whole. The 2 columns and 4 rows of
    // pixels left over give no sheets.
    save(picture(130, 260), "hero.bmp");
    EXPECT_EQ(convert({"--all", "--output", p("out"), p("hero.bmp")}), 0) << err.str();
    EXPECT_EQ(tree(), (std::vector<std::string>{"base.bmp", "hero.bmp", "out", "out/hero_c0_r0.bmp",
                                                "out/hero_c0_r1.bmp", "out/hero_c1_r0.bmp",
                                                "out/hero_c1_r1.bmp"}));
    EXPECT_EQ(lines(out.str()).size(), 4u);
    EXPECT_EQ(written("out/hero_c1_r1.bmp"), expectedSheet("hero.bmp", 1, 1));
    EXPECT_EQ(written("out/hero_c0_r1.bmp"), expectedSheet("hero.bmp", 0, 1));
}

// Blocks are converted on every core, more than one batch of them at a time: every sheet is
// still the one a conversion of its block alone gives, and the lines come in block order.
TEST_F(ConvertCommand, ManyBlocksComeOutAsOneByOne) {
    save(picture(64 * 10, 128 * 9, 5), "crowd.png");
    EXPECT_EQ(convert({"--all", "--output", p("out"), p("crowd.png")}), 0) << err.str();
    std::vector<std::string> expectedLines;
    // Rows outside and columns inside is the order the output lines must have, whichever block is
    // finished first.
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 10; ++column) {
            const std::string name =
                "out/crowd_c" + std::to_string(column) + "_r" + std::to_string(row) + ".bmp";
            expectedLines.push_back(p("crowd.png") + " block " + std::to_string(column) + "," +
                                    std::to_string(row) + " -> " + p(name));
            EXPECT_EQ(written(name), expectedSheet("crowd.png", column, row)) << name;
        }
    }
    EXPECT_EQ(lines(out.str()), expectedLines);
    EXPECT_EQ(tree().size(), 3u + 90u); // base.bmp, crowd.png, out and the sheets: no temporaries
}

TEST_F(ConvertCommand, AllWritesIntoAFolderEvenForOneBlock) {
    // With --all the output names a folder even though it does not exist yet and only one sheet
    // results. Without --all the same kind of name is taken as a file, as with sheet.bmp in the
    // other tests.
    save(picture(64, 128), "hero.bmp");
    EXPECT_EQ(convert({"--all", "--output", p("sheets"), p("hero.bmp")}), 0) << err.str();
    EXPECT_EQ(written("sheets/hero_c0_r0.bmp"), expectedSheet("hero.bmp", 0, 0));
}

TEST_F(ConvertCommand, AFolderOfPicturesInOneCommand) {
    save(picture(64, 128, 1), "chars/a.png");
    save(picture(128, 128, 2), "chars/b.BMP");
    // Neither this picture nor the text file may appear in the output: a folder source is not
    // searched deeper, and files that are not pictures are skipped without an error.
    save(picture(64, 128, 3), "chars/sub/c.bmp");
    std::ofstream(p("chars/notes.txt")) << "not a picture";
    EXPECT_EQ(convert({"-a", "-o", p("sheets/"), p("chars")}), 0) << err.str();
    EXPECT_EQ(
        lines(out.str()),
        (std::vector<std::string>{p("chars/a.png") + " block 0,0 -> " + p("sheets/a_c0_r0.bmp"),
                                  p("chars/b.BMP") + " block 0,0 -> " + p("sheets/b_c0_r0.bmp"),
                                  p("chars/b.BMP") + " block 1,0 -> " + p("sheets/b_c1_r0.bmp")}));
    EXPECT_EQ(written("sheets/b_c1_r0.bmp"), expectedSheet("chars/b.BMP", 1, 0));
}

TEST_F(ConvertCommand, ExistingSheetIsReplacedWhole) {
    save(picture(64, 128), "hero.bmp");
    std::ofstream(p("sheet.bmp")) << "an old file";
    EXPECT_EQ(convert({"-o", p("sheet.bmp"), p("hero.bmp")}), 0) << err.str();
    EXPECT_EQ(written("sheet.bmp"), expectedSheet("hero.bmp", 0, 0));
}

struct BadInputCase {
    std::string name;
    std::vector<std::string> args; // relative paths start with '@'
    std::string message;
};

void PrintTo(const BadInputCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the folder and helpers of ConvertCommand and adds the parameter, which TestWithParam could
// not do without a second Test base.
class ConvertBadInput : public ConvertCommand,
                        public ::testing::WithParamInterface<BadInputCase> {};

// Every bad input is reported, exits 1 and leaves the folder as it was.
TEST_P(ConvertBadInput, IsReportedAndNothingIsWritten) {
    // At 130 x 140 the picture has columns 0 to 2 and rows 0 and 1, counting partial blocks. Block
    // 3,0 would start at x = 192 and block 0,2 at y = 256, both outside.
    save(picture(130, 140), "hero.bmp");
    save(picture(64, 128), "other/hero.bmp");
    save(picture(30, 30), "tiny.png");
    std::ofstream(p("broken.bmp")) << "BM but nothing more";
    std::ofstream(p("plain.txt")) << "a file";
    fs::create_directories(dir / "empty");
    const auto before = tree();
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) {
        // rfind with position 0 looks at the first character only. "@base.bmp" becomes the path in
        // the temporary folder, while "-t" and "3,0" pass unchanged.
        args.push_back(arg.rfind('@', 0) == 0 ? p(arg.substr(1)) : arg);
    }
    EXPECT_EQ(run(args), 1);
    EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    // Several cases put a good hero.bmp before the bad input, so a sheet written before all inputs
    // were checked would show here, as would an output folder made too early.
    EXPECT_EQ(tree(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertBadInput,
    ::testing::Values(
        BadInputCase{
            "MissingPicture", {"-t", "@base.bmp", "@hero.bmp", "@none.bmp"}, "no such file"},
        BadInputCase{"UnreadablePicture",
                     {"-t", "@base.bmp", "@hero.bmp", "@broken.bmp"},
                     "cannot read the picture"},
        BadInputCase{"BlockOutsideThePicture",
                     {"-t", "@base.bmp", "-b", "3,0", "@hero.bmp"},
                     "the block 3,0 lies outside"},
        BadInputCase{
            "BlockBelowThePicture", {"-t", "@base.bmp", "-b", "0,2", "@hero.bmp"}, "lies outside"},
        BadInputCase{"NoWholeBlock",
                     {"-t", "@base.bmp", "--all", "@tiny.png"},
                     "holds no whole 64x128 block"},
        BadInputCase{
            "MissingTemplate", {"-t", "@nothing.bmp", "@hero.bmp"}, "cannot read the template"},
        BadInputCase{"FileForManySheets",
                     {"-t", "@base.bmp", "--all", "-o", "@plain.txt", "@hero.bmp"},
                     "--all need a folder"},
        BadInputCase{"OutputFolderUnderAFile",
                     {"-t", "@base.bmp", "-o", "@plain.txt/sheets/", "@hero.bmp"},
                     "cannot make the folder"},
        BadInputCase{"OutputIsTheSource",
                     {"-t", "@base.bmp", "-o", "@hero.bmp", "@hero.bmp"},
                     "is a source picture"},
        BadInputCase{"OutputIsTheTemplate",
                     {"-t", "@base.bmp", "-o", "@base.bmp", "@hero.bmp"},
                     "is the template"},
        BadInputCase{"TwoSourcesOneName",
                     {"-t", "@base.bmp", "-o", "@out", "@hero.bmp", "@other/hero.bmp"},
                     "would both be written to"},
        BadInputCase{"FolderWithoutPictures",
                     {"-t", "@base.bmp", "-o", "@out", "@empty"},
                     "holds no BMP, PNG, GIF or JPEG picture"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ConvertCommand, FolderSourceNeedsAnOutput) {
    save(picture(64, 128), "chars/a.bmp");
    // A folder without an output counts as wrong usage, hence 2 and not the 1 of a bad picture.
    EXPECT_EQ(convert({p("chars")}), 2);
    EXPECT_NE(err.str().find("needs '--output FOLDER'"), std::string::npos);
}

TEST_F(ConvertCommand, UnwritableSheetIsReported) {
    save(picture(64, 128), "hero.bmp");
    // A folder stands where the sheet would go: the write fails and the folder stays.
    fs::create_directories(dir / "out" / "hero_c0_r0.bmp" / "inside");
    EXPECT_EQ(convert({"-o", p("out"), p("hero.bmp")}), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
    EXPECT_TRUE(fs::is_directory(dir / "out" / "hero_c0_r0.bmp" / "inside"));
    // The line naming a sheet must appear only for one that was really written.
    EXPECT_EQ(out.str(), "");
}

// The outputs are checked again where the writers put them: a sheet swapped for a link to an
// input after the run checked it leaves that input as it was.
TEST_F(ConvertCommand, AnOutputTurnedIntoALinkToAnInputMeanwhileIsRefused) {
    save(picture(64, 128), "hero.bmp");
    const struct {
        const char* input;
        const char* said;
    } cases[] = {{"hero.bmp", "it is a source picture"}, {"base.bmp", "it is the template"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // An ordinary file at first, so the check at the start of the run finds nothing against
        // it.
        testsupport::writeBytes(dir / "sheet.bmp", testsupport::Bytes(10, 1));
        const testsupport::Bytes input = testsupport::readBytes(dir / c.input);
        batch::detail::beforeWritingHook = [&] {
            fs::remove(dir / "sheet.bmp");
            // The link's target is a bare name, which is resolved from the folder of the link, so
            // it points at the input beside it.
            fs::create_symlink(c.input, dir / "sheet.bmp");
        };
        const int status = convert({"-o", p("sheet.bmp"), p("hero.bmp")});
        // The hook is global and its lambda refers to this loop's variables. It is cleared before
        // any expectation, so that no later run can call it.
        batch::detail::beforeWritingHook = nullptr;
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
        EXPECT_EQ(testsupport::readBytes(dir / c.input), input);
        // Removes the link and not the input. If it stayed, the next turn's writeBytes could go
        // through it into hero.bmp.
        fs::remove(dir / "sheet.bmp");
    }
}

// The built program, with the template beside it.
TEST_F(ConvertCommand, BuiltProgramUsesTheTemplateBesideIt) {
    if (!fs::exists(fs::path(BIN_DIR) / "base.bmp")) {
        GTEST_SKIP() << "no base.bmp beside ombatch";
    }
    save(picture(128, 128), "hero.bmp");
    const std::string command = std::string("'") + OMBATCH_PATH + "' convert --all --output '" +
                                p("out") + "' '" + p("hero.bmp") + "' > '" + p("log.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream log(p("log.txt"));
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(lines(text.str()).size(), 2u);

    // The program used its own base.bmp, not the fixture's, so both the starting sheet and the
    // palette are read from there and written() would not fit.
    sheetcore::Sheet sheet;
    sheetcore::Palette palette;
    sheetcore::readSheetFile(fs::path(BIN_DIR) / "base.bmp", sheet, palette);
    convertcore::Convert(convertcore::blockFromImage(toolkit::loadPictureFile(p("hero.bmp")), 1, 0),
                         palette, convertcore::ClearOutline, sheet);
    sheetcore::Sheet got;
    sheetcore::Palette gotPalette;
    sheetcore::readSheetFile(dir / "out" / "hero_c1_r0.bmp", got, gotPalette);
    EXPECT_EQ(got, sheet);
    EXPECT_EQ(gotPalette, palette);
}

TEST_F(ConvertCommand, BuiltProgramFailsOnBadInput) {
    const std::string command = std::string("'") + OMBATCH_PATH + "' convert --template '" +
                                p("base.bmp") + "' '" + p("none.png") + "' 2> '" + p("err.txt") +
                                "'";
    const int status = std::system(command.c_str());
    // The exit status can be read only after a normal end of the shell.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Two pictures whose sheets would be one file under two names: through a linked folder, or
// because one sheet's name is a link to the other's.
TEST_F(ConvertCommand, SheetsThatAreOneFileUnderTwoNamesAreRefused) {
    save(picture(64, 128, 1), "real/hero.png");
    fs::create_directory_symlink(dir / "real", dir / "alias");
    save(picture(64, 128, 2), "b/hero_c0_r0.png");
    // Neither sheet exists yet, so comparing the files themselves would find nothing; the linked
    // folder has to be resolved to see that both names lead to real/hero_c0_r0.bmp.
    EXPECT_EQ(convert({p("real/hero.png"), p("alias/hero.png")}), 1);
    EXPECT_NE(err.str().find("would both be written to"), std::string::npos) << err.str();

    save(picture(64, 128, 3), "c/one.png");
    save(picture(64, 128, 4), "c/two.png");
    std::ofstream(p("c/one_c0_r0.bmp")) << "old";
    // Here the folder is the same and the names differ, but the second sheet's name is a link to
    // the first's, so writing both would leave a single sheet.
    fs::create_symlink(dir / "c" / "one_c0_r0.bmp", dir / "c" / "two_c0_r0.bmp");
    EXPECT_EQ(convert({p("c/one.png"), p("c/two.png")}), 1);
    EXPECT_NE(err.str().find("would both be written to"), std::string::npos) << err.str();
    // Three bytes are the length of "old": the refusal came before either sheet was written.
    EXPECT_EQ(fs::file_size(dir / "c" / "one_c0_r0.bmp"), 3u);
    EXPECT_FALSE(fs::exists(dir / "real" / "hero_c0_r0.bmp"));
}

} // namespace
