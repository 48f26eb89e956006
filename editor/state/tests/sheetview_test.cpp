#include "editorfixture.h"

using namespace zelkin;
using namespace zelkin::testing;
using sheetcore::Cell;
using sheetcore::PackedColour;
using sheetcore::TransparentColour;
using sheetcore::WhiteColour;

namespace {

class SheetViewTest : public EditorFixture {
  protected:
    // The view shows the sheet through the palette everywhere, with the border of the selected
    // cell inverted and nowhere else.
    ::testing::AssertionResult viewShowsSheetWithOutline() const {
        const Cell sel = state.model().selectedCell;
        for (int y = 0; y < sheetcore::SheetHeight; ++y)
            for (int x = 0; x < sheetcore::SheetWidth; ++x) {
                const int cx = x - 48 * sel.column;
                const int cy = y - 48 * sel.row;
                const bool inCell = cx >= 0 && cx < 48 && cy >= 0 && cy < 48;
                const bool border = inCell && (cx == 0 || cx == 47 || cy == 0 || cy == 47);
                const PackedColour want = sheetColour(x, y) ^ (border ? WhiteColour : 0);
                if (state.document.sheetView.Point(x, y) != want)
                    return ::testing::AssertionFailure()
                           << "picMain (" << x << "," << y << ") is "
                           << state.document.sheetView.Point(x, y) << ", want " << want;
            }
        return ::testing::AssertionSuccess();
    }
};

struct SelectCase {
    int x, y;
    Cell cell;
};

TEST_F(SheetViewTest, APressSelectsTheCellUnderItAndMovesTheOutline) {
    const SelectCase cases[] = {{100, 50, {2, 1}}, {630, 10, {12, 0}}, {639, 95, {12, 1}},
                                {0, 0, {0, 0}},    {47, 48, {0, 1}},   {48, 47, {1, 0}},
                                {48, 47, {1, 0}}}; // the same cell again leaves the view as it was
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        state.windows.focus.clear();
        for (MouseButton button : {Left, Right, Middle}) {
            state.sheetViewMouseDown(button, {}, c.x, c.y);
            EXPECT_EQ(state.model().selectedCell, c.cell);
            EXPECT_TRUE(viewShowsSheetWithOutline());
        }
        EXPECT_EQ(state.windows.focus, "picEdit");
    }
    EXPECT_EQ(state.model().sheet, sheet);
}

struct LoadCase {
    Cell cell;
    bool subs; // load into picSubs
};

TEST_F(SheetViewTest, LoadingACellCopiesViewPixelsAndSheetIndicesWithoutTheOutline) {
    const LoadCase cases[] = {{{0, 0}, false}, {{3, 1}, true}, {{12, 1}, false}, {{7, 0}, true}};
    paintWhole(Side::Edit, 1);
    paintWhole(Side::Sub, 2);
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cell.column << "," << c.cell.row);
        if ((state.activeSide() == Side::Sub) != c.subs)
            state.switchCanvas();
        const Side s = c.subs ? Side::Sub : Side::Edit;
        const sheetcore::CellBuffer otherBuffer = *state.side(otherSide(s)).buffer;
        const auto otherPreview = state.side(otherSide(s)).preview.pixels();
        state.sheetViewMouseDown(Left, {}, 48 * c.cell.column + 5, 48 * c.cell.row + 5);
        const int yields = host.yields;
        state.windows.focus.clear();

        state.loadCell(host);

        EXPECT_EQ(host.yields, yields + 1);
        EXPECT_TRUE(sideAgrees(state, s));
        EXPECT_TRUE(sideAgrees(state, otherSide(s))) << "only the other grid turned white";
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                ASSERT_EQ(state.side(s).buffer->at(x, y),
                          sheet.at(48 * c.cell.column + x, 48 * c.cell.row + y));
        EXPECT_EQ(*state.side(otherSide(s)).buffer, otherBuffer);
        EXPECT_EQ(state.side(otherSide(s)).preview.pixels(), otherPreview);
        EXPECT_TRUE(viewShowsSheetWithOutline());
        EXPECT_EQ(state.windows.focus, state.side(s).canvasName);
        EXPECT_EQ(state.model().selectedCell, c.cell);
    }
}

TEST_F(SheetViewTest, LoadingLetsPendingEventsRunWithTheOutlineOff) {
    bool outlineOff = false;
    host.onYield = [&] {
        // During the yield the view shows the sheet's own pixels at the cell border.
        outlineOff = state.document.sheetView.Point(0, 0) == sheetColour(0, 0) &&
                     state.document.sheetView.Point(47, 47) == sheetColour(47, 47);
    };
    state.loadCell(host);
    EXPECT_TRUE(outlineOff);
}

TEST_F(SheetViewTest, ACellChosenWhileLoadingIsTheOneLoadedAndTheOutlineStaysRight) {
    // Pending events run in the middle of loading; a press on the sheet view among them must
    // not leave the outline on the old cell or copy it onto the canvas.
    paintWhole(Side::Sub, 3);
    host.onYield = [&] { state.sheetViewMouseDown(Left, {}, 7 * 48 + 3, 48 + 3); }; // cell (7, 1)
    state.loadCell(host);
    EXPECT_EQ(state.model().selectedCell, (Cell{7, 1}));
    EXPECT_TRUE(viewShowsSheetWithOutline());
    EXPECT_TRUE(sideAgrees(state, Side::Edit));
    EXPECT_EQ(state.model().editBuffer.at(0, 0), sheet.at(7 * 48, 48));

    // A second load that arrives while loading does no harm either.
    host.onYield = [&] {
        host.onYield = nullptr;
        state.loadCell(host);
    };
    state.loadCell(host);
    EXPECT_TRUE(viewShowsSheetWithOutline());
    EXPECT_TRUE(sideAgrees(state, Side::Edit));
}

TEST_F(SheetViewTest, RegisteringAnUntouchedCanvasWritesIndex31AndTransparentColour) {
    state.sheetViewMouseDown(Left, {}, 5 * 48 + 1, 48 + 1); // cell (5, 1)
    state.registerCell();
    for (int y = 0; y < sheetcore::SheetHeight; ++y)
        for (int x = 0; x < sheetcore::SheetWidth; ++x) {
            const bool inCell = x >= 240 && x < 288 && y >= 48;
            ASSERT_EQ(state.model().sheet.at(x, y), inCell ? UntouchedIndex : sheet.at(x, y))
                << x << "," << y;
        }
    // The view shows TransparentColour in the cell, outlined again.
    EXPECT_EQ(state.document.sheetView.Point(260, 70), TransparentColour);
    EXPECT_EQ(state.document.sheetView.Point(240, 48), TransparentColour ^ WhiteColour);
    EXPECT_EQ(state.windows.focus, "picEdit");
}

TEST_F(SheetViewTest, LoadThenRegisterWithoutDrawingChangesNothing) {
    state.sheetViewMouseDown(Left, {}, 3 * 48 + 10, 48 + 10); // cell (3, 1)
    state.switchCanvas();
    state.loadCell(host);
    const auto view = state.document.sheetView.pixels();
    state.registerCell();
    EXPECT_EQ(state.document.sheetView.pixels(), view);
    EXPECT_EQ(state.model().sheet, sheet);
    EXPECT_EQ(state.windows.focus, "picSubs");
}

TEST_F(SheetViewTest, RegisteringPaintedPixelsReachesSheetAndViewAlike) {
    state.sheetViewMouseDown(Left, {}, 12 * 48, 48); // cell (12, 1): the last one
    state.loadCell(host);
    state.paintPixel(Side::Edit, 0, 0, 200);
    state.paintPixel(Side::Edit, 47, 47, 201);
    state.registerCell();
    EXPECT_EQ(state.model().sheet.at(576, 48), 200);
    EXPECT_EQ(state.model().sheet.at(623, 95), 201);
    sheet.at(576, 48) = 200;
    sheet.at(623, 95) = 201;
    EXPECT_EQ(state.model().sheet, sheet) << "columns 624 to 639 are never written";
    EXPECT_TRUE(viewShowsSheetWithOutline());
}

TEST_F(SheetViewTest, NeitherCommandTouchesToolSelectionUndoOrTheOtherSide) {
    state.selectTool(3);
    state.canvases.strokeState = StrokeState::UndoReady;
    state.model().undoBuffer.fill(9);
    const sheetcore::CellBuffer subs = state.model().subBuffer;
    state.sheetViewMouseDown(Left, {}, 100, 60);
    state.loadCell(host);
    state.registerCell();
    EXPECT_EQ(state.canvases.currentTool, CanvasTool::FilledBoxTool);
    EXPECT_EQ(state.canvases.strokeState, StrokeState::UndoReady);
    EXPECT_EQ(state.model().undoBuffer.pixels[0], 9);
    EXPECT_EQ(state.model().selectedCell, (Cell{2, 1}));
    EXPECT_EQ(state.activeSide(), Side::Edit);
    EXPECT_EQ(state.model().subBuffer, subs);
}

} // namespace
