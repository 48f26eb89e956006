/*
 * Drives a ConverterState through its public handlers the way a user would, with a ScriptedHost
 * standing in for dialogs, message boxes and the picture loader. Most tests share one fixture,
 * which writes a template sheet into a temporary folder, starts the program through the mode
 * window, then loads a picture, confirms a block and saves the sheet. That order matters: the
 * template is read after the mode is confirmed, a block needs a loaded picture, and saving needs a
 * confirmed block. Parameterised suites repeat one scenario over tables of paths, presses, damaged
 * templates and refused destinations. Expected sheets come from calling convertcore directly, so
 * the tests check how the handlers are wired, not the conversion itself.
 */
#include "child_process.h"
#include "converterstate.h"
#include "dialog_request.h"
#include "other_layouts.h"
#include "scripted_host.h"
#include "sheetcore/error.h"
#include "sheetcore/sheetfile.h"
#include "surface_pictures.h"
#include "temp_folder.h"

#include <QImage>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using morvand::ConverterState;
using morvand::Window;
using sheetcore::Image;
using sheetcore::packColour;
using sheetcore::PackedColour;
using testsupport::openDialog;
using testsupport::saveDialog;
using toolkit::MessageButtons;
using toolkit::MessageIcon;
using toolkit::MouseButton;

constexpr PackedColour White = sheetcore::WhiteColour;
// picMain is expected to hold this colour throughout when the chosen block lies wholly outside the
// picture, since there is then no picture pixel to take a fill colour from.
constexpr PackedColour Pink = sheetcore::TransparentColour;

// The first component equals the index, and the two entries replaced below collide with no other,
// so the 256 colours all differ. A wrong index or a swapped component therefore shows up as a
// wrong colour when the display is compared pixel by pixel.
sheetcore::Palette templatePalette() {
    sheetcore::Palette p;
    for (int i = 0; i < 256; ++i) {
        p[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                          static_cast<std::uint8_t>(255 - i),
                                          static_cast<std::uint8_t>((i * 5) % 256)};
    }
    p[3] = {0, 0, 0};
    p[7] = {255, 0, 128};
    return p;
}

sheetcore::Sheet templateSheet() {
    sheetcore::Sheet s;
    for (int y = 0; y < sheetcore::SheetHeight; ++y) {
        for (int x = 0; x < sheetcore::SheetWidth; ++x) {
            // Each row is shifted by 3 against the one above, so a flipped, shifted or swapped row
            // does not pass unnoticed. For example (100, 50) holds 100 + 150 = 250, and (0, 86)
            // holds 258 % 256 = 2.
            s.at(x, y) = static_cast<std::uint8_t>((x + 3 * y) % 256);
        }
    }
    return s;
}

// A source image whose every pixel differs from its neighbours and from white.
Image sourceImage(int width, int height, int salt = 0) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The casts wrap at 256, so columns 0 and 256 are equal while neighbours still differ.
            // The third component stays 40, which keeps every pixel away from white. A salt shifts
            // the first component: with salt 7, column 192 holds 199, so two pictures of the same
            // size can be told apart.
            image.at(x, y) =
                packColour(static_cast<std::uint8_t>(x + salt), static_cast<std::uint8_t>(y), 40);
        }
    }
    return image;
}

class ConverterHandlers : public ::testing::Test {
  protected:
    // Runs before each test, so a test may spoil or replace base.bmp afterwards, as long as it
    // does so before finishStartUp reads it.
    void SetUp() override {
        sheetcore::writeSheetFile(folder + "base.bmp", templateSheet(), templatePalette());
        host.pictureLoader = [this](const std::string& path) {
            // Paths registered in images are answered from memory, and every other path goes to
            // the real loader. That is how written sheets and deliberately bad files on disk are
            // really decoded. Using find rather than the index operator keeps an unknown path from
            // being added as an empty picture and so hiding a load failure.
            auto found = images.find(path);
            if (found != images.end()) {
                return found->second;
            }
            return toolkit::loadPictureFile(path);
        };
    }
    // Start-up through the mode window, choosing mode 0 or 1 there.
    void startInMode(int mode = 1) {
        // The ASSERT macros return from the function they stand in, so a helper that uses them
        // must return void. Without a call to chooseMode the state leaves the mode window in mode
        // 1, which is why only mode 0 is chosen explicitly here.
        ASSERT_TRUE(state.startUp(host, false, folder));
        if (mode == 0) {
            state.chooseMode(0);
        }
        state.confirmMode();
        ASSERT_TRUE(state.finishStartUp(host));
    }
    // One message, the main window's error box, saying exactly `text`.
    void expectOnlyAnErrorBox(const std::string& text) {
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].title, "エラー");
        EXPECT_EQ(host.messages[0].icon, MessageIcon::Critical);
        EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(host.messages[0].text, text);
    }
    // Registers the picture in memory, queues its path as the next dialog answer, then runs the
    // load handler that takes it. No file is created, so tests that count folder entries or need a
    // real source on disk must allow for that.
    void load(const std::string& name, const Image& image) {
        images[folder + name] = image;
        host.answerDialog(folder + name);
        state.loadPicture(host);
    }

    // The order of these members matters: folder is initialised from temp, so temp must be
    // declared first. The loader set in SetUp reads images through the fixture, and images is
    // declared before host so that it outlives it.
    testsupport::TempFolder temp{"morvand-test"};
    std::string folder = temp.withSeparator();
    std::map<std::string, Image> images;
    testsupport::ScriptedHost host;
    ConverterState state;
};

TEST_F(ConverterHandlers, SecondInstanceIsWarnedAndEnds) {
    // The second argument says that another instance is already running. startUp then returns
    // false, and the program is over before the mode window appears.
    EXPECT_FALSE(state.startUp(host, true, folder));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "本プログラムは既に起動されて居ます！");
    EXPECT_EQ(host.messages[0].title, "警告");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(state.ended);
    EXPECT_EQ(state.visible, Window::None);
}

// An installed program's dialogs start in the home folder, while the template is still read
// from the program folder.
TEST_F(ConverterHandlers, DialogsStartInTheStartFolderAndTheTemplateComesFromTheProgramFolder) {
    testsupport::TempFolder home("morvand-home");
    images[home.withSeparator() + "hero.bmp"] = sourceImage(64, 128);
    // The start folder is passed without a closing separator, and lastFolder must gain one, just
    // as the program folder does. The two folders differ, so the checks below can tell which one
    // each step used.
    ASSERT_TRUE(state.startUp(host, false, folder, home.path().string()));
    EXPECT_EQ(state.AppFolder, folder);
    EXPECT_EQ(state.lastFolder, home.withSeparator());
    state.confirmMode();
    ASSERT_TRUE(state.finishStartUp(host));
    EXPECT_EQ(state.Palette, templatePalette());
    EXPECT_EQ(state.Sheet, templateSheet());
    host.answerDialog(home.withSeparator() + "hero.bmp");
    state.loadPicture(host);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].initialFolder, home.withSeparator());
    // The name offered is still the template's, although the dialog opens in the home folder,
    // where no such file was put.
    EXPECT_EQ(host.dialogs[0].initialName, "base.bmp");
    EXPECT_TRUE(state.imageLoaded);
}

TEST_F(ConverterHandlers, ADroppedPictureLoadsAsTheDialogsWould) {
    startInMode();
    images[folder + "hero.bmp"] = sourceImage(64, 128);
    state.dropPicture(host, folder + "hero.bmp");
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_TRUE(state.imageLoaded);
    EXPECT_EQ(state.sourcePath, folder + "hero.bmp");
    EXPECT_EQ(state.dialogFileName, "hero.bmp");
    EXPECT_EQ(state.visible, Window::Selection);
    // Pixel (5, 7) lies inside the box but not on its outline, so it shows the picture's own
    // colour rather than an inverted one.
    EXPECT_EQ(state.picSelect.Point(5, 7), sourceImage(64, 128).at(5, 7));
}

TEST_F(ConverterHandlers, StartUpWaitsInTheModeWindowWithTwoButtonsDisabled) {
    ASSERT_TRUE(state.startUp(host, false, folder));
    EXPECT_EQ(state.visible, Window::Mode);
    EXPECT_FALSE(state.cmdSelectEnabled);
    EXPECT_FALSE(state.cmdSaveEnabled);
    // False here means that mode 1 is the one preselected when the mode window opens.
    EXPECT_FALSE(state.optMode0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.picturesLoaded.empty()); // the template is read only after the mode
    // The main window's pictures cost no memory while the mode window is up.
    EXPECT_FALSE(state.picSelect.holdsPixels());
    EXPECT_FALSE(state.picMain.holdsPixels());
}

// The program folder as the system reports it, with or without a closing separator, and the form
// the state must keep. Other code appends file names directly, so a missing separator would give a
// wrong path. The root folder must not become "//".
struct FolderCase {
    std::string reported;
    std::string appFolder;
};

class ProgramFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolder, EndsInOneSeparator) {
    testsupport::ScriptedHost host;
    ConverterState state;
    ASSERT_TRUE(state.startUp(host, false, GetParam().reported));
    EXPECT_EQ(state.AppFolder, GetParam().appFolder);
    // With no start folder given, the dialogs begin in the program folder, so both fields hold the
    // same text.
    EXPECT_EQ(state.lastFolder, GetParam().appFolder);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramFolder,
                         ::testing::Values(FolderCase{"/opt/omb", "/opt/omb/"},
                                           FolderCase{"/opt/omb/", "/opt/omb/"},
                                           FolderCase{"/", "/"}));

TEST_F(ConverterHandlers, ModeWindowLeavesWithTheChosenMode) {
    ASSERT_TRUE(state.startUp(host, false, folder));
    state.chooseMode(0);
    // A second choice replaces the first, and only the choice standing at confirmMode becomes
    // OutlineMode.
    state.chooseMode(1);
    state.confirmMode();
    EXPECT_EQ(state.OutlineMode, 1);
    EXPECT_EQ(state.visible, Window::Main);

    ConverterState other;
    ASSERT_TRUE(other.startUp(host, false, folder));
    other.chooseMode(0);
    other.confirmMode();
    EXPECT_EQ(other.OutlineMode, 0);
}

TEST_F(ConverterHandlers, StartUpReadsTheTemplateIntoDisplayPaletteAndSheet) {
    startInMode();
    EXPECT_EQ(state.Palette, templatePalette());
    EXPECT_EQ(state.Sheet, templateSheet());
    // Laid out as the programs write it, the template needs no picture reader.
    EXPECT_TRUE(host.picturesLoaded.empty());
    const auto palette = templatePalette();
    const auto sheet = templateSheet();
    for (int y = 0; y < sheetcore::SheetHeight; ++y) {
        for (int x = 0; x < sheetcore::SheetWidth; ++x) {
            // ASSERT rather than EXPECT stops at the first wrong pixel. One mistake in the layout
            // could otherwise print a failure for each of the 640 x 96 = 61440 pixels.
            ASSERT_EQ(state.imgDisplay.Point(x, y), sheetcore::packColour(palette[sheet.at(x, y)]))
                << x << "," << y;
        }
    }
    EXPECT_EQ(state.dialogFileName, "base.bmp");
    EXPECT_EQ(state.focus, "cmdLoad");
    EXPECT_EQ(state.blockColumn, 0);
    EXPECT_EQ(state.blockRow, 0);
    EXPECT_EQ(state.visible, Window::Main);
    EXPECT_FALSE(state.cmdSelectEnabled);
    EXPECT_FALSE(state.cmdSaveEnabled);
}

TEST_F(ConverterHandlers, TemplateInAnotherLayoutGoesThroughThePictureReader) {
    // The sheet itself is unchanged, but one extra byte means the file no longer matches the
    // layout the programs write. The state must then fall back to the picture reader and still
    // arrive at the same indices and colours. The file is replaced before startInMode, because
    // that is where it is read.
    auto bytes = sheetcore::encodeSheetFile(templateSheet(), templatePalette());
    bytes.push_back(0); // a byte after the rows
    testsupport::writeBytes(folder + "base.bmp", bytes);
    startInMode();
    EXPECT_EQ(host.picturesLoaded, std::vector<std::string>{folder + "base.bmp"});
    EXPECT_EQ(state.Sheet, templateSheet());
    EXPECT_EQ(testsupport::imageOf(state.imgDisplay),
              sheetcore::sheetPicture(templateSheet(), templatePalette()));
}

// A whole bitmap saved in another layout is a picture, but holds fewer than a sheet's rows.
constexpr const char* NotASheetText = "ファイルの中身が、シートの 96 行 × 640 ピクセルに足りません"
                                      "（256 色・無圧縮のビットマップではありません）。";

struct BrokenTemplateCase {
    // Used as the test's name suffix, so it must be unique within the table and made of letters,
    // digits or underscores.
    const char* name;
    // Spoils the good template at the path.
    std::function<void(const fs::path& path)> spoil;
    const char* reason; // as the user reads it
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class BrokenTemplate : public ConverterHandlers,
                       public ::testing::WithParamInterface<BrokenTemplateCase> {};

TEST_P(BrokenTemplate, IsReportedAndEnds) {
    GetParam().spoil(folder + "base.bmp");
    // Start-up still succeeds with a spoiled template, because nothing reads it until the mode has
    // been confirmed. The failure must come from finishStartUp, which returns false and ends the
    // program.
    ASSERT_TRUE(state.startUp(host, false, folder));
    state.confirmMode();
    EXPECT_FALSE(state.finishStartUp(host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "エラー");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Critical);
    EXPECT_NE(host.messages[0].text.find("base.bmp を読み込めませんでした"), std::string::npos);
    EXPECT_NE(host.messages[0].text.find(folder + "base.bmp"), std::string::npos);
    // The message is built of paragraphs separated by blank lines, with the reason last. Cutting
    // after the last blank line and comparing the rest exactly also catches extra words after the
    // reason, which a search would miss.
    EXPECT_EQ(host.messages[0].text.substr(host.messages[0].text.rfind("\n\n") + 2),
              GetParam().reason);
    EXPECT_TRUE(state.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenTemplate,
    ::testing::Values(
        BrokenTemplateCase{"Missing", [](const fs::path& p) { fs::remove(p); },
                           "ファイルが見つかりません。"},
        BrokenTemplateCase{
            "NotAPicture",
            [](const fs::path& p) { std::ofstream(p, std::ios::trunc) << "not a picture"; },
            "画像ファイルではないか、読み込めない形式です。"},
        BrokenTemplateCase{"CutShort",
                           [](const fs::path& p) {
                               // The whole file is read into memory before the same path is
                               // written again. Keeping the first half leaves the start of the
                               // bitmap intact, so it is still recognised as a picture and the
                               // failure is the missing rows, not an unknown format.
                               const testsupport::Bytes whole = testsupport::readBytes(p);
                               testsupport::writeBytes(
                                   p, testsupport::Bytes(whole.begin(),
                                                         whole.begin() + whole.size() / 2));
                           },
                           "ファイルが途中で切れています。"},
        BrokenTemplateCase{"AFolder",
                           [](const fs::path& p) {
                               // A folder cannot be created under a name that a file still holds,
                               // so the file has to go first.
                               fs::remove(p);
                               fs::create_directory(p);
                           },
                           "フォルダーや装置などで、通常のファイルではありません。"},
        BrokenTemplateCase{"OneBit",
                           [](const fs::path& p) {
                               // This case and the four after it pick a layout by its position in
                               // otherLayouts(). Reordering that table would pair these case names
                               // with other layouts. All five are expected to end in the same
                               // reason: the picture decodes, but is not a full sheet.
                               testsupport::writeBytes(p, testsupport::otherLayoutBitmap(
                                                              testsupport::otherLayouts()[0]));
                           },
                           NotASheetText},
        BrokenTemplateCase{"FourBits",
                           [](const fs::path& p) {
                               testsupport::writeBytes(p, testsupport::otherLayoutBitmap(
                                                              testsupport::otherLayouts()[1]));
                           },
                           NotASheetText},
        BrokenTemplateCase{"RunLength8",
                           [](const fs::path& p) {
                               testsupport::writeBytes(p, testsupport::otherLayoutBitmap(
                                                              testsupport::otherLayouts()[2]));
                           },
                           NotASheetText},
        BrokenTemplateCase{"RunLength4",
                           [](const fs::path& p) {
                               testsupport::writeBytes(p, testsupport::otherLayoutBitmap(
                                                              testsupport::otherLayouts()[3]));
                           },
                           NotASheetText},
        BrokenTemplateCase{"TwoColourPalette",
                           [](const fs::path& p) {
                               testsupport::writeBytes(p, testsupport::otherLayoutBitmap(
                                                              testsupport::otherLayouts()[4]));
                           },
                           NotASheetText}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConverterHandlers, FirstLoadDialogOffersTheTemplateInTheProgramFolder) {
    startInMode();
    host.cancelDialog();
    state.loadPicture(host);
    ASSERT_EQ(host.dialogs.size(), 1u);
    // The whole request is compared at once, so a change to the title, extension, filter, folder,
    // name or existence rule fails here. An open dialog insists on an existing file; the save
    // dialog further down does not, and asks before overwriting instead.
    EXPECT_EQ(host.dialogs[0], openDialog("読込ファイルの指定")
                                   .extension(".bmp")
                                   .filter("BMP FILES (*.BMP)|*.bmp|ALL FILES (*.*)|*.*", 1)
                                   .folder(folder)
                                   .name("base.bmp")
                                   .mustExist(true));
    // Cancelled: nothing changes.
    EXPECT_EQ(state.visible, Window::Main);
    EXPECT_FALSE(state.imageLoaded);
    EXPECT_FALSE(state.cmdSelectEnabled);
    EXPECT_EQ(state.dialogFileName, "base.bmp");
}

TEST_F(ConverterHandlers, LoadShowsTheImageWithTheBoxInTheSelectionWindow) {
    startInMode();
    const Image image = sourceImage(200, 150);
    load("hero.bmp", image);
    EXPECT_TRUE(state.imageLoaded);
    EXPECT_TRUE(state.cmdSelectEnabled);
    EXPECT_FALSE(state.cmdSaveEnabled);
    EXPECT_EQ(state.visible, Window::Selection);
    EXPECT_EQ(state.lastFolder, folder);
    EXPECT_EQ(state.dialogFileName, "hero.bmp");
    // In this mode drawing the same outline twice restores the pixels, so the box can be moved or
    // removed without keeping a copy of the picture underneath.
    EXPECT_EQ(state.picSelect.DrawMode, sheetcore::DrawModeXorPen);
    // The box at block (0, 0) inverts its outline; inside and outside show the image.
    EXPECT_EQ(state.picSelect.Point(0, 0), image.at(0, 0) ^ White);
    EXPECT_EQ(state.picSelect.Point(63, 127), image.at(63, 127) ^ White);
    EXPECT_EQ(state.picSelect.Point(30, 127), image.at(30, 127) ^ White);
    EXPECT_EQ(state.picSelect.Point(1, 1), image.at(1, 1));
    EXPECT_EQ(state.picSelect.Point(64, 0), image.at(64, 0));
    EXPECT_EQ(state.picSelect.Point(199, 149), image.at(199, 149));
    // Beyond the image the picture box keeps its background.
    EXPECT_EQ(state.picSelect.Point(300, 10), state.picSelect.BackColor);
}

TEST_F(ConverterHandlers, FailedPictureLoadKeepsOnlyThePathOffered) {
    startInMode();
    // This name is neither in images nor on disk, so the real loader is asked for it and fails.
    host.answerDialog(folder + "broken.bmp");
    state.loadPicture(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("原画を読み込めませんでした。"), std::string::npos);
    // After a failure the full path stays in dialogFileName. A successful load cuts it down to the
    // title, as in "hero.bmp", and moves lastFolder along.
    EXPECT_EQ(state.dialogFileName, folder + "broken.bmp");
    EXPECT_EQ(state.lastFolder, folder);
    EXPECT_FALSE(state.imageLoaded);
    EXPECT_FALSE(state.cmdSelectEnabled);
    EXPECT_EQ(state.visible, Window::Main);
}

// The loader's refusal of a damaged picture is shown, and the load changes nothing else.
TEST_F(ConverterHandlers, DamagedPictureIsRefusedWithTheLoadersWords) {
    startInMode();
    load("hero.bmp", sourceImage(64, 128));
    state.confirmBlock();
    // Taken after confirmBlock, which removes the selection box, so this is the bare picture. A
    // failed load that redrew or cleared the view would show up in the comparison.
    const auto before = state.picSelect.pixels();
    // The return type must be spelled out: a lambda that only throws is deduced to return void and
    // would not fit the loader's signature.
    host.pictureLoader = [](const std::string& path) -> sheetcore::Image {
        throw sheetcore::Error("The picture \"" + path + "\" is cut short: it ends early.",
                               sheetcore::Reason::CutShort);
    };
    host.answerDialog(folder + "half.gif");
    state.loadPicture(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "エラー");
    EXPECT_NE(host.messages[0].text.find("ファイルが途中で切れています。"), std::string::npos);
    // The state words the message from the error's Reason. The loader's own English sentence must
    // not reach the user.
    EXPECT_EQ(host.messages[0].text.find("is cut short"), std::string::npos);
    EXPECT_EQ(state.visible, Window::Main);
    EXPECT_EQ(state.picSelect.pixels(), before);
    EXPECT_EQ(state.dialogFileName, folder + "half.gif");
}

// Running out of memory anywhere in a load is said like any other failure, and the picture
// loaded before stays as it was, block and all.
TEST_F(ConverterHandlers, PictureThatDoesNotFitInMemoryIsSaidAndChangesNothing) {
    startInMode();
    load("hero.bmp", sourceImage(64, 128));
    state.confirmBlock();
    const auto before = state.picSelect.pixels();
    // The block's colours are kept as a value, so that they can be compared after the failed load
    // and again after the block has been confirmed anew.
    const convertcore::SourceBlock block = state.blockViewColours();
    host.pictureLoader = [](const std::string&) -> Image { throw std::bad_alloc(); };
    host.answerDialog(folder + "huge.png");
    state.loadPicture(host);
    expectOnlyAnErrorBox("原画を読み込めませんでした。\n" + folder +
                         "huge.png\n\nメモリが足りません。");
    EXPECT_EQ(state.visible, Window::Main);
    EXPECT_EQ(state.picSelect.pixels(), before);
    EXPECT_EQ(state.sourcePath, folder + "hero.bmp");
    EXPECT_TRUE(state.imageLoaded);
    // Reopening and confirming takes the block from the picture a second time. This proves that
    // the picture behind the view survived, not merely the colours already painted in the block
    // view.
    state.openSelection();
    state.confirmBlock();
    EXPECT_EQ(state.blockViewColours(), block);
}

// The selection view shows the decoded picture itself: no second full-size copy is made.
TEST_F(ConverterHandlers, SelectionViewHoldsTheDecodedPictureItself) {
    startInMode();
    const PackedColour* decoded = nullptr;
    host.pictureLoader = [&decoded](const std::string&) {
        Image image = sourceImage(700, 400, 9);
        // The address of the pixel buffer is noted before the image is handed back. It stays the
        // same only if the buffer is moved all the way into the view, since a copy made on the way
        // would live at another address. The pointer is compared but never read through.
        decoded = image.pixels.data();
        return image;
    };
    host.answerDialog(folder + "wide.png");
    state.loadPicture(host);
    EXPECT_EQ(state.picSelect.pixels().data(), decoded);
    EXPECT_EQ(state.picSelect.width(), 700);
    EXPECT_EQ(state.picSelect.height(), 400);
    // Blocks still come from the picture as loaded, the selection box left out.
    state.selectionMouseDown(MouseButton::Left, {}, 650, 300);
    // The press at (650, 300) chose column 650 / 64 = 10 and row 300 / 128 = 2. That block spans
    // columns 640 to 703 of a picture 700 wide, so its last four columns hold the fill colour.
    state.confirmBlock();
    EXPECT_EQ(state.blockViewColours(),
              convertcore::blockFromImage(sourceImage(700, 400, 9), 10, 2));
}

// Under a memory limit too small for the picture, the real loader's failure is said and the
// program goes on; run apart, since the limit stays with the process.
TEST_F(ConverterHandlers, PictureBeyondTheMemoryLimitIsSaidAndTheProgramGoesOn) {
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer maps terabytes of shadow memory and ends the program when an allocation
    // fails, so no address-space limit can be set for it.
    GTEST_SKIP() << "not under AddressSanitizer";
#endif
    startInMode();
    load("hero.bmp", sourceImage(64, 128));
    state.confirmBlock();
    // At 4 bytes a pixel the decoded picture takes 3000 x 3000 x 4 = 36,000,000 bytes, more than
    // twice the 16 MiB of room the child is given. Raising that room or shrinking the side could
    // let the load succeed and void the test.
    constexpr int Side = 3000;
    {
        QImage picture(Side, Side, QImage::Format_RGB32);
        for (int y = 0; y < Side; ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            // x ^ y can go beyond 255, and qRgb keeps only its low 8 bits. qRgb also sets the
            // alpha byte to 255, as Format_RGB32 expects.
            for (int x = 0; x < Side; ++x)
                line[x] = qRgb(x ^ y, (x * 3) & 0xFF, y & 0xFF);
        }
        ASSERT_TRUE(picture.save(QString::fromStdString(folder + "big.png"), "PNG", 0));
    }
    const auto before = state.picSelect.pixels();
    // The child works on its own copy of host and state, so the checks on them must be made inside
    // it. Only its exit status comes back, with ChildTrue meaning that the lambda returned true.
    const int status = testsupport::inChild([&] {
        // Room for the program as it is and a little more, far less than the 36 MB picture.
        if (!testsupport::limitMemoryToRoomAbove(16 << 20))
            return false;
        host.answerDialog(folder + "big.png");
        state.loadPicture(host);
        return host.messages.size() == 1 &&
               host.messages[0].text ==
                   "原画を読み込めませんでした。\n" + folder + "big.png\n\nメモリが足りません。" &&
               state.picSelect.pixels() == before && state.sourcePath == folder + "hero.bmp";
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == testsupport::ChildTrue) << status;
    // Without the limit the same picture loads.
    host.answerDialog(folder + "big.png");
    state.loadPicture(host);
    // The error box was recorded in the child's copy of the host, so this process has seen no
    // message at all.
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(state.picSelect.width(), Side);
}

// A sheet that may be written, in a folder that may not: the write needs the folder for its new
// file, so the box names the folder and the way out, and the sheet stays as it was. Run as an
// ordinary user, since root may write anything.
TEST_F(ConverterHandlers, SavingIntoAWriteProtectedFolderSaysSoAndKeepsTheSheet) {
    constexpr uid_t Nobody = 65534;
    startInMode();
    load("hero.bmp", sourceImage(64, 128));
    state.confirmBlock();
    const std::string locked = folder + "locked";
    fs::create_directory(locked);
    const std::string sheet = locked + "/sheet.bmp";
    // The old sheet is written while the folder can still be changed. Once the folder is set to
    // 0555 no new file can be created in it.
    testsupport::writeBytes(sheet, testsupport::Bytes{'o', 'l', 'd'});
    ::chmod(temp.path().c_str(), 0755);
    ::chmod(sheet.c_str(), 0644);
    // Root is not bound by permission bits, so under root the child gives up its rights first. The
    // folder and the sheet are handed to that user, which leaves the folder's missing write bit as
    // the only obstacle. The 0755 on the temporary folder lets that user reach them.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(locked.c_str(), Nobody, Nobody), 0);
        ASSERT_EQ(::chown(sheet.c_str(), Nobody, Nobody), 0);
    }
    ::chmod(locked.c_str(), 0555);
    const int status = testsupport::inChild([&] {
        // The group has to be changed first: once the user id is dropped, the process no longer
        // has the right to change its group. If either call fails the child reports false, rather
        // than testing as root.
        if (root && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            return false;
        host.answerDialog(sheet);
        state.saveSheet(host);
        return host.messages.size() == 1 &&
               host.messages[0].text ==
                   "シートファイルを書き込めませんでした。このファイルは元のままです。\n" + sheet +
                       "\n\nファイルのあるフォルダーが書き込み禁止になっています。"
                       "別のフォルダーに保存してください。";
    });
    ::chmod(locked.c_str(), 0755);
    // The folder was made writable again just before this, because otherwise its contents could
    // not be deleted when the temporary folder is cleaned up.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == testsupport::ChildTrue) << status;
    EXPECT_EQ(testsupport::readBytes(sheet), (testsupport::Bytes{'o', 'l', 'd'}));
    // The old sheet must be the one entry left. A second entry would be an unfinished new file
    // that the failed write did not remove.
    EXPECT_EQ(fs::directory_iterator(locked)->path().filename(), "sheet.bmp");
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

struct PathCase {
    std::string path;
    std::string lastFolder;
    std::string title;
};

class ChosenPath : public ::testing::TestWithParam<PathCase> {};

// Uses a fresh state without start-up, since splitting a path depends only on the answer given.
// The loader accepts every path, because the split takes place only after a successful load. A
// path without a separator gives an empty folder and keeps its whole text as the title.
TEST_P(ChosenPath, SplitsIntoFolderAndTitle) {
    testsupport::ScriptedHost host;
    host.pictureLoader = [](const std::string&) { return sourceImage(64, 128); };
    host.answerDialog(GetParam().path);
    ConverterState state;
    state.loadPicture(host);
    EXPECT_EQ(state.lastFolder, GetParam().lastFolder);
    EXPECT_EQ(state.dialogFileName, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Table, ChosenPath,
                         ::testing::Values(PathCase{"/work/HERO.BMP", "/work/", "HERO.BMP"},
                                           PathCase{"/HERO.BMP", "/", "HERO.BMP"},
                                           PathCase{"HERO.BMP", "", "HERO.BMP"},
                                           PathCase{"/a/b/c.png", "/a/b/", "c.png"}));

TEST_F(ConverterHandlers, PressMovesTheBoxToTheBlockUnderIt) {
    startInMode();
    const Image image = sourceImage(640, 384);
    load("hero.bmp", image);
    // Column 130 / 64 = 2 and row 300 / 128 = 2, so the block's top left corner is (2 x 64, 2 x
    // 128) = (128, 256).
    state.selectionMouseDown(MouseButton::Left, {}, 130, 300);
    EXPECT_EQ(state.blockColumn, 2);
    EXPECT_EQ(state.blockRow, 2);
    // The old box is gone, the new one runs from (128, 256) to (191, 383).
    EXPECT_EQ(state.picSelect.Point(0, 0), image.at(0, 0));
    // This pixel was on the right edge of the first box, so it matches the picture only if that
    // box was drawn a second time before the new one appeared.
    EXPECT_EQ(state.picSelect.Point(63, 100), image.at(63, 100));
    for (auto [x, y] : {std::pair{128, 256}, std::pair{191, 256}, std::pair{128, 383},
                        std::pair{191, 383}, std::pair{150, 256}, std::pair{191, 300}}) {
        EXPECT_EQ(state.picSelect.Point(x, y), image.at(x, y) ^ White) << x << ", " << y;
    }
    EXPECT_EQ(state.picSelect.Point(129, 257), image.at(129, 257));
    EXPECT_EQ(state.picSelect.Point(127, 256), image.at(127, 256));
}

struct PressCase {
    MouseButton button;
    toolkit::Modifiers modifiers;
    int x;
    int y;
    int column;
    int row;
};

class Press : public ::testing::TestWithParam<PressCase> {};

// No picture is loaded here: the block follows from the position alone, and neither the button nor
// the modifier keys play a part.
TEST_P(Press, AnyButtonChoosesTheBlockOfThePosition) {
    testsupport::ScriptedHost host;
    ConverterState state;
    const auto& p = GetParam();
    state.selectionMouseDown(p.button, p.modifiers, p.x, p.y);
    EXPECT_EQ(state.blockColumn, p.column);
    EXPECT_EQ(state.blockRow, p.row);
}

// The second and third rows sit on either side of a boundary: (63, 127) is the last pixel of block
// (0, 0), and (64, 128) is the first of block (1, 1). The last row is the far corner of the
// unscrolled 640 x 384 box: 639 / 64 = 9 and 383 / 128 = 2.
INSTANTIATE_TEST_SUITE_P(
    Table, Press,
    ::testing::Values(PressCase{MouseButton::Left, {}, 130, 300, 2, 2},
                      PressCase{MouseButton::Right, {}, 63, 127, 0, 0},
                      PressCase{MouseButton::Middle, {true, true, false}, 64, 128, 1, 1},
                      PressCase{MouseButton::Left, {}, 639, 383, 9, 2}));

TEST_F(ConverterHandlers, SecondLoadKeepsTheChosenBlock) {
    startInMode();
    load("one.bmp", sourceImage(640, 384));
    state.selectionMouseDown(MouseButton::Left, {}, 200, 10);
    state.confirmBlock();
    const Image second = sourceImage(640, 384, 7);
    load("two.bmp", second);
    EXPECT_EQ(state.visible, Window::Selection);
    EXPECT_EQ(state.blockColumn, 3);
    EXPECT_EQ(state.blockRow, 0);
    // Column 200 / 64 = 3, so the box begins at 3 x 64 = 192. The salt makes the second picture
    // hold 199 there against 192 in the first, so a view still showing the old picture would fail.
    EXPECT_EQ(state.picSelect.Point(192, 0), second.at(192, 0) ^ White);
    EXPECT_EQ(state.picSelect.Point(0, 0), second.at(0, 0));
}

TEST_F(ConverterHandlers, ConfirmPaintsTheBlockIntoTheBlockView) {
    startInMode();
    const Image image = sourceImage(640, 384);
    load("hero.bmp", image);
    state.selectionMouseDown(MouseButton::Left, {}, 70, 130);
    state.confirmBlock();
    EXPECT_TRUE(state.blockChosen);
    EXPECT_TRUE(state.cmdSaveEnabled);
    EXPECT_EQ(state.visible, Window::Main);
    EXPECT_EQ(state.focus, "cmdSave");
    // Builds the view as it should look without a box, by setting the same picture on a fresh
    // surface. Equality means that confirming removed the outline everywhere, not just at a few
    // sampled points.
    EXPECT_EQ(testsupport::imageOf(state.picSelect).pixels, [&] {
        sheetcore::Surface plain(640, 384, state.picSelect.BackColor);
        plain.setPicture(image);
        return plain.pixels();
    }());
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(state.picMain.Point(x, y), image.at(64 + x, 128 + y)) << x << ", " << y;
        }
    }
}

TEST_F(ConverterHandlers, BlockPastTheImageEdgesHoldsTheKeyColour) {
    startInMode();
    const Image image = sourceImage(100, 150);
    load("small.bmp", image);
    state.selectionMouseDown(MouseButton::Left, {}, 70, 140);
    state.confirmBlock();
    // The press at (70, 140) chooses block (1, 1), which starts at (64, 128). The picture ends at
    // (99, 149), so only 36 columns and 22 rows of the block hold picture pixels. The rest is
    // filled with the block's own top left pixel.
    const PackedColour key = image.at(64, 128);
    EXPECT_EQ(state.picMain.Point(0, 0), key);
    EXPECT_EQ(state.picMain.Point(35, 21), image.at(99, 149));
    EXPECT_EQ(state.picMain.Point(36, 0), key);
    EXPECT_EQ(state.picMain.Point(0, 22), key);
    EXPECT_EQ(state.picMain.Point(63, 127), key);

    state.openSelection();
    // Column 300 / 64 = 4 and row 300 / 128 = 2 put the block's corner at (256, 256), wholly
    // outside a 100 x 150 picture. The press is still accepted, and the block has no pixel of its
    // own to serve as the fill colour.
    state.selectionMouseDown(MouseButton::Left, {}, 300, 300);
    state.confirmBlock();
    EXPECT_EQ(state.picMain.Point(0, 0), Pink);
    EXPECT_EQ(state.picMain.Point(63, 127), Pink);
}

TEST_F(ConverterHandlers, SelectButtonDoesNothingBeforeALoad) {
    startInMode();
    const auto before = state.picSelect.pixels();
    // The handler must check for itself that a picture is loaded. It is called directly here, so
    // the disabled button cannot hold it back.
    state.openSelection();
    EXPECT_EQ(state.visible, Window::Main);
    EXPECT_EQ(state.picSelect.pixels(), before);
}

TEST_F(ConverterHandlers, SelectButtonReopensTheSelectionWithTheBox) {
    startInMode();
    const Image image = sourceImage(640, 384);
    load("hero.bmp", image);
    state.selectionMouseDown(MouseButton::Left, {}, 600, 10);
    state.confirmBlock();
    state.openSelection();
    EXPECT_EQ(state.visible, Window::Selection);
    // Column 600 / 64 = 9, so the box spans columns 576 to 639. Confirming had removed it, so
    // finding both corners inverted shows that reopening draws it exactly once; a second drawing
    // would cancel the first.
    EXPECT_EQ(state.picSelect.Point(576, 0), image.at(576, 0) ^ White);
    EXPECT_EQ(state.picSelect.Point(639, 127), image.at(639, 127) ^ White);
}

TEST_F(ConverterHandlers, RegisterDoesNothingBeforeABlockIsChosen) {
    startInMode();
    load("hero.bmp", sourceImage(64, 128));
    // The load placed a box, but the block counts as chosen only after confirmBlock. Until then
    // the handler returns before asking for a destination.
    state.saveSheet(host);
    EXPECT_EQ(host.dialogs.size(), 1u); // only the load dialog
    EXPECT_EQ(state.visible, Window::Selection);
}

TEST_F(ConverterHandlers, RegisterDialogOffersTheSourceAndCancelWritesNothing) {
    startInMode();
    load("hero.bmp", sourceImage(64, 128));
    state.confirmBlock();
    host.cancelDialog();
    state.saveSheet(host);
    ASSERT_EQ(host.dialogs.size(), 2u);
    EXPECT_EQ(host.dialogs[1], saveDialog("保存ファイルの指定")
                                   .extension(".bmp")
                                   .filter("BMP FILES (*.BMP)|*.bmp|ALL FILES (*.*)|*.*", 1)
                                   .folder(folder)
                                   .name("hero.bmp")
                                   .mustExist(false)
                                   .confirmOverwrite(true));
    // The conversion changes the sheet held in memory, so it must not start before the dialog has
    // given a destination. The empty busyChanges shows that the working state was never entered.
    EXPECT_EQ(state.Sheet, templateSheet());
    EXPECT_TRUE(host.busyChanges.empty());
    EXPECT_EQ(state.visible, Window::Main);
    EXPECT_TRUE(state.outputPath.empty());
}

TEST_F(ConverterHandlers, RegisterConvertsWritesAndShowsTheSheet) {
    startInMode();
    const Image image = sourceImage(128, 128);
    load("hero.bmp", image);
    state.selectionMouseDown(MouseButton::Left, {}, 64, 0);
    state.confirmBlock();
    // Saving does not create folders, so the destination's folder has to exist beforehand.
    fs::create_directory(folder + "out");
    host.answerDialog(folder + "out/sheet.bmp");
    state.saveSheet(host);

    EXPECT_EQ(state.outputPath, folder + "out/sheet.bmp");
    EXPECT_EQ(state.lastFolder, folder + "out/");
    EXPECT_EQ(state.dialogFileName, "sheet.bmp");
    // The busy state is switched on once and off once, in that order.
    EXPECT_EQ(host.busyChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(state.visible, Window::Display);

    // The expected sheet starts from the template, because Convert writes only part of the sheet
    // and leaves the remaining pixels as they were. Starting from an empty sheet would differ
    // outside the converted area.
    sheetcore::Sheet expected = templateSheet();
    convertcore::Convert(convertcore::blockFromImage(image, 1, 0), templatePalette(), 1, expected);
    EXPECT_EQ(state.Sheet, expected);
    ASSERT_EQ(fs::file_size(folder + "out/sheet.bmp"), sheetcore::SheetFileSize);
    sheetcore::Sheet written;
    sheetcore::Palette writtenPalette;
    sheetcore::readSheetFile(folder + "out/sheet.bmp", written, writtenPalette);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(writtenPalette, templatePalette());
    // The display window shows the written file.
    EXPECT_EQ(state.imgDisplay.Point(100, 50),
              sheetcore::packColour(writtenPalette[written.at(100, 50)]));
    // The display is filled by loading the written file again, not from the sheet in memory, so
    // what the user sees is what reached the disk. This path is not in images, so the real loader
    // decodes it.
    EXPECT_EQ(host.picturesLoaded.back(), folder + "out/sheet.bmp");
}

TEST_F(ConverterHandlers, BlurredModeFromStartUpIsUsedForEveryConversion) {
    startInMode(0);
    // A flat background crossed by a single dark column, one pixel wide, at x = 10. Expected and
    // actual sheets are both converted from this block, so they agree only if mode 0 from the mode
    // window reaches Convert as BlurredOutline.
    Image image(64, 128, packColour(9, 9, 9));
    for (int y = 0; y < 128; ++y) {
        image.at(10, y) = 0;
    }
    load("line.bmp", image);
    state.confirmBlock();
    host.answerDialog(folder + "soft.bmp");
    state.saveSheet(host);
    sheetcore::Sheet expected = templateSheet();
    convertcore::Convert(convertcore::blockFromImage(image, 0, 0), templatePalette(),
                         convertcore::BlurredOutline, expected);
    EXPECT_EQ(state.Sheet, expected);
}

TEST_F(ConverterHandlers, FailedWriteIsReportedInTheMainWindow) {
    startInMode();
    load("hero.bmp", sourceImage(64, 128));
    state.confirmBlock();
    host.answerDialog(folder + "missing/sheet.bmp");
    state.saveSheet(host);
    expectOnlyAnErrorBox("シートファイルを書き込めませんでした。このファイルは元のままです。\n" +
                         folder + "missing/sheet.bmp\n\nファイルが見つかりません。");
    // The busy state has to be switched off on the failing path too, or the program would keep
    // showing that it is working.
    EXPECT_EQ(host.busyChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(state.visible, Window::Main);
    EXPECT_EQ(state.focus, "cmdSave");
    // The destination and its folder are recorded before the write is tried, so they stay changed
    // after a failure. A refused source picture, tested further down, is turned away earlier and
    // leaves them alone.
    EXPECT_EQ(state.outputPath, folder + "missing/sheet.bmp");
    EXPECT_EQ(state.lastFolder, folder + "missing/");
    EXPECT_NE(state.Sheet, templateSheet()); // the conversion has been made
    EXPECT_FALSE(fs::exists(folder + "missing"));
}

// Reads the raw bytes, line ends and spaces included. A path that cannot be opened gives an empty
// string, the same as an empty file, so callers check separately whether the file exists.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A destination that cannot take the sheet: the user is told why, in Japanese, and whatever was
// there stays as it was.
struct WriteFailure {
    const char* name;
    // Called after the block is confirmed and just before the save. It may create whatever stands
    // in the way at the destination.
    std::function<std::string(const std::string& folder)> prepare; // returns the destination
    const char* reason;
};

class FailedWrite : public ConverterHandlers, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(FailedWrite, IsReportedAndLeavesTheDiskWhole) {
    startInMode();
    load("hero.bmp", sourceImage(64, 128));
    state.confirmBlock();
    const std::string destination = GetParam().prepare(folder);
    const bool existed = fs::exists(destination);
    // Only a regular file has contents to compare. For a folder at the destination the test checks
    // merely that it is still there.
    const std::string before =
        existed && fs::is_regular_file(destination) ? fileBytes(destination) : std::string();
    host.answerDialog(destination);
    state.saveSheet(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "エラー");
    EXPECT_NE(host.messages[0].text.find(destination), std::string::npos);
    EXPECT_EQ(host.messages[0].text.substr(host.messages[0].text.rfind("\n\n") + 2),
              GetParam().reason);
    EXPECT_EQ(state.visible, Window::Main);
    EXPECT_EQ(fs::exists(destination), existed);
    if (existed && fs::is_regular_file(destination)) {
        EXPECT_EQ(fileBytes(destination), before);
    }
    // Nothing else was left in the folder.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entries;
    // hero.bmp exists only in the images map and is not counted. In the MissingFolder case
    // base.bmp stands alone, giving 1, and in the Folder case the folder named sheet.bmp makes it
    // 2. A temporary file left by the failed write would add one more.
    EXPECT_EQ(entries, existed ? 2u : 1u); // base.bmp and the destination, if it was there
}

// Lowers the file size limit for the life of the object, as a full disk would stop a write.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Going over the limit raises SIGXFSZ, which by default kills the process. With the signal
        // ignored, the write returns an error that the program can report.
        savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // Puts back both the limit and the signal handler. Both belong to the whole process, so
    // leaving them changed would disturb the tests that run later.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);
    }
    rlimit saved{};
    void (*savedSignal)(int) = nullptr;
};

TEST_F(ConverterHandlers, SheetTooLargeForTheDiskLeavesTheOldSheetWhole) {
    startInMode();
    load("hero.bmp", sourceImage(64, 128));
    state.confirmBlock();
    const std::string destination = folder + "old.bmp";
    {
        std::ofstream old(destination, std::ios::binary);
        old << "an older sheet";
    }
    host.answerDialog(destination);
    {
        // 4096 bytes is well below the sheet's 61440 pixels at one byte each, so the write breaks
        // off partway. The scope ends right after the save, so the checks below run without the
        // limit.
        const FileSizeLimit limit(4096);
        state.saveSheet(host);
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "エラー");
    EXPECT_NE(host.messages[0].text.find("ファイルが大きすぎます。"), std::string::npos);
    EXPECT_EQ(fileBytes(destination), "an older sheet");
    EXPECT_EQ(state.visible, Window::Main);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedWrite,
    ::testing::Values(WriteFailure{"MissingFolder",
                                   [](const std::string& folder) {
                                       return folder + "missing/sheet.bmp";
                                   },
                                   "ファイルが見つかりません。"},
                      WriteFailure{"Folder",
                                   [](const std::string& folder) {
                                       fs::create_directory(folder + "sheet.bmp");
                                       return folder + "sheet.bmp";
                                   },
                                   "フォルダーや装置などで、通常のファイルではありません。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConverterHandlers, PictureThatCannotBeLoadedIsReported) {
    startInMode();
    {
        // The name has a bitmap's extension but the contents are plain text. As the path is not in
        // images, the real loader opens it and must judge it by its contents.
        std::ofstream text(folder + "notes.bmp");
        text << "not a picture at all";
    }
    host.answerDialog(folder + "notes.bmp");
    state.loadPicture(host);
    expectOnlyAnErrorBox("原画を読み込めませんでした。\n" + folder +
                         "notes.bmp\n\n画像ファイルではないか、読み込めない形式です。");
    EXPECT_EQ(state.visible, Window::Main);
    EXPECT_FALSE(state.imageLoaded);
}

TEST_F(ConverterHandlers, PictureCutShortIsReported) {
    startInMode();
    // A 24-bit bitmap of 8 x 8 pixels whose rows stop after the header.
    std::string bitmap = "BM";
    // Appends a number as four bytes, lowest first, as bitmap headers store them. The first call
    // passes 54 + 8 x 8 x 3 = 246, which becomes F6 00 00 00.
    auto le32 = [&bitmap](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bitmap += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    le32(54 + 8 * 8 * 3);
    le32(0);
    le32(54);
    le32(40);
    le32(8);
    le32(8);
    // The explicit length is needed because the text contains zero bytes; without it the string
    // would end after the first byte. The four bytes are one plane and 24 bits a pixel, two bytes
    // each.
    bitmap += std::string("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i)
        le32(0);
    // A row takes 8 x 3 = 24 bytes, so these 30 bytes are one full row and a quarter of the next.
    // The file ends at 84 bytes, while its header promises 246.
    bitmap += std::string(30, '\x7f');
    {
        std::ofstream out(folder + "short.bmp", std::ios::binary);
        out << bitmap;
    }
    host.answerDialog(folder + "short.bmp");
    state.loadPicture(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("ファイルが途中で切れています。"), std::string::npos);
    EXPECT_FALSE(state.imageLoaded);
}

// The register dialog offers the source picture's own name; taking it must not replace the
// picture with a sheet, whichever name the same file is reached by.
struct SameFileCase {
    const char* name;
    // Runs once the source file exists on disk. It may create another name for that file, and
    // returns the path the user is to pick.
    std::function<std::string(const std::string& folder)> destination;
};

class SourceAsDestination : public ConverterHandlers,
                            public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(SourceAsDestination, IsRefusedWithAWarningAndNothingChanges) {
    startInMode();
    const std::string source = folder + "hero.bmp";
    {
        // load() registers its picture only in memory, but this test needs a real file for links
        // to point at and for its contents to be checked afterwards.
        std::ofstream picture(source, std::ios::binary);
        picture << "the user's picture";
    }
    load("hero.bmp", sourceImage(64, 128));
    state.confirmBlock();
    const std::string destination = GetParam().destination(folder);
    host.answerDialog(destination);
    state.saveSheet(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "警告");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(host.messages[0].text, "保存先に、読み込んだ原画そのものが指定されました。\n"
                                     "原画を壊さないよう、別のファイル名を指定して下さい。\n\n" +
                                         destination);
    EXPECT_EQ(fileBytes(source), "the user's picture");
    // The check comes before the conversion and before the busy state, so the sheet in memory is
    // still the template. With a failed write, by contrast, the conversion has already been made.
    EXPECT_EQ(state.Sheet, templateSheet());
    EXPECT_TRUE(host.busyChanges.empty());
    EXPECT_EQ(state.visible, Window::Main);
    // The next register dialog offers the same as before.
    EXPECT_TRUE(state.outputPath.empty());
    EXPECT_EQ(state.dialogFileName, "hero.bmp");
    EXPECT_EQ(state.lastFolder, folder);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SourceAsDestination,
    ::testing::Values(SameFileCase{"SameName",
                                   [](const std::string& folder) { return folder + "hero.bmp"; }},
                      SameFileCase{"OtherSpelling",
                                   [](const std::string& folder) {
                                       // The folder has to exist, since the path goes through it
                                       // and back out. The text differs from the source's path,
                                       // yet it resolves to the same file.
                                       fs::create_directory(folder + "out");
                                       return folder + "./out/../hero.bmp";
                                   }},
                      SameFileCase{"SymbolicLink",
                                   [](const std::string& folder) {
                                       fs::create_symlink(folder + "hero.bmp", folder + "link.bmp");
                                       return folder + "link.bmp";
                                   }},
                      SameFileCase{"HardLink",
                                   [](const std::string& folder) {
                                       // Both names belong equally to one file, so resolving links
                                       // or tidying the path would not reveal the match. Only a
                                       // comparison of the files themselves does.
                                       fs::create_hard_link(folder + "hero.bmp",
                                                            folder + "twin.bmp");
                                       return folder + "twin.bmp";
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// The selection box shows 640 x 384 pixels and scrolls over a larger picture; blocks are
// counted in the picture's own pixels wherever the press is.
TEST_F(ConverterHandlers, LargePictureGrowsTheSelectionBoxAndEveryBlockCanBeChosen) {
    startInMode();
    const Image image = sourceImage(1000, 600);
    load("large.bmp", image);
    EXPECT_EQ(state.picSelect.width(), 1000);
    EXPECT_EQ(state.picSelect.height(), 600);
    EXPECT_EQ(state.picSelect.Point(999, 599), image.at(999, 599));
    state.selectionMouseDown(MouseButton::Left, {}, 960, 520);
    // Column 960 / 64 = 15 and row 520 / 128 = 4. Both lie beyond the 10 x 3 blocks that fit in
    // the visible box, so the position must not be clamped to that area.
    EXPECT_EQ(state.blockColumn, 15);
    EXPECT_EQ(state.blockRow, 4);
    // The box stands at (960, 512) to (1023, 639), cut by the picture's edges.
    EXPECT_EQ(state.picSelect.Point(960, 512), image.at(960, 512) ^ White);
    EXPECT_EQ(state.picSelect.Point(999, 512), image.at(999, 512) ^ White);
    EXPECT_EQ(state.picSelect.Point(961, 513), image.at(961, 513));
    EXPECT_EQ(state.picSelect.Point(0, 0), image.at(0, 0)); // the old box is gone
    state.confirmBlock();
    EXPECT_EQ(state.blockViewColours(), convertcore::blockFromImage(image, 15, 4));
    EXPECT_EQ(state.picSelect.Point(960, 512), image.at(960, 512));
}

TEST_F(ConverterHandlers, SmallPictureKeepsTheWholeSelectionBox) {
    startInMode();
    load("large.bmp", sourceImage(1000, 600));
    load("small.bmp", sourceImage(100, 700));
    // Width and height are held to their minimum separately: a 100 x 700 picture gives a view 640
    // wide and 700 high. The view also shrinks again after the 1000 x 600 picture instead of
    // keeping its largest size.
    EXPECT_EQ(state.picSelect.width(), morvand::SelectWidth);
    EXPECT_EQ(state.picSelect.height(), 700);
    load("tiny.bmp", sourceImage(10, 10));
    EXPECT_EQ(state.picSelect.width(), morvand::SelectWidth);
    EXPECT_EQ(state.picSelect.height(), morvand::SelectHeight);
    // The larger pictures loaded earlier must leave nothing behind: beyond the 10 x 10 picture
    // only the background shows.
    EXPECT_EQ(state.picSelect.Point(600, 300), state.picSelect.BackColor);
}

TEST_F(ConverterHandlers, SelectionAndDisplayWindowsOpenWithTheirButtonFocused) {
    startInMode();
    EXPECT_EQ(state.focus, "cmdLoad");
    load("hero.bmp", sourceImage(64, 128));
    EXPECT_EQ(state.visible, Window::Selection);
    EXPECT_EQ(state.focus, "cmdExit");
    // Focus follows the next likely step: to saving once a block is confirmed, and to selecting
    // another block once the display is closed.
    state.confirmBlock();
    EXPECT_EQ(state.focus, "cmdSave");
    state.openSelection();
    EXPECT_EQ(state.focus, "cmdExit");
    state.confirmBlock();
    host.answerDialog(folder + "sheet.bmp");
    state.saveSheet(host);
    EXPECT_EQ(state.visible, Window::Display);
    EXPECT_EQ(state.focus, "cmdExit");
    state.closeDisplay();
    EXPECT_EQ(state.focus, "cmdSelect");
}

TEST_F(ConverterHandlers, AnotherFileBesideTheSourceIsWritten) {
    startInMode();
    {
        std::ofstream picture(folder + "hero.bmp", std::ios::binary);
        picture << "the user's picture";
    }
    load("hero.bmp", sourceImage(64, 128));
    state.confirmBlock();
    // The counterpart to the refused source: a different name in the same folder must pass, so the
    // check may not go by the folder or by a similar name.
    host.answerDialog(folder + "hero2.bmp");
    state.saveSheet(host);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(state.visible, Window::Display);
    EXPECT_EQ(fileBytes(folder + "hero.bmp"), "the user's picture");
    EXPECT_EQ(fs::file_size(folder + "hero2.bmp"), sheetcore::SheetFileSize);
}

TEST_F(ConverterHandlers, TwoRegistrationsDifferOnlyInTheConvertedPixels) {
    startInMode();
    load("hero.bmp", sourceImage(128, 256));
    state.confirmBlock();
    host.answerDialog(folder + "first.bmp");
    state.saveSheet(host);
    state.closeDisplay();
    state.openSelection();
    // Column 100 / 64 = 1 and row 200 / 128 = 1, so the second registration uses block (1, 1) of
    // the 128 x 256 picture, where the first used block (0, 0).
    state.selectionMouseDown(MouseButton::Left, {}, 100, 200);
    state.confirmBlock();
    host.answerDialog(folder + "second.bmp");
    state.saveSheet(host);

    sheetcore::Sheet first;
    sheetcore::Sheet second;
    sheetcore::Palette palette;
    sheetcore::readSheetFile(folder + "first.bmp", first, palette);
    sheetcore::readSheetFile(folder + "second.bmp", second, palette);
    const sheetcore::Sheet base = templateSheet();
    int differing = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Pixels that Convert does not write must equal the template in both files. The second
            // conversion may start from the sheet the first one left in memory, so a stray change
            // would carry over and be caught here.
            if (!convertcore::writtenByConvert(x, y)) {
                ASSERT_EQ(first.at(x, y), base.at(x, y));
                ASSERT_EQ(second.at(x, y), base.at(x, y));
            } else if (first.at(x, y) != second.at(x, y)) {
                ++differing;
            }
        }
    }
    // Guards against an empty success: if both saves had used the same block, the loop above would
    // still pass.
    EXPECT_GT(differing, 0);
}

TEST_F(ConverterHandlers, LeavingTheDisplayReturnsToTheMainWindow) {
    startInMode();
    load("hero.bmp", sourceImage(64, 128));
    state.confirmBlock();
    host.answerDialog(folder + "sheet.bmp");
    state.saveSheet(host);
    state.closeDisplay();
    EXPECT_EQ(state.visible, Window::Main);
    EXPECT_EQ(state.focus, "cmdSelect");
    EXPECT_TRUE(state.cmdSelectEnabled);
    EXPECT_TRUE(state.cmdSaveEnabled);
}

TEST_F(ConverterHandlers, ExitEndsTheProgram) {
    startInMode();
    state.exitProgram();
    // Ending takes the same form as after a refused second instance: the flag is set and no window
    // stays visible.
    EXPECT_TRUE(state.ended);
    EXPECT_EQ(state.visible, Window::None);
}

} // namespace
