#include "drawingfixture.h"
#include "pastejobs.h"

#include <algorithm>

using namespace zelkin;
using namespace zelkin::testing;

namespace {

class PasteTest : public DrawingFixture {
  protected:
    // The colour the clip shows at a pixel, from its index and tag.
    PackedColour clipColour(int x, int y) const {
        return state.shownColour(state.clip.shownWith.at(x, y), state.clip.indices.at(x, y));
    }
    // Cuts the clip from (c1, r1) to (c2, r2) of the active side.
    void cut(int c1, int r1, int c2, int r2) {
        state.selectTool(5);
        stroke(c1, r1, c2, r2);
        ASSERT_EQ(state.clip.state, ClipState::ClipHeld);
    }
    void place(bool seeThrough, bool mirrored) {
        state.openPasteMode();
        state.setPasteMode({seeThrough, mirrored});
        state.preparePaste();
    }
    // What the side must hold after committing the clip at origin, computed from the clip
    // as it was cut: mirrored columns read backwards, see-through pixels keep the old entry.
    sheetcore::CellBuffer expectedCommit(const sheetcore::CellBuffer& old, const ClipGrid& clip,
                                         int w, int h, int ox, int oy, bool seeThrough,
                                         bool mirrored, int back) const {
        sheetcore::CellBuffer want = old;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const int x = ox + i, y = oy + j;
                if (x < 0 || x > 47 || y < 0 || y > 47)
                    continue;
                const std::uint8_t v = clip.at(mirrored ? w - 1 - i : i, j);
                if (!(seeThrough && v == back))
                    want.at(x, y) = v;
            }
        return want;
    }
};

TEST_F(PasteTest, CopyAndClipBeforeAnyCutOnlyFocus) {
    state.windows.focus.clear();
    state.openPasteMode();
    EXPECT_FALSE(state.windows.pasteModeVisible);
    EXPECT_EQ(state.windows.focus, "picEdit");
    state.windows.focus.clear();
    state.openClipEditor();
    EXPECT_FALSE(state.windows.clipEditorVisible);
    EXPECT_EQ(state.windows.focus, "picEdit");
}

TEST_F(PasteTest, PlacingShowsThePasteOnTheCanvasOnlyInsideAWhiteOutline) {
    cut(2, 2, 5, 4); // 4 x 3
    const Snapshot before = snapshot();
    place(false, false);
    EXPECT_EQ(state.clip.state, ClipState::PastePlaced);
    EXPECT_EQ(state.clip.pasteOrigin, (CanvasPoint{0, 0}));
    EXPECT_FALSE(state.windows.pasteModeVisible);
    EXPECT_EQ(state.side(active()).preview.pixels(), before.preview);
    EXPECT_EQ(buffer(), before.buffer);
    const sheetcore::Surface& canvas = state.side(active()).canvas;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(canvas.Point(6 * i + 3, 6 * j + 3),
                      state.side(active()).preview.Point(2 + i, 2 + j));
    for (int x = 0; x <= 24; ++x) {
        EXPECT_EQ(canvas.Point(x, 0), WhiteColour);
        EXPECT_EQ(canvas.Point(x, 18), WhiteColour);
    }
    EXPECT_EQ(canvas.Point(30, 0), BlackColour); // the grid beyond the outline
    EXPECT_EQ(canvas.Point(6 * 5 + 3, 3), before.canvas[3 * 289 + 33]);
}

struct ModeCase {
    const char* name;
    bool seeThrough;
    bool mirrored;
};
const ModeCase Modes[] = {{"overwrite", false, false},
                          {"overwrite mirrored", false, true},
                          {"see-through", true, false},
                          {"see-through mirrored", true, true}};

TEST_F(PasteTest, FourModesCommitPictureAndBufferInStep) {
    for (const ModeCase& m : Modes) {
        SCOPED_TRACE(m.name);
        // A clip with a see-through column: index backIndex down its middle.
        for (int r = 10; r < 14; ++r)
            for (int c = 10; c < 15; ++c)
                state.paintPixel(active(), c, r,
                                 static_cast<std::uint8_t>(c == 12 ? 90 : c * 7 + r));
        state.bar.backIndex = 90;
        state.canvases.currentTool = CanvasTool::PencilTool;
        cut(10, 10, 14, 13);
        const ClipGrid clip = state.clip.indices;
        place(m.seeThrough, m.mirrored);
        const sheetcore::CellBuffer old = buffer();
        press(1, 1, Left); // inside the paste
        move(21, 31);      // by (20, 30)
        release(21, 31, Left);
        EXPECT_EQ(state.clip.pasteOrigin, (CanvasPoint{20, 30}));
        EXPECT_EQ(state.clip.state, ClipState::PastePlaced);
        EXPECT_EQ(buffer(), old) << "a drag changes no index";
        press(0, 0, Right); // commit, anywhere
        EXPECT_EQ(buffer(), expectedCommit(old, clip, 5, 4, 20, 30, m.seeThrough, m.mirrored, 90));
        EXPECT_TRUE(sideAgrees(state, active()));
        EXPECT_EQ(state.clip.state, ClipState::ClipHeld);
        EXPECT_EQ(state.canvases.currentTool, CanvasTool::PencilTool);
        EXPECT_TRUE(state.undo.ready);
        state.undoLast();
        EXPECT_EQ(buffer(), old);
        EXPECT_TRUE(sideAgrees(state, active()));
    }
}

TEST_F(PasteTest, SeeThroughWorksWithBlackAndWhiteAnywhereInThePalette) {
    // Black at 10 and white at 20: the bitwise rule would write indices the picture lacks.
    sheetcore::Palette& palette = state.model().palette;
    palette[10] = {0, 0, 0};
    palette[20] = {255, 255, 255};
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 48; ++c)
            state.paintPixel(active(), c, r, static_cast<std::uint8_t>(c < 24 ? 77 : 150 + r));
    state.paintPixel(active(), 1, 0, 33);
    state.paintPixel(active(), 0, 1, 33);
    state.bar.backIndex = 77;
    cut(0, 0, 2, 1); // 77 33 77 / 33 77 77
    const ClipGrid clip = state.clip.indices;
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        place(true, mirrored);
        const sheetcore::CellBuffer old = buffer();
        press(0, 0);
        move(30, 5);
        release(30, 5);
        press(0, 0, Right);
        EXPECT_EQ(buffer(), expectedCommit(old, clip, 3, 2, 30, 5, true, mirrored, 77));
        EXPECT_TRUE(sideAgrees(state, active()));
    }
}

TEST_F(PasteTest, ASeeThroughOnePixelClipOfTheBackgroundLeavesTheCanvasAlone) {
    state.bar.backIndex = static_cast<std::int16_t>(buffer().at(4, 4));
    cut(4, 4, 4, 4);
    const Snapshot before = snapshot();
    place(true, false);
    press(0, 0, Right);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PasteTest, IndexSixtyThreeIsSeeThroughOnlyWhileTheSheetIsNamedBaseBmp) {
    state.paintPixel(active(), 0, 0, 63);
    state.paintPixel(active(), 1, 0, 64);
    cut(0, 0, 1, 0);
    for (const char* name : {"base.bmp", "BASE.BMP", "other.bmp"}) {
        SCOPED_TRACE(name);
        state.document.nameFile(name);
        place(true, false);
        EXPECT_EQ(state.clip.jobs.seeThrough1[gridIndex(0, 0)], std::string(name) == "base.bmp");
        EXPECT_FALSE(state.clip.jobs.seeThrough1[gridIndex(1, 0)]);
        press(0, 0, Right);
    }
}

struct DragCase {
    const char* name;
    int pressC, pressR; // inside the 10 x 10 paste at (0, 0)
    int toC, toR;
    CanvasPoint origin;
};

TEST_F(PasteTest, DragsMoveByWholeSheetPixelsAndKeepTheOffsetToThePointer) {
    const std::vector<DragCase> cases = {
        {"three right two up", 5, 5, 8, 3, {3, -2}},
        {"far right and down", 0, 0, 44, 40, {44, 40}},
        {"off the left", 9, 9, -5, 9, {-14, 0}},
        {"wholly off the bottom", 0, 0, 0, 60, {0, 60}},
    };
    cut(0, 0, 9, 9);
    for (const DragCase& d : cases) {
        SCOPED_TRACE(d.name);
        place(false, false);
        press(d.pressC, d.pressR);
        EXPECT_EQ(state.clip.state, ClipState::PasteDragging);
        state.canvasMouseMove(host, active(), {}, blockCentre(d.toC), blockCentre(d.toR));
        EXPECT_EQ(state.clip.pasteOrigin, d.origin);
        state.canvasMouseUp(host, active(), Left, {}, blockCentre(d.toC), blockCentre(d.toR));
        EXPECT_EQ(state.clip.state, ClipState::PastePlaced);
        state.undoLast(); // take it back
    }
}

TEST_F(PasteTest, ALeftPressOutsideThePasteDoesNothingAndGridLinesDoNotBeep) {
    cut(0, 0, 3, 3);
    place(false, false);
    const Snapshot before = snapshot();
    press(10, 10);
    state.canvasMouseDown(host, active(), Left, {}, 6, 6);
    state.canvasMouseDown(host, active(), Middle, {}, 3, 3);
    EXPECT_EQ(state.clip.state, ClipState::PasteDragging); // (6, 6) lies in pixel (0, 0)
    state.canvasMouseUp(host, active(), Left, {}, 6, 6);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(PasteTest, CommitsHangingOverEachEdgeWriteOnlyTheCell) {
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            state.paintPixel(active(), c, r, static_cast<std::uint8_t>(c + 10 * r));
    cut(0, 0, 9, 9);
    const ClipGrid clip = state.clip.indices;
    const std::vector<std::pair<int, int>> origins = {{44, 40}, {-3, 5}, {5, -7},
                                                      {-9, -9}, {48, 0}, {0, 60}};
    for (auto [ox, oy] : origins) {
        SCOPED_TRACE(::testing::Message() << ox << "," << oy);
        place(false, false);
        press(0, 0);
        move(ox, oy);
        release(ox, oy);
        const sheetcore::CellBuffer old = buffer();
        press(0, 0, Right);
        EXPECT_EQ(buffer(), expectedCommit(old, clip, 10, 10, ox, oy, false, false, -1));
        EXPECT_TRUE(sideAgrees(state, active()));
        EXPECT_EQ(state.model().undoBuffer, old);
        EXPECT_EQ(state.clip.state, ClipState::ClipHeld);
    }
}

TEST_F(PasteTest, DraggingRedrawsTheSideFromTheSnapshot) {
    cut(0, 0, 3, 3);
    place(false, false);
    press(1, 1);
    move(30, 30);
    move(1, 1); // back home: the canvas is the placement picture again
    const Snapshot atPlacement = snapshot();
    move(20, 20);
    move(1, 1);
    EXPECT_EQ(snapshot(), atPlacement);
}

// -- a placed paste and the other steps --

TEST_F(PasteTest, SwitchingDropsThePasteIntoItsOwnSide) {
    cut(0, 0, 3, 3);
    const ClipGrid clip = state.clip.indices;
    place(false, false);
    press(0, 0);
    move(10, 10);
    release(10, 10);
    const sheetcore::CellBuffer edit = buffer(Side::Edit);
    const Snapshot subs = snapshot(Side::Sub);
    state.switchCanvas();
    EXPECT_EQ(state.clip.state, ClipState::ClipHeld);
    EXPECT_EQ(buffer(Side::Edit), expectedCommit(edit, clip, 4, 4, 10, 10, false, false, -1));
    EXPECT_TRUE(sideAgrees(state, Side::Edit));
    // The other side is untouched, and a press there now draws with the tool again.
    EXPECT_EQ(buffer(Side::Sub), subs.buffer);
    EXPECT_EQ(state.side(Side::Sub).preview.pixels(), subs.preview);
    EXPECT_TRUE(sideAgrees(state, Side::Sub));
    // Undo after the switch still goes to the new side, as documented.
    state.undoLast();
    EXPECT_EQ(buffer(Side::Sub), edit);
}

TEST_F(PasteTest, LoadingACellDropsThePasteFirst) {
    cut(0, 0, 3, 3);
    place(false, false);
    const sheetcore::CellBuffer before = buffer();
    state.sheetViewMouseDown(Left, {}, 300, 10);
    state.loadCell(host);
    EXPECT_EQ(state.clip.state, ClipState::ClipHeld);
    EXPECT_TRUE(sideAgrees(state, active()));
    state.undoLast(); // the side as it was before the paste
    EXPECT_EQ(buffer(), before);
}

TEST_F(PasteTest, KeyboardDrawingDropsThePasteBeforePainting) {
    cut(0, 0, 3, 3);
    const ClipGrid clip = state.clip.indices;
    place(false, false);
    state.selectTool(0); // keys draw under the pencil only
    const sheetcore::CellBuffer before = buffer();
    key(39); // a cursor move paints nothing and leaves the paste floating
    EXPECT_EQ(state.clip.state, ClipState::PastePlaced);
    state.bar.foreIndex = 250;
    key(32);
    EXPECT_EQ(state.clip.state, ClipState::ClipHeld);
    sheetcore::CellBuffer want = expectedCommit(before, clip, 4, 4, 0, 0, false, false, -1);
    want.at(1, 0) = 250;
    EXPECT_EQ(buffer(), want);
    EXPECT_TRUE(sideAgrees(state, active()));
    state.undoLast(); // paste and key go together
    EXPECT_EQ(buffer(), before);
}

TEST_F(PasteTest, UndoTakesAFloatingPasteBack) {
    press(7, 7); // a stroke first
    cut(0, 0, 3, 3);
    const Snapshot before = snapshot();
    place(true, true);
    press(0, 0);
    move(5, 5);
    release(5, 5);
    state.undoLast();
    EXPECT_EQ(state.clip.state, ClipState::ClipHeld);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(sideAgrees(state, active()));
    // The mouse draws with the tool again.
    state.selectTool(0);
    press(40, 40);
    EXPECT_EQ(buffer().at(40, 40), state.bar.foreIndex);
}

TEST_F(PasteTest, ChangingTheModeWhilePlacedKeepsCommitInStep) {
    state.bar.backIndex = static_cast<std::int16_t>(buffer().at(0, 0));
    cut(0, 0, 5, 5);
    place(false, false);
    press(0, 0);
    move(20, 20);
    release(20, 20);
    state.openPasteMode();
    state.setPasteMode({true, true});
    state.cancelPasteMode();
    EXPECT_EQ(state.clip.state, ClipState::PastePlaced);
    press(0, 0, Right);
    EXPECT_TRUE(sideAgrees(state, active()));
}

// -- the clip editor --

TEST_F(PasteTest, ClipEditorShowsTheClipAndPaintsWithItsOwnPen) {
    cut(2, 2, 4, 3); // 3 x 2
    state.bar.slotIndex = {5, 6, 7, 8, 9, 10, 11, 7, 13, 14};
    state.bar.foreIndex = 7;
    state.openClipEditor();
    EXPECT_TRUE(state.windows.clipEditorVisible);
    const sheetcore::Surface& view = state.clip.clipView;
    EXPECT_EQ(view.Point(3, 3), clipColour(0, 0));
    EXPECT_EQ(view.Point(6 * 2 + 5, 6 * 1 + 5), clipColour(2, 1));
    EXPECT_EQ(view.Point(0, 7), BlackColour);
    EXPECT_EQ(view.Point(6 * 3 + 3, 3), view.BackColor); // outside the clip
    // Two slots hold foreIndex: both labels yellow, the higher one is the pen.
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(state.clip.clipLabelYellow[i], i == 2 || i == 7) << i;
    EXPECT_EQ(state.clip.penSlot, 7);
    EXPECT_EQ(state.clip.penIndex, 7);
    EXPECT_EQ(state.clip.clipSwatches[4].Point(6, 6), colourOf(9));

    state.clipSlotClick(4);
    EXPECT_FALSE(state.clip.clipLabelYellow[7]);
    EXPECT_TRUE(state.clip.clipLabelYellow[4]);
    EXPECT_EQ(state.bar.foreIndex, 7);
    for (auto [x, y, cx, cy] : {std::array{0, 0, 0, 0}, {288, 288, 47, 47}, {14, 9, 2, 1}}) {
        state.clipViewMouseDown(Right, {}, x, y);
        EXPECT_EQ(state.clip.indices.at(cx, cy), 9);
        EXPECT_EQ(clipColour(cx, cy), colourOf(9));
        EXPECT_EQ(view.Point(6 * cx + 1, 6 * cy + 1), colourOf(9));
        EXPECT_EQ(view.Point(6 * cx + 5, 6 * cy + 5), colourOf(9));
    }
    state.closeClipEditor();
    EXPECT_FALSE(state.windows.clipEditorVisible);
    EXPECT_EQ(state.windows.focus, "picEdit");
}

TEST_F(PasteTest, PasteModeDialogOpensOnOkAndCancelKeepsTheOptions) {
    cut(0, 0, 1, 1);
    state.openPasteMode();
    EXPECT_TRUE(state.windows.pasteModeVisible);
    EXPECT_EQ(state.windows.focus, "cmdOK");
    state.setPasteMode({true, false});
    state.cancelPasteMode();
    EXPECT_FALSE(state.windows.pasteModeVisible);
    EXPECT_EQ(state.clip.state, ClipState::ClipHeld);
    EXPECT_EQ(state.clip.mode, (PasteModeChoice{true, false}));
    EXPECT_EQ(state.windows.focus, "picEdit");
}

TEST_F(PasteTest, PreparedBuffersFollowTheTwoByOneExample) {
    state.paintPixel(active(), 0, 0, 5);
    state.paintPixel(active(), 1, 0, 9);
    state.bar.backIndex = 9;
    state.document.nameFile("x.bmp");
    cut(0, 0, 1, 0);
    place(false, false);
    // In this palette black's nearest entry is 0, and white lies as far from 254 as from 255,
    // so the lower one is white's.
    const PasteJobs& jobs = state.clip.jobs;
    EXPECT_EQ(jobs.job1.at(0, 0), 5);
    EXPECT_EQ(jobs.job1.at(1, 0), 0);
    EXPECT_EQ(jobs.mask1.at(0, 0), 0);
    EXPECT_EQ(jobs.mask1.at(1, 0), 254);
    EXPECT_EQ(jobs.mask3.at(0, 0), 254);
    EXPECT_EQ(jobs.job2.at(0, 0), 9);
    EXPECT_EQ(jobs.job3.at(1, 0), 5);
    // The colours of the jobs and masks as the old platform's pictures showed them: a
    // see-through pixel black in a job and white in its mask.
    auto mask = [&](const SeeThroughGrid& through, int x, int y) {
        return through[gridIndex(x, y)] ? WhiteColour : BlackColour;
    };
    auto masked = [&](const SeeThroughGrid& through, int x, int y, PackedColour colour) {
        return through[gridIndex(x, y)] ? BlackColour : colour;
    };
    EXPECT_EQ(masked(jobs.seeThrough1, 1, 0, clipColour(1, 0)), BlackColour);
    EXPECT_EQ(mask(jobs.seeThrough1, 1, 0), WhiteColour);
    EXPECT_EQ(mask(jobs.seeThrough1, 0, 0), BlackColour);
    EXPECT_EQ(colourOf(jobs.job2.at(0, 0)), colourOf(9));
    EXPECT_EQ(masked(jobs.seeThrough3, 0, 0, colourOf(jobs.job2.at(0, 0))), BlackColour);
    EXPECT_EQ(masked(jobs.seeThrough3, 1, 0, colourOf(jobs.job2.at(1, 0))), colourOf(5));
    EXPECT_EQ(mask(jobs.seeThrough3, 0, 0), WhiteColour);
}

} // namespace

namespace {

// A paste prepared again while one floats shows only the new one: the cells the old one covered
// show the side again.
TEST_F(PasteTest, PlacingAgainLeavesNoTraceOfTheFloatingPaste) {
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 48; ++c)
            state.paintPixel(active(), c, r, static_cast<std::uint8_t>((7 * c + r) % 256));
    cut(0, 0, 5, 5);
    for (auto [seeThrough, mirrored] : {std::pair{false, false}, {true, true}}) {
        place(seeThrough, mirrored);
        const Snapshot placed = snapshot();
        press(1, 1);
        move(21, 16);
        release(21, 16);
        place(seeThrough, mirrored);
        EXPECT_EQ(snapshot(), placed);
        const sheetcore::Surface& canvas = state.side(active()).canvas;
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 6; ++i)
                ASSERT_EQ(canvas.Point(6 * (20 + i) + 3, 6 * (15 + j) + 3),
                          state.side(active()).preview.Point(20 + i, 15 + j));
        state.undoLast();
        EXPECT_TRUE(sideAgrees(state, active()));
    }
}

} // namespace

namespace {

// Another sheet read with another palette leaves a prepared paste showing the colours it showed,
// in every mode, and after a second sheet as well: the kept palettes it shows are not dropped.
TEST_F(PasteTest, APreparedPasteKeepsItsColoursWhenAnotherPaletteIsRead) {
    const PackedColour five = colourOf(5);
    const PackedColour nine = colourOf(9);
    sheetcore::Palette other = distinctPalette();
    for (auto& entry : other)
        entry.blue = static_cast<std::uint8_t>(255 - entry.blue);
    const fs::path first = folder / "first.bmp";
    const fs::path second = folder / "second.bmp";
    sheetcore::writeSheetFile(first, patternSheet(3), other);
    std::reverse(other.begin(), other.end());
    sheetcore::writeSheetFile(second, patternSheet(4), other);
    state.bar.backIndex = 200;
    for (auto [seeThrough, mirrored] :
         {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(::testing::Message()
                     << "see-through " << seeThrough << " mirrored " << mirrored);
        // Each case cuts its clip afresh in the palette of the template.
        state.openGivenFile(host, (folder / TemplateName).string());
        ASSERT_EQ(colourOf(5), five);
        state.paintPixel(active(), 0, 0, 5);
        state.paintPixel(active(), 1, 0, 9);
        cut(0, 0, 1, 0);
        place(seeThrough, mirrored);
        const PackedColour left = mirrored ? nine : five;
        const PackedColour right = mirrored ? five : nine;
        for (const fs::path& path : {first, second}) {
            state.openGivenFile(host, path.string());
            ASSERT_NE(colourOf(5), five);
            EXPECT_EQ(state.cellColour(active(), 0, 0), left);
            EXPECT_EQ(state.cellColour(active(), 1, 0), right);
        }
        press(0, 0, Right); // committed as shown
        EXPECT_EQ(state.side(active()).canvas.Point(3, 3), left);
        EXPECT_EQ(state.side(active()).canvas.Point(9, 3), right);
    }
}

} // namespace
