/*
 * Runs New, Load, Overwrite-save, Save-as and Exit against an editor state with real files in the
 * test's folder, while a scripted host stands in for dialogs and message boxes. A test queues its
 * answers first, calls the command, then reads what the host recorded: messages, dialogs and
 * changes of the busy pointer. With nothing queued, a dialog counts as cancelled but a question
 * counts as confirmed, so many tests queue only the answer that differs. Snapshots taken before
 * and after a command show that cancelling, refusing or failing left the user's work alone; a
 * failed Save-as is the exception, as it keeps the new name.
 */
#include "editorfixture.h"

#include "dialog_request.h"
#include "other_layouts.h"
#include "sheetcore/error.h"

#include <QImage>

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

using namespace zelkin;
using namespace zelkin::testing;
using toolkit::MessageAnswer;
using toolkit::MessageButtons;
using toolkit::MessageIcon;

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

// What a user sees and has: everything a failed command must leave as it was.
struct Snapshot {
    // The view's pixels are compared as well as the sheet, so a command that redraws the picture
    // but leaves the indices alone is still caught.
    sheetcore::Pixels view;
    sheetcore::Sheet sheet;
    sheetcore::Palette palette;
    std::string folder, name, caption;
    std::array<std::int16_t, 10> bar;
    std::int16_t fore, back;
    sheetcore::CellBuffer edit, subs;
    sheetcore::Pixels canvas;
    // The defaulted comparison covers every member, so a member added here joins each "changes
    // nothing" check at once. Keyboard focus and the selected cell are not part of it; tests that
    // care about them check them separately.
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

class FilesTest : public EditorFixture {
  protected:
    Snapshot snapshot() const {
        // The values are matched to the members of Snapshot by position. fore and back share one
        // type, as do folder, name and caption, so swapping two of them would still compile.
        return {state.document.sheetView.pixels(),
                state.model().sheet,
                state.model().palette,
                state.document.currentFolder,
                state.document.fileName(),
                state.document.caption(),
                state.bar.slotIndex,
                state.bar.foreIndex,
                state.bar.backIndex,
                state.model().editBuffer,
                state.model().subBuffer,
                state.side(Side::Edit).canvas.pixels()};
    }
    // A second sheet in a folder of its own, with a palette that differs from the template's.
    fs::path writeOtherSheet(const std::string& name = "hero.bmp") {
        // The sheet goes into a subfolder so that tests can tell a changed current folder from the
        // start folder, which holds base.bmp.
        const fs::path other = folder / "other";
        fs::create_directories(other);
        otherPalette = distinctPalette();
        // Swapping two entries keeps the same set of colours but makes the palette unequal to the
        // plain distinct one, so a palette that was not replaced shows up in a comparison.
        std::swap(otherPalette[0], otherPalette[77]);
        // Entry 3 becomes the only exact black. The nearest entry to black is therefore 3 after a
        // load, which the Load test expects in slot 0 of the bar.
        otherPalette[3] = {0, 0, 0};
        otherSheet = patternSheet(99);
        sheetcore::writeSheetFile(other / name, otherSheet, otherPalette);
        return other / name;
    }
    // The caption carries the bare file name, without its folder.
    std::string captionFor(const std::string& name) const {
        return std::string(CaptionBaseText) + "FILE : " + name;
    }
    void expectErrorBox(std::size_t at, const std::string& mentioning) {
        // A failed ASSERT leaves only this helper, not the calling test. It still protects the
        // lines below from indexing past the recorded messages.
        ASSERT_GT(host.messages.size(), at);
        EXPECT_EQ(host.messages[at].title, "エラー");
        EXPECT_EQ(host.messages[at].icon, MessageIcon::Critical);
        EXPECT_EQ(host.messages[at].buttons, MessageButtons::Ok);
        EXPECT_NE(host.messages[at].text.find(mentioning), std::string::npos)
            << host.messages[at].text;
    }

    // Both are filled by writeOtherSheet and hold nothing of use before it has run. They keep what
    // was written, so tests can compare against it without reading the file back.
    sheetcore::Palette otherPalette{};
    sheetcore::Sheet otherSheet;
};

// --- New ---

TEST_F(FilesTest, NewCancelledChangesNothing) {
    // A name other than the template's makes a reset to base.bmp visible in the snapshot.
    state.document.nameFile("hero.bmp");
    const Snapshot before = snapshot();
    host.messageAnswers.push_back(MessageAnswer::Cancel);
    // Cleared first, so that picEdit can only be found below if the command itself set the focus,
    // even though it was cancelled.
    state.windows.focus.clear();
    state.newSheet(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "ファイルを新規作成しますか？");
    EXPECT_EQ(host.messages[0].title, "新規作成");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::OkCancel);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(state.windows.focus, "picEdit");
}

TEST_F(FilesTest, NewReadsTheTemplateAgainAndKeepsFolderCellAndCanvases) {
    const fs::path hero = writeOtherSheet();
    host.answerDialog(hero.string());
    // Cells are 48 pixels square: 200 / 48 = 4 and 60 / 48 = 1. The cell is chosen before the
    // load, so it has to survive both Load and New.
    state.sheetViewMouseDown(Left, {}, 200, 60); // cell (4, 1)
    state.openSheet(host);
    // The painted pixel sets the edit buffer apart from the sheet, so the comparison below would
    // notice a buffer filled again from the template.
    state.paintPixel(Side::Edit, 1, 1, 9);
    const sheetcore::CellBuffer edit = state.model().editBuffer;
    // Without this the palette check after New would prove nothing, as the template's palette
    // might never have been replaced.
    ASSERT_EQ(state.model().palette, otherPalette);

    state.newSheet(host);
    EXPECT_EQ(state.model().sheet, sheet);
    EXPECT_EQ(state.model().palette, palette);
    EXPECT_EQ(state.document.fileName(), "base.bmp");
    EXPECT_EQ(state.document.currentFolder, hero.parent_path().string() + "/");
    EXPECT_EQ(state.document.caption(), captionFor("base.bmp"));
    EXPECT_EQ(state.model().selectedCell, (sheetcore::Cell{4, 1}));
    // The pixel at (192, 48) is the top left corner of cell (4, 1) and lies on its outline. The
    // outline inverts the colour beneath it, hence the XOR with 0xFFFFFF.
    EXPECT_EQ(state.document.sheetView.Point(4 * 48, 48), sheetColour(4 * 48, 48) ^ 0xFFFFFF);
    EXPECT_EQ(state.document.sheetView.Point(0, 0), sheetColour(0, 0)) << "old outline gone";
    EXPECT_EQ(state.model().editBuffer, edit);
    // The bar is built again from the template's palette: slot 0 takes the entry nearest to black
    // and the drawing colour follows that slot.
    EXPECT_EQ(state.bar.foreIndex, state.bar.slotIndex[0]);
    EXPECT_EQ(state.bar.slotIndex[0], sheetcore::nearestPaletteIndex(palette, 0, 0, 0));
}

TEST_F(FilesTest, NewWithoutAReadableTemplateSaysSoAndChangesNothing) {
    const fs::path hero = writeOtherSheet();
    host.answerDialog(hero.string());
    state.openSheet(host);
    // Taken with the other sheet loaded, so that even a partly applied template would differ from
    // it.
    const Snapshot before = snapshot();
    // The cast gives both list elements the type const char*, without which the list's type could
    // not be deduced. The null pointer stands for "write no file at all".
    for (const char* content : {static_cast<const char*>(nullptr), "BM but nothing more"}) {
        SCOPED_TRACE(content ? "broken" : "missing");
        // On the second pass the file is already gone. fs::remove then returns false instead of
        // throwing, so the same line serves both passes.
        fs::remove(folder / "base.bmp");
        if (content)
            std::ofstream(folder / "base.bmp") << content;
        host.messages.clear();
        state.newSheet(host);
        // The question comes first and is confirmed by default, so the error box is the second
        // message, at index 1.
        ASSERT_EQ(host.messages.size(), 2u);
        expectErrorBox(1, "base.bmp");
        EXPECT_TRUE(snapshot() == before);
        EXPECT_EQ(state.windows.focus, "picEdit");
    }
}

// --- Load ---

TEST_F(FilesTest, LoadAsksWithTheOpenDialogSetUpAfresh) {
    // The folder need not exist: the test only checks that the dialog is handed the current folder
    // and name just as they stand.
    state.document.currentFolder = "/somewhere/";
    state.document.nameFile("hero.bmp");
    state.openSheet(host); // cancelled
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0], testsupport::openDialog("読込ファイルの指定")
                                   .extension(".bmp")
                                   .filter("BMP FILES (*.BMP)|*.bmp|ALL FILES (*.*)|*.*")
                                   .folder("/somewhere/")
                                   .name("hero.bmp"));
}

TEST_F(FilesTest, LoadCancelledChangesNothing) {
    const Snapshot before = snapshot();
    state.windows.focus.clear();
    state.openSheet(host);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(state.windows.focus, "picEdit");
}

TEST_F(FilesTest, LoadReplacesViewSheetPaletteNamesAndBar) {
    const fs::path hero = writeOtherSheet();
    // 600 / 48 = 12 and 90 / 48 = 1. This is the last whole column, since 640 pixels are 13 cells
    // of 48 with 16 left over.
    state.sheetViewMouseDown(Left, {}, 600, 90); // cell (12, 1)
    // The other canvas becomes the active one, so the focus must return to picSubs after the load
    // and not to picEdit.
    state.switchCanvas();
    const sheetcore::CellBuffer edit = state.model().editBuffer;
    host.answerDialog(hero.string());
    state.openSheet(host);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(state.model().sheet, otherSheet);
    EXPECT_EQ(state.model().palette, otherPalette);
    EXPECT_EQ(state.document.currentFolder, hero.parent_path().string() + "/");
    EXPECT_EQ(state.document.fileName(), "hero.bmp");
    EXPECT_EQ(state.document.caption(), captionFor("hero.bmp"));
    // Entry 3 was made exactly black by writeOtherSheet.
    EXPECT_EQ(state.bar.slotIndex[0], 3) << "the new palette's black";
    EXPECT_EQ(state.bar.foreIndex, 3);
    EXPECT_EQ(state.windows.focus, "picSubs");
    EXPECT_EQ(state.model().editBuffer, edit);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 640; ++x) {
            // Cell (12, 1) covers x 576 to 623 and y 48 to 95, and its outermost pixels form the
            // inverted outline. No upper limit for y is needed, because the sheet ends at 95.
            const bool border =
                x >= 576 && x < 624 && y >= 48 && (x == 576 || x == 623 || y == 48 || y == 95);
            ASSERT_EQ(state.document.sheetView.Point(x, y),
                      sheetcore::packColour(otherPalette[otherSheet.at(x, y)]) ^
                          (border ? 0xFFFFFF : 0))
                << x << "," << y;
        }
}

// A path that Load must refuse. make receives the test's folder and may create a file, a directory
// or a pipe there, or nothing at all. pictureLoads decides whether the test swaps in a picture
// loader that accepts everything.
struct LoadFailure {
    const char* name;
    // Makes the file and returns its path.
    std::function<fs::path(const fs::path&)> make;
    bool pictureLoads; // the picture loader takes it, only the sheet reader refuses
    const char* why;   // how the message ends
};

TEST_F(FilesTest, LoadIsAllOrNothingAndSaysWhyItFailed) {
    const LoadFailure cases[] = {
        {"missing file", [](const fs::path& d) { return d / "nothing.bmp"; }, false,
         "ファイルが見つかりません。"},
        {"a folder",
         [](const fs::path& d) {
             fs::create_directories(d / "folder.bmp");
             return d / "folder.bmp";
         },
         false, "フォルダーや装置などで、通常のファイルではありません。"},
        {"not a picture",
         [](const fs::path& d) {
             std::ofstream(d / "text.bmp") << "hello";
             return d / "text.bmp";
         },
         false, "画像ファイルではないか、読み込めない形式です。"},
        {"cut short after the palette",
         [](const fs::path& d) {
             auto bytes = sheetcore::encodeSheetFile(patternSheet(5), distinctPalette());
             // A full file is 1078 bytes of headers and palette plus 640 * 96 = 61440 pixel bytes.
             // Cutting at 2000 leaves the palette whole and only 922 pixel bytes, so the shortage
             // is met while reading rows.
             bytes.resize(2000);
             writeBytes(d / "short.bmp", bytes);
             return d / "short.bmp";
         },
         true, "ファイルが途中で切れています。"},
        {"a FIFO without a writer: refused, never waited on",
         [](const fs::path& d) {
             ::mkfifo((d / "pipe.bmp").c_str(), 0600);
             // Opening a FIFO for reading normally blocks until a writer appears. A reader that
             // opened it before looking at the file type would hang the test here instead of
             // failing it.
             return d / "pipe.bmp";
         },
         true, "フォルダーや装置などで、通常のファイルではありません。"},
        // Both read by the picture loader; only the sheet reader refuses them, and truly.
        {"a whole RLE8 sheet whose header leaves its data size out",
         [](const fs::path& d) {
             auto bytes = testsupport::otherLayoutBitmap({"RunLength8", 8, 1, 256});
             // Offset 34 is the four-byte image size of a bitmap: 14 bytes of file header plus 20
             // into the info header.
             std::fill(bytes.begin() + 34, bytes.begin() + 38, 0);
             writeBytes(d / "rle8.bmp", bytes);
             return d / "rle8.bmp";
         },
         false,
         "ファイルの中身が、シートの 96 行 × 640 ピクセルに足りません"
         "（256 色・無圧縮のビットマップではありません）。"},
        {"a PNG",
         [](const fs::path& d) {
             // The format is passed to save explicitly, so the content is PNG although the name
             // ends in .bmp.
             QImage picture(640, 96, QImage::Format_RGB32);
             picture.fill(qRgb(10, 20, 30));
             picture.save(QString::fromStdString((d / "png.bmp").string()), "PNG");
             return d / "png.bmp";
         },
         false, "画像ファイルではないか、読み込めない形式です。"},
        {"picture fine, header lies about the width",
         [](const fs::path& d) {
             auto bytes = sheetcore::encodeSheetFile(patternSheet(5), distinctPalette());
             // The width is stored low byte first from offset 18. 640 is 0x0280, so its two upper
             // bytes are already zero and clearing these two makes the whole field 0.
             bytes[18] = 0; // width 0
             bytes[19] = 0;
             writeBytes(d / "zero.bmp", bytes);
             return d / "zero.bmp";
         },
         true, "扱えない大きさの画像です。"},
    };
    for (const LoadFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // The loader is set anew for each case, with null where none is wanted, or one from an
        // earlier case would stay in place. Naming the std::function type there lets the lambda
        // and nullptr meet in one conditional expression.
        const fs::path path = c.make(folder);
        // A loader that takes anything makes the sheet reader the one that has to refuse.
        host.pictureLoader =
            c.pictureLoads
                ? std::function<sheetcore::Image(const std::string&)>(
                      [](const std::string&) { return sheetcore::Image(640, 96, 0x123456); })
                : nullptr;
        const Snapshot before = snapshot();
        host.messages.clear();
        state.windows.focus.clear();
        host.answerDialog(path.string());
        state.openSheet(host);
        ASSERT_EQ(host.messages.size(), 1u);
        expectErrorBox(0, path.filename().string());
        // The message has three parts: a fixed sentence, the full path on its own line, and the
        // reason after an empty line. Only the reason depends on the kind of failure.
        EXPECT_TRUE(host.messages[0].text.starts_with("ファイルを読み込めませんでした。\n" +
                                                      path.string() + "\n\n"))
            << host.messages[0].text;
        EXPECT_TRUE(host.messages[0].text.ends_with(c.why)) << host.messages[0].text;
        EXPECT_TRUE(snapshot() == before);
        EXPECT_EQ(state.windows.focus, "picEdit");
    }
}

// The narrow file is cut by hand from a full one: same headers and palette with a new width, then
// the left half of each row.
TEST_F(FilesTest, LoadOfANarrowSheetKeepsTheColumnsItDoesNotReach) {
    // A 320-wide sheet file replaces only x = 0 ... 319.
    auto bytes = sheetcore::encodeSheetFile(patternSheet(7), distinctPalette());
    // 1078 is 14 + 40 bytes of headers and 256 palette entries of 4 bytes. The pixel rows start
    // right behind them.
    std::vector<std::uint8_t> narrow(bytes.begin(), bytes.begin() + 1078);
    // 320 is 1 * 256 + 64, so the low byte becomes 64 and the next one 1.
    narrow[18] = 320 & 255;
    narrow[19] = 320 >> 8;
    // Source rows are 640 bytes apart: row 1 starts at 1718 and its first 320 bytes are taken. 320
    // is a multiple of 4, so the shorter rows need no padding.
    for (int row = 0; row < 96; ++row)
        narrow.insert(narrow.end(), bytes.begin() + 1078 + row * 640,
                      bytes.begin() + 1078 + row * 640 + 320);
    const fs::path path = folder / "narrow.bmp";
    writeBytes(path, narrow);
    // The picture's size matches the file but its pixels are plain black. That is enough here,
    // because the test looks at the indices in the model and not at the view.
    host.pictureLoader = [](const std::string&) { return sheetcore::Image(320, 96, 0); };
    host.answerDialog(path.string());
    state.openSheet(host);
    EXPECT_TRUE(host.messages.empty());
    const sheetcore::Sheet seven = patternSheet(7);
    // Column 319 is the last one taken from the file, and column 320 the first that keeps its old
    // content.
    EXPECT_EQ(state.model().sheet.at(319, 50), seven.at(319, 50));
    EXPECT_EQ(state.model().sheet.at(320, 50), sheet.at(320, 50));
    EXPECT_EQ(state.document.fileName(), "narrow.bmp");
}

// Sheet files the picture loader reads otherwise than the sheet reader: after Load the view shows
// the sheet, pixel for pixel the palette colour of its index, and Save-as writes exactly that.
struct OddSheetFile {
    const char* name;
    // Edits the bytes of a complete 640 x 96 sheet file in place and may also shorten them. As a
    // plain function pointer it accepts only lambdas without captures.
    void (*patch)(std::vector<std::uint8_t>& bytes);
};

// Writes the low size bytes of value, lowest byte first. Going through an unsigned type gives
// negative values their two's complement bytes: -96 becomes A0 FF FF FF. size must not exceed 4,
// and bytes must already reach offset + size, as nothing is checked.
void putField(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[offset + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

TEST_F(FilesTest, OddSheetFilesShowWhatSaveAsWrites) {
    // The patches touch bitmap header fields: width at 18, height at 22 (negative means the top
    // row is stored first), bits per pixel at 28 and compression at 30. Except for the shortened
    // first case the pixel bytes stay as encoded, so header and data may disagree; what counts is
    // that view and sheet agree.
    const OddSheetFile cases[] = {
        {"320 x 48",
         [](std::vector<std::uint8_t>& b) {
             b.resize(1078 + 320 * 48);
             putField(b, 18, 320, 4);
             putField(b, 22, 48, 4);
         }},
        {"top-down", [](std::vector<std::uint8_t>& b) { putField(b, 22, -96, 4); }},
        {"1-bit", [](std::vector<std::uint8_t>& b) { putField(b, 28, 1, 2); }},
        {"4-bit", [](std::vector<std::uint8_t>& b) { putField(b, 28, 4, 2); }},
        {"RLE8", [](std::vector<std::uint8_t>& b) { putField(b, 30, 1, 4); }},
    };
    std::vector<std::string> shown;
    for (const OddSheetFile& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = sheetcore::encodeSheetFile(patternSheet(7), distinctPalette());
        c.patch(bytes);
        const fs::path path = folder / "odd.bmp";
        writeBytes(path, bytes);
        host.messages.clear();
        state.openGivenFile(host, path.string());
        if (!host.messages.empty())
            continue; // refused as a whole: nothing shown, nothing to save
        // Remembered so that the count at the end fails if a case was skipped as refused.
        shown.push_back(c.name);
        // The outline inverts pixels of the view, so it has to be off while the view is compared
        // with plain palette colours. It is turned on again before the next case.
        state.document.hideSelectionOutline();
        const sheetcore::Surface& view = state.document.sheetView;
        // The whole sheet is compared, including the part that a 320 x 48 file does not reach.
        for (int y = 0; y < sheetcore::SheetHeight; ++y)
            for (int x = 0; x < sheetcore::SheetWidth; ++x)
                ASSERT_EQ(view.Point(x, y), sheetColour(x, y)) << x << "," << y;

        const fs::path saved = folder / "saved.bmp";
        host.answerDialog(saved.string());
        state.saveAs(host);
        sheetcore::Sheet written;
        sheetcore::Palette writtenPalette{};
        sheetcore::readSheetFile(saved, written, writtenPalette);
        // The saved file is compared by colour, through its own palette, and against the view, so
        // it must hold what the user saw.
        for (int y = 0; y < sheetcore::SheetHeight; ++y)
            for (int x = 0; x < sheetcore::SheetWidth; ++x)
                ASSERT_EQ(sheetcore::packColour(writtenPalette[written.at(x, y)]), view.Point(x, y))
                    << x << "," << y;
        state.document.showSelectionOutline();
    }
    // The picture loader takes every one of them, so each is shown and saved.
    EXPECT_EQ(shown.size(), std::size(cases));
}

// --- Overwrite-save ---

TEST_F(FilesTest, OverwriteRefusesTheTemplateNameAndWritesNothing) {
    const auto before = readBytes(folder / "base.bmp");
    // The sheet is altered in memory, so that a write despite the refusal would show in the file's
    // bytes.
    state.model().sheet.at(0, 0) = 250;
    // A focus other than picEdit is needed to tell "not moved" from "sent back to the canvas".
    state.windows.requestFocus("cmdOverw");
    state.overwriteSave(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "此のファイルは上書き出來ません！");
    EXPECT_EQ(host.messages[0].title, "上書禁止");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(readBytes(folder / "base.bmp"), before);
    EXPECT_EQ(state.windows.focus, "cmdOverw") << "the focus is not moved";
    EXPECT_TRUE(host.busyChanges.empty());
}

TEST_F(FilesTest, OverwriteAsksThenWritesTheLoadedFileUnderTheBusyPointer) {
    const fs::path hero = writeOtherSheet();
    host.answerDialog(hero.string());
    state.openSheet(host);
    // Changed after the load, so the file on disk is out of date and the second, confirmed save
    // has something to write.
    state.model().sheet.at(5, 5) = 1;
    const auto before = readBytes(hero);

    host.messageAnswers.push_back(MessageAnswer::Cancel);
    state.overwriteSave(host);
    EXPECT_EQ(host.messages.back().text, "ファイルを上書きしますか？");
    EXPECT_EQ(host.messages.back().title, "上書保存");
    EXPECT_EQ(host.messages.back().icon, MessageIcon::Question);
    EXPECT_EQ(readBytes(hero), before);
    EXPECT_TRUE(host.busyChanges.empty());

    // No answer is queued this time, so the question counts as confirmed.
    state.overwriteSave(host);
    EXPECT_EQ(readBytes(hero),
              sheetcore::encodeSheetFile(state.model().sheet, state.model().palette));
    // The list is not cleared in this test. One true and one false therefore also mean that
    // loading and the cancelled attempt left the pointer alone.
    EXPECT_EQ(host.busyChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(state.windows.focus, "picEdit");
}

TEST_F(FilesTest, AFailedOverwriteSaysWhyAndLeavesWhatWasThere) {
    const fs::path hero = writeOtherSheet();
    host.answerDialog(hero.string());
    state.openSheet(host);
    state.model().sheet.at(5, 5) = 1;

    // Something that cannot be replaced now stands where the file was: a folder with content.
    fs::remove(hero);
    // A directory that is not empty can be neither opened for writing nor replaced by renaming a
    // file over it, so the save has to fail.
    fs::create_directories(hero / "inside");
    // Counts what lies beside the target, so a temporary file left in that folder would raise the
    // number from 1 to 2.
    const auto entries = [&] {
        return std::distance(fs::directory_iterator(hero.parent_path()), fs::directory_iterator());
    };
    const auto before = entries();
    host.messages.clear();
    state.overwriteSave(host);
    ASSERT_EQ(host.messages.size(), 2u);
    expectErrorBox(1, "hero.bmp");
    EXPECT_TRUE(fs::is_directory(hero / "inside"));
    EXPECT_EQ(entries(), before) << "no temporary file is left behind";
    // The pointer has to be set back on the failure path as well.
    EXPECT_EQ(host.busyChanges, (std::vector<bool>{true, false}));
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(state.windows.focus, "picEdit");
    EXPECT_EQ(state.document.fileName(), "hero.bmp");
}

// --- Save-as ---

TEST_F(FilesTest, SaveAsAsksWithTheSaveDialogThatConfirmsReplacing) {
    state.saveAs(host); // cancelled
    ASSERT_EQ(host.dialogs.size(), 1u);
    // At the start the current folder is still the program's own and the name is the template's,
    // so the dialog proposes base.bmp there. Asking before replacing a file is left to the dialog.
    EXPECT_EQ(host.dialogs[0], testsupport::saveDialog("保存ファイルの指定")
                                   .extension(".bmp")
                                   .filter("BMP FILES (*.BMP)|*.bmp|ALL FILES (*.*)|*.*")
                                   .folder(state.document.appFolder)
                                   .name("base.bmp")
                                   .mustExist(false)
                                   .confirmOverwrite(true));
}

struct SaveName {
    const char* name;
    bool refused;
};

TEST_F(FilesTest, SaveAsRefusesOnlyTheWholeTemplateNameInAnyCase) {
    // The accepted names rule out looser comparisons: mybase.bmp ends with the template name,
    // base.bmp.bak begins with it, and base.bm is only a part of it.
    const SaveName cases[] = {{"base.bmp", true},    {"BASE.BMP", true},      {"Base.Bmp", true},
                              {"mybase.bmp", false}, {"base.bmp.bak", false}, {"base.bm", false},
                              {"hero.bmp", false}};
    // The targets lie outside the template's folder, which shows that the name alone is refused,
    // wherever the file would go.
    fs::create_directories(folder / "sub");
    for (const SaveName& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder / "sub" / c.name;
        fs::remove(target);
        const Snapshot before = snapshot();
        host.messages.clear();
        state.windows.requestFocus("cmdSave");
        host.answerDialog(target.string());
        state.saveAs(host);
        if (c.refused) {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].title, "上書禁止");
            // The dialog has already been answered at this point, so the refusal must come before
            // the file is written and before folder and name are taken over.
            EXPECT_FALSE(fs::exists(target));
            EXPECT_TRUE(snapshot() == before);
            EXPECT_EQ(state.windows.focus, "cmdSave");
        } else {
            EXPECT_TRUE(host.messages.empty());
            EXPECT_EQ(readBytes(target),
                      sheetcore::encodeSheetFile(state.model().sheet, state.model().palette));
            EXPECT_EQ(state.document.currentFolder, (folder / "sub").string() + "/");
            EXPECT_EQ(state.document.fileName(), c.name);
            EXPECT_EQ(state.document.caption(), captionFor(c.name));
            EXPECT_EQ(state.windows.focus, "picEdit");
        }
    }
}

TEST_F(FilesTest, AFailedSaveAsSaysWhyButNamesTheNewFile) {
    // The folder is never created, so writing fails as "not found".
    const fs::path target = folder / "missing-folder" / "hero.bmp";
    host.answerDialog(target.string());
    state.saveAs(host);
    ASSERT_EQ(host.messages.size(), 1u);
    expectErrorBox(0, "hero.bmp");
    EXPECT_EQ(host.messages[0].text, "ファイルを保存できませんでした。\n" + target.string() +
                                         "\n\nファイルが見つかりません。");
    EXPECT_FALSE(fs::exists(target));
    // Unlike a failed Load, a failed Save-as has already taken over folder, name and caption,
    // although nothing was written.
    EXPECT_EQ(state.document.currentFolder, (folder / "missing-folder").string() + "/");
    EXPECT_EQ(state.document.fileName(), "hero.bmp");
    EXPECT_EQ(state.document.caption(), captionFor("hero.bmp"));
    EXPECT_EQ(host.busyChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(state.windows.focus, "picEdit");
}

TEST_F(FilesTest, AfterLoadElsewhereOverwriteAndTheNextDialogUseThatFolder) {
    const fs::path hero = writeOtherSheet();
    host.answerDialog(hero.string());
    state.openSheet(host);
    // New resets the name to base.bmp but not the folder, so the next dialog combines the two.
    state.newSheet(host); // keeps the folder
    state.saveAs(host);   // cancelled: only the dialog is looked at
    EXPECT_EQ(host.dialogs.back().initialFolder, hero.parent_path().string() + "/");
    EXPECT_EQ(host.dialogs.back().initialName, "base.bmp");
    // Saved under another name, Overwrite-save writes there from then on.
    host.answerDialog((hero.parent_path() / "second.bmp").string());
    state.saveAs(host);
    // Differs from what Save-as has just written, so the file can only match the model if
    // Overwrite-save wrote to second.bmp.
    state.model().sheet.at(9, 9) = 9;
    state.overwriteSave(host);
    EXPECT_EQ(readBytes(hero.parent_path() / "second.bmp"),
              sheetcore::encodeSheetFile(state.model().sheet, state.model().palette));
}

// --- Exit ---

TEST_F(FilesTest, ExitAsksAndEndsOnlyOnOk) {
    host.messageAnswers.push_back(MessageAnswer::Cancel);
    state.windows.focus.clear();
    state.exitProgram(host);
    EXPECT_EQ(host.messages.back().text, "終了しますか？");
    EXPECT_EQ(host.messages.back().title, "終了");
    EXPECT_EQ(host.messages.back().icon, MessageIcon::Question);
    EXPECT_FALSE(state.windows.ended);
    EXPECT_TRUE(state.windows.mainVisible);
    EXPECT_EQ(state.windows.focus, "picEdit");

    state.model().sheet.at(1, 1) = 77; // unsaved work is not asked about
    // No answer is queued, so this second question counts as confirmed and the program ends.
    state.exitProgram(host);
    // One question per call: the changed pixel brought no further message.
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_TRUE(state.windows.ended);
}

} // namespace
