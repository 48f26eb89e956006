/*
 * Runs the editor's start-up against a scripted host and a temporary program folder, then checks
 * what it reports and what state it leaves. The fixture builds a known palette and sheet in
 * memory, and base.bmp has to be in the folder before startUp() is called for the start to
 * succeed. A refused start returns false with one message in the host and the main window still
 * hidden. After a successful start the tests read the state directly and work out the expected
 * colours from the fixture's own sheet and palette.
 */
#include "editorstate.h"
#include "scripted_host.h"
#include "sheetcore/sheetfile.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace zelkin;
using sheetcore::PackedColour;
using sheetcore::TransparentColour;
using testsupport::ScriptedHost;

namespace {

// A program folder holding a template whose palette gives entry 31 a colour of its own, so
// that the canvases' TransparentColour cannot come from the palette by accident.
class StartUpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The first component is i itself, which makes the 256 entries distinct, so a wrong index
        // shows up as a wrong colour. Entry 31 comes out as {31, 224, 15}.
        for (int i = 0; i < 256; ++i)
            palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                    static_cast<std::uint8_t>(255 - i),
                                                    static_cast<std::uint8_t>(i / 2)};
        // One step right adds 1 to the index and one step down adds 3, so swapped axes change the
        // result: (1, 0) holds 1 and (0, 1) holds 3.
        for (int y = 0; y < sheetcore::SheetHeight; ++y)
            for (int x = 0; x < sheetcore::SheetWidth; ++x)
                sheet.at(x, y) = static_cast<std::uint8_t>((x + 3 * y) % 256);
    }
    // SetUp() does not call this, so the folder starts without base.bmp and a test that needs the
    // template has to write it before startUp().
    void writeTemplate() { sheetcore::writeSheetFile(folder / "base.bmp", sheet, palette); }
    std::string programFolder() const { return folder.string(); }
    // Looks the colour up in the fixture's copies, not in the state under test, so an error in the
    // loaded sheet or palette cannot slip into the expected value.
    PackedColour sheetColour(int x, int y) const {
        return sheetcore::packColour(palette[sheet.at(x, y)]);
    }

    // Must stay above folder: members are initialised in declaration order, and folder takes its
    // path from temp.
    testsupport::TempFolder temp{"zelkin-startup"};
    fs::path folder = temp.path();
    sheetcore::Palette palette{};
    sheetcore::Sheet sheet;
    ScriptedHost host;
    EditorState state;
};

TEST_F(StartUpTest, SecondInstanceIsToldAndEndsWithoutLoadingAnything) {
    // A valid template is in place, so the refusal has to come from the second argument and not
    // from a missing file.
    writeTemplate();
    EXPECT_FALSE(state.startUp(host, true, programFolder()));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "本プログラムは既に起動されて居ます！");
    EXPECT_EQ(host.messages[0].title, "警告");
    EXPECT_EQ(host.messages[0].icon, toolkit::MessageIcon::Critical);
    EXPECT_EQ(host.messages[0].buttons, toolkit::MessageButtons::Ok);
    EXPECT_TRUE(host.picturesLoaded.empty());
    EXPECT_FALSE(state.windows.mainVisible);
}

TEST_F(StartUpTest, MissingOrBrokenTemplateIsReportedAndNothingIsWritten) {
    const struct {
        const char* content;
        const char* why;
    } cases[] = {
        {nullptr, "ファイルが見つかりません。"},
        {"not a picture at all", "画像ファイルではないか、読み込めない形式です。"},
    };
    for (const auto& [content, why] : cases) {
        SCOPED_TRACE(content ? "broken" : "missing");
        fs::remove(folder / "base.bmp");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before startUp() reads it.
        if (content)
            std::ofstream(folder / "base.bmp") << content;
        EditorState fresh;
        ScriptedHost h;
        EXPECT_FALSE(fresh.startUp(h, false, programFolder()));
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.messages[0].text,
                  "テンプレートの base.bmp を読み込めませんでした。プログラムを終了します。\n" +
                      programFolder() + "/base.bmp\n\n" + why);
        EXPECT_EQ(h.messages[0].icon, toolkit::MessageIcon::Critical);
        EXPECT_FALSE(fresh.windows.mainVisible);
        const auto entries =
            std::distance(fs::directory_iterator(folder), fs::directory_iterator());
        // The broken base.bmp is itself the one entry allowed, so a file left behind by startUp()
        // would raise the count.
        EXPECT_EQ(entries, content ? 1 : 0);
    }
}

// A template laid out as the programs write it is shown from its sheet and palette without the
// picture reader; any other goes through the reader, with the same result where both can read.
TEST_F(StartUpTest, ReadsTheTemplateIntoSheetViewSheetAndPalette) {
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain" : "bytes after the rows");
        auto bytes = sheetcore::encodeSheetFile(sheet, palette);
        // One byte after the rows is enough to leave the plain layout, so this pass must go
        // through the host's picture reader while the pixels and palette stay the same.
        if (!plain)
            bytes.push_back(0);
        testsupport::writeBytes(folder / "base.bmp", bytes);
        EditorState fresh;
        ScriptedHost h;
        ASSERT_TRUE(fresh.startUp(h, false, programFolder()));
        EXPECT_TRUE(h.messages.empty());
        if (plain) {
            EXPECT_TRUE(h.picturesLoaded.empty());
        } else {
            ASSERT_EQ(h.picturesLoaded.size(), 1u);
            EXPECT_EQ(h.picturesLoaded[0], programFolder() + "/base.bmp");
        }
        EXPECT_EQ(fresh.model().sheet, sheet);
        EXPECT_EQ(fresh.model().palette, palette);
        // Away from the outline the sheet view shows the sheet through the palette.
        for (int y = 0; y < sheetcore::SheetHeight; ++y)
            for (int x = 48; x < sheetcore::SheetWidth; ++x)
                ASSERT_EQ(fresh.document.sheetView.Point(x, y), sheetColour(x, y)) << x << "," << y;
    }
}

TEST_F(StartUpTest, OutlinesCellZeroByInvertingItsBorder) {
    writeTemplate();
    ASSERT_TRUE(state.startUp(host, false, programFolder()));
    EXPECT_EQ(state.document.sheetView.DrawMode, sheetcore::DrawModeXorPen);
    // The four pairs walk the top, bottom, left and right edges of the 48 x 48 cell. At (0, 0) the
    // index is 0 and the colour {0, 255, 0}, so the inverted border shows {255, 0, 255}.
    for (int i = 0; i < 48; ++i)
        for (auto [x, y] : {std::pair{i, 0}, {i, 47}, {0, i}, {47, i}})
            ASSERT_EQ(state.document.sheetView.Point(x, y),
                      sheetColour(x, y) ^ sheetcore::WhiteColour)
                << x << "," << y;
    // Drawing the box again removes it.
    state.document.sheetView.Line(0, 0, 47, 47, sheetcore::WhiteColour, sheetcore::LineShape::Box);
    for (int i = 0; i < 48; ++i)
        ASSERT_EQ(state.document.sheetView.Point(i, 0), sheetColour(i, 0));
}

TEST_F(StartUpTest, CanvasesPreviewsAndBuffersStartEmpty) {
    writeTemplate();
    ASSERT_TRUE(state.startUp(host, false, programFolder()));
    for (sheetcore::Surface* preview :
         {&state.side(Side::Edit).preview, &state.side(Side::Sub).preview})
        for (PackedColour c : preview->pixels())
            ASSERT_EQ(c, TransparentColour);
    // Grid on every multiple of 6: black on the active canvas, white on the other.
    const std::pair<sheetcore::Surface*, PackedColour> canvases[] = {
        {&state.side(Side::Edit).canvas, sheetcore::BlackColour},
        {&state.side(Side::Sub).canvas, sheetcore::WhiteColour}};
    // 48 pixels of 6 plus a closing line make 289 positions, 0 to 288, so the last grid line lies
    // at 48 * 6 = 288.
    for (auto [canvas, grid] : canvases)
        for (int y = 0; y < 289; ++y)
            for (int x = 0; x < 289; ++x)
                ASSERT_EQ(canvas->Point(x, y), x % 6 == 0 || y % 6 == 0 ? grid : TransparentColour)
                    << x << "," << y;
    for (std::uint8_t index : state.model().editBuffer.pixels)
        ASSERT_EQ(index, 31);
    EXPECT_EQ(state.model().subBuffer, state.model().editBuffer);
}

// The windows that start hidden cost no memory for their pictures until they are opened.
TEST_F(StartUpTest, PicturesOfTheHiddenWindowsHoldNoPixelsYet) {
    writeTemplate();
    ASSERT_TRUE(state.startUp(host, false, programFolder()));
    const sheetcore::Surface* hidden[] = {&state.clip.clipView, &state.animation.strip,
                                          &state.animation.display};
    for (const sheetcore::Surface* picture : hidden)
        EXPECT_FALSE(picture->holdsPixels());
    for (const sheetcore::Surface& swatch : state.clip.clipSwatches)
        EXPECT_FALSE(swatch.holdsPixels());
    for (const sheetcore::Surface& frame : state.animation.frames)
        EXPECT_FALSE(frame.holdsPixels());
}

TEST_F(StartUpTest, LeavesTheLeftCanvasActiveWithTheFocus) {
    writeTemplate();
    ASSERT_TRUE(state.startUp(host, false, programFolder()));
    EXPECT_TRUE(state.side(Side::Edit).canvas.Enabled);
    EXPECT_FALSE(state.side(Side::Sub).canvas.Enabled);
    EXPECT_EQ(state.windows.focus, "picEdit");
    EXPECT_TRUE(state.windows.mainVisible);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(state.model().selectedCell, (sheetcore::Cell{0, 0}));
    EXPECT_EQ(state.canvases.currentTool, CanvasTool::PencilTool);
    EXPECT_FALSE(state.canvases.pencilMarkerShown);
}

TEST_F(StartUpTest, CaptionFoldersAndFileName) {
    writeTemplate();
    ASSERT_TRUE(state.startUp(host, false, programFolder()));
    EXPECT_EQ(state.document.caption(),
              "ＯＭＢＲＥＬＴ用キャラクターエディタ       FILE : base.bmp");
    EXPECT_EQ(state.document.appFolder, programFolder() + "/");
    EXPECT_EQ(state.document.currentFolder, state.document.appFolder);
    EXPECT_EQ(state.document.fileName(), "base.bmp");

    // A folder that already ends in a separator gets no second one.
    EditorState again;
    ScriptedHost h;
    // The first start was given the folder without the separator, and both spellings must end in
    // the same appFolder.
    ASSERT_TRUE(again.startUp(h, false, programFolder() + "/"));
    EXPECT_EQ(again.document.appFolder, programFolder() + "/");
}

} // namespace
