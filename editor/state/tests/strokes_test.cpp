/*
 * Drives the drawing tools through mouse presses, moves, releases and keys and checks what they
 * leave in the index buffer, the preview, the canvas and the single undo slot. The fixture's mouse
 * helpers take cell coordinates, while tests that need positions on grid lines or outside the
 * canvas call the canvas handlers with canvas coordinates. The tool is chosen before the press;
 * pencil and fill paint at the press, line and box at the release, so the order of the steps
 * matters. Snapshots taken before a step show whether it changed more than it should.
 */
#include "drawcells.h"
#include "drawingfixture.h"

using namespace zelkin;
using namespace zelkin::testing;

namespace {

using StrokeTest = DrawingFixture;

struct ButtonCase {
    MouseButton button;
    int column; // where it paints, one column per button
    int expected;
};

TEST_F(StrokeTest, PencilPaintsOnePixelWithTheButtonsColourOnBothSides) {
    state.bar.foreIndex = 40;
    state.bar.backIndex = 77;
    const ButtonCase cases[] = {{Left, 11, 40}, {Right, 12, 77}, {Middle, 14, 0}};
    for (Side s : BothSides) {
        if (active() != s)
            state.switchCanvas();
        for (const ButtonCase& b : cases) {
            SCOPED_TRACE(::testing::Message() << "side " << int(s) << " column " << b.column);
            // Taken anew for each button, since the columns painted by the earlier buttons stay
            // painted and the undo slot is expected to hold the side as it was just before this
            // press.
            const sheetcore::CellBuffer before = buffer();
            press(b.column, 20, b.button);
            move(30, 30); // dragging paints nothing more
            release(30, 30, b.button);
            // Comparing the whole buffer and not just one pixel also catches paint left by the
            // drag to (30, 30).
            sheetcore::CellBuffer want = before;
            want.at(b.column, 20) = static_cast<std::uint8_t>(b.expected);
            EXPECT_EQ(buffer(), want);
            EXPECT_TRUE(sideAgrees(state, s));
            EXPECT_TRUE(state.undo.ready);
            EXPECT_EQ(state.model().undoBuffer, before);
            EXPECT_EQ(state.windows.focus, state.side(s).canvasName);
        }
    }
}

// What each tool leaves after a left press at (10, 10) and a right release at (12, 10).
struct ToolOutcome {
    CanvasTool tool;
    std::vector<std::pair<int, int>> painted; // cells that take the colour that counts
    int colour;                               // -1 foreIndex, -2 backIndex
    bool picksColour;                         // the pressed pixel's index becomes foreIndex
    bool cutsClip;                            // a 3 x 1 clip is held
};

// Every row of the tool table driven through the mouse handlers: its press, move and release
// steps, whose colour counts, whether it hands back to the tool before it, and its band.
TEST_F(StrokeTest, EveryToolRowRunsThroughTheHandlers) {
    // Line and box run from (10, 10) to (12, 10), so both leave three pixels, and they take -2
    // because the right button is the one released. Pencil and fill paint at the press and take
    // the left button's -1.
    const ToolOutcome outcomes[] = {
        {CanvasTool::PencilTool, {{10, 10}}, -1, false, false},
        {CanvasTool::FillTool, {{10, 10}}, -1, false, false},
        {CanvasTool::LineTool, {{10, 10}, {11, 10}, {12, 10}}, -2, false, false},
        {CanvasTool::FilledBoxTool, {{10, 10}, {11, 10}, {12, 10}}, -2, false, false},
        {CanvasTool::DropperTool, {}, 0, true, false},
        {CanvasTool::ClipSelectTool, {}, 0, false, true},
    };
    // Ties the table to the tool list: a tool added without a row here stops the test.
    ASSERT_EQ(std::size(outcomes), static_cast<std::size_t>(ToolCount));
    for (const ToolOutcome& o : outcomes) {
        const ToolRow& row = toolRow(o.tool);
        const int t = static_cast<int>(o.tool);
        SCOPED_TRACE(::testing::Message() << "tool " << t);
        // The tool before it is another one, so that a one-shot return shows.
        const int before = (t + 1) % ToolCount;
        // Selecting two tools in turn makes the first the one to return to; for t = 5 of the six
        // tools that is (5 + 1) % 6 = 0.
        state.selectTool(before);
        state.selectTool(t);
        state.bar.foreIndex = 200;
        state.bar.backIndex = 177;
        // The pressed pixel must differ from both bar colours, or painted pixels and the dropper's
        // new foreIndex could not be told from unchanged ones.
        const std::uint8_t pressedIndex = buffer().at(10, 10);
        ASSERT_NE(pressedIndex, 200);
        ASSERT_NE(pressedIndex, 177);

        press(10, 10, Left);
        EXPECT_EQ(state.canvases.currentTool,
                  row.oneShot ? static_cast<CanvasTool>(before) : o.tool);
        const StrokeState held = state.canvases.strokeState;
        EXPECT_EQ(held == StrokeState::DraggingLine || held == StrokeState::DraggingBox ||
                      held == StrokeState::DraggingClip,
                  row.band != BandShape::None);
        if (row.band != BandShape::None) {
            EXPECT_EQ(held, row.dragState);
        }
        move(12, 10);
        release(12, 10, Right);
        if (row.band != BandShape::None) {
            EXPECT_NE(state.canvases.strokeState, row.dragState);
        }

        // The 0 of the dropper and clip rows ends up as 177 too, which does not matter because
        // their painted lists are empty.
        const int colour = o.colour == -1 ? 200 : 177;
        for (auto [c, r] : o.painted)
            EXPECT_EQ(buffer().at(c, r), colour) << c << "," << r;
        if (o.picksColour) {
            EXPECT_EQ(state.bar.foreIndex, pressedIndex);
        }
        EXPECT_EQ(state.clip.state == ClipState::ClipHeld, o.cutsClip);
        if (o.cutsClip) {
            EXPECT_EQ(state.clip.width, 3);
            EXPECT_EQ(state.clip.height, 1);
        }
        EXPECT_TRUE(sideAgrees(state, active()));
        // Puts the side back for the next row. Without the undo, (10, 10) would still hold 200
        // after the pencil row and the ASSERT_NE above would stop the fill row.
        state.clip.state = ClipState::NoClip;
        state.undoLast();
    }
}

TEST_F(StrokeTest, PressesOnGridLinesAndEdgesOnlyBeepWhateverTheTool) {
    // The positions are canvas coordinates. Grid lines lie at multiples of 6, so 6 and 12 hit a
    // line and 0 an outer edge; 0.6 and 12.4, just beside a line, must beep too.
    for (int tool = 0; tool < ToolCount; ++tool) {
        state.selectTool(tool);
        const Snapshot before = snapshot();
        for (auto [x, y] : {std::pair{6.0, 10.0},
                            {10.0, 12.0},
                            {0.0, 10.0},
                            {10.0, 0.0},
                            {0.6, 10.0},
                            {12.4, 3.0}}) {
            const int beeps = host.beeps;
            state.windows.focus.clear();
            state.canvasMouseDown(host, Side::Edit, Left, {}, x, y);
            EXPECT_EQ(host.beeps, beeps + 1) << tool << ": " << x << "," << y;
            EXPECT_TRUE(state.windows.focus.empty());
        }
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(state.canvases.strokeState, StrokeState::Idle);
    }
}

TEST_F(StrokeTest, WithTheMarkerOnAPencilPressMovesTheCursorAndPaintsNothing) {
    state.canvases.pencilMarkerShown = true;
    const Snapshot before = snapshot();
    press(13, 7);
    EXPECT_EQ(state.canvases.cursorColumn, 13);
    EXPECT_EQ(state.canvases.cursorRow, 7);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(state.canvases.strokeState, StrokeState::Idle);
}

TEST_F(StrokeTest, BandIsDrawnInXorSoMovingBackGivesTheCanvasBack) {
    for (int tool : {2, 3, 5}) {
        SCOPED_TRACE(tool);
        state.selectTool(tool);
        const Snapshot before = snapshot();
        press(5, 5);
        // The band starts at the centre of the pressed block: 6 * 5 + 3 = 33.
        EXPECT_EQ(state.canvases.bandStart, (CanvasPoint{33, 33}));
        move(20, 9);
        // Until the release the band exists on the canvas alone; preview and buffer must not show
        // it.
        EXPECT_NE(state.side(active()).canvas.pixels(), before.canvas);
        EXPECT_EQ(state.side(active()).preview.pixels(), before.preview);
        EXPECT_EQ(buffer(), before.buffer);
        EXPECT_EQ(state.side(active()).canvas.DrawMode, sheetcore::DrawModeXorPen);
        EXPECT_EQ(state.side(active()).canvas.DrawStyle, sheetcore::DrawStyleDot);
        // The band drawn a second time takes itself off: moving back to the pressed pixel
        // leaves only the zero-length start band, which a line does not draw at all.
        move(5, 5);
        if (tool == 2) {
            EXPECT_EQ(state.side(active()).canvas.pixels(), before.canvas);
        }
        // This release may change the pixel at (5, 5), which is why before is taken afresh in the
        // next pass.
        release(5, 5, Middle);
        state.selectTool(0);
    }
}

TEST_F(StrokeTest, LineReleaseSavesUndoAndPaintsTheReleasedButtonsColour) {
    state.selectTool(2);
    state.bar.foreIndex = 11;
    state.bar.backIndex = 99;
    const sheetcore::CellBuffer before = buffer();
    press(0, 0, Left);
    move(2, 7);
    release(2, 7, Right); // the released button counts
    // The line sets one pixel per column, not per row: column 1 falls at 7 / 2 = 3.5 and is
    // expected at row 4, so the rows between stay untouched.
    sheetcore::CellBuffer want = before;
    for (CellPoint p : {CellPoint{0, 0}, CellPoint{1, 4}, CellPoint{2, 7}})
        want.at(p.column, p.row) = 99;
    EXPECT_EQ(buffer(), want);
    EXPECT_TRUE(sideAgrees(state, active()));
    EXPECT_EQ(state.model().undoBuffer, before);
    EXPECT_TRUE(state.undo.ready);
    // The release must put the pen back from the dotted XOR band to solid copying, or later
    // drawing on the canvas would be combined with what is already there.
    EXPECT_EQ(state.side(active()).canvas.DrawMode, sheetcore::DrawModeCopyPen);
    EXPECT_EQ(state.side(active()).canvas.DrawStyle, sheetcore::DrawStyleSolid);
}

TEST_F(StrokeTest, BoxFillsEveryPixelAndReleasesOffTheCanvasAreClipped) {
    state.selectTool(3);
    state.bar.foreIndex = 5;
    const sheetcore::CellBuffer before = buffer();
    press(2, 3);
    move(10, 10);
    // 20 canvas pixels left of the client area and below it.
    state.canvasMouseUp(host, active(), Left, {}, -20, 300);
    // pixelAt(-20) = -21 / 6 = -3, kept as -15, which ends the band in column -2.
    sheetcore::CellBuffer want = before;
    // Downwards, 300 gives (300 - 1) / 6 = 49, past the last row 47. Clipping leaves columns 0 to
    // 2 and rows 3 to 47. The move to (10, 10) does not count, as the box ends where the button is
    // released.
    for (int c = 0; c <= 2; ++c)
        for (int r = 3; r <= 47; ++r)
            want.at(c, r) = 5;
    EXPECT_EQ(buffer(), want);
    EXPECT_TRUE(sideAgrees(state, active()));
}

TEST_F(StrokeTest, AnAbandonedBandLeavesTheUndoSlotAlone) {
    press(4, 4); // pencil stroke: the slot holds the side before it
    const sheetcore::CellBuffer slot = state.model().undoBuffer;
    state.selectTool(3);
    press(1, 1);
    move(9, 9);
    // Undo is saved when the box is painted at the release, so a press and a move must leave the
    // pencil's slot as it is.
    EXPECT_EQ(state.model().undoBuffer, slot);
    EXPECT_EQ(state.canvases.strokeState, StrokeState::DraggingBox);
}

TEST_F(StrokeTest, FillByColourReachesThroughEqualColoursAndTakesTheLowestIndex) {
    // A palette holding the fill colour twice and a second index of the region's colour.
    sheetcore::Palette& palette = state.model().palette;
    // The board below alternates 100 and 200, which now look the same, so a flood by index would
    // stop at the first neighbour while a flood by colour runs on.
    palette[200] = palette[100];
    palette[150] = palette[40];
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 48; ++c)
            state.paintPixel(Side::Edit, c, r, (c + r) % 2 == 0 ? 100 : 200);
    // A wall of index 7 down column 20.
    for (int r = 0; r < 48; ++r)
        state.paintPixel(Side::Edit, 20, r, 7);
    // 150 looks like 40, and the buffer is expected to take the lower index, not foreIndex itself.
    state.bar.foreIndex = 150;
    state.selectTool(1);
    press(3, 3);
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 48; ++c) {
            const int want = c < 20 ? 40 : c == 20 ? 7 : (c + r) % 2 == 0 ? 100 : 200;
            ASSERT_EQ(buffer().at(c, r), want) << c << "," << r;
        }
    EXPECT_TRUE(sideAgrees(state, Side::Edit));
    EXPECT_TRUE(state.undo.ready);
}

TEST_F(StrokeTest, FillOnTheFillColourSavesNothingAndKeepsAnEarlierUndo) {
    state.bar.foreIndex = 3;
    press(9, 9); // pencil: slot filled, undo ready
    const sheetcore::CellBuffer slot = state.model().undoBuffer;
    state.selectTool(1);
    const Snapshot before = snapshot();
    press(9, 9); // the pixel already has foreIndex's colour
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(state.model().undoBuffer, slot);
    // The fill changed nothing and left undo ready, so this takes back the pencil press.
    state.undoLast();
    EXPECT_EQ(buffer(), slot);
}

TEST_F(StrokeTest, FillWithTheMiddleButtonPaintsBlack) {
    state.selectTool(1);
    press(0, 0, Middle);
    const std::int16_t black = sheetcore::nearestPaletteIndex(state.model().palette, 0, 0, 0);
    EXPECT_EQ(state.side(active()).preview.Point(0, 0), BlackColour);
    // The palette holds no pure black, so the buffer takes the nearest entry while the
    // picture shows black: exactly what the preview's colours give.
    EXPECT_EQ(buffer().at(0, 0), black);
}

TEST_F(StrokeTest, DropperTakesTheIndexIntoTheLowestSlotAndHandsTheToolBack) {
    state.paintPixel(Side::Edit, 8, 8, 57);
    // Slots 3 and 6 both hold foreIndex's 12, so the pick has to choose: the lower slot takes 57
    // and slot 6 stays at 12.
    state.bar.slotIndex[3] = 12;
    state.bar.slotIndex[6] = 12;
    state.bar.foreIndex = 12;
    // The order matters: the line tool becomes the one the dropper hands back to.
    state.selectTool(2);
    state.selectTool(4);
    const Snapshot before = snapshot();
    press(8, 8, Left);
    EXPECT_EQ(state.bar.slotIndex[3], 57);
    EXPECT_EQ(state.bar.slotIndex[6], 12);
    EXPECT_EQ(state.bar.foreIndex, 57);
    EXPECT_EQ(state.canvases.currentTool, CanvasTool::LineTool);
    EXPECT_EQ(state.canvases.previousTool, CanvasTool::LineTool);
    EXPECT_EQ(snapshot(), before);

    state.selectTool(4);
    const auto barBefore = state.bar.slotIndex;
    press(8, 8, Middle); // middle button: only the tool comes back
    EXPECT_EQ(state.bar.slotIndex, barBefore);
    EXPECT_EQ(state.canvases.currentTool, CanvasTool::LineTool);
}

TEST_F(StrokeTest, ClipCopiesThePreviewAndBufferAndWithdrawsUndo) {
    press(1, 1); // a stroke to undo
    state.selectTool(5);
    const Snapshot before = snapshot();
    // Dragged from bottom right to top left, so the corners have to be put in order: columns 3 to
    // 12 give width 10, rows 2 to 9 give height 8.
    press(12, 9);
    move(3, 2);
    release(3, 2);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(state.clip.state, ClipState::ClipHeld);
    EXPECT_EQ(state.clip.width, 10);
    EXPECT_EQ(state.clip.height, 8);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(state.clip.indices.at(c, r), buffer().at(3 + c, 2 + r));
            EXPECT_EQ(state.shownColour(state.clip.shownWith.at(c, r), state.clip.indices.at(c, r)),
                      state.side(active()).preview.Point(3 + c, 2 + r));
        }
    EXPECT_EQ(state.canvases.strokeState, StrokeState::Idle);
    // Cutting the clip withdrew undo, so the pencil stroke at (1, 1), which is part of before,
    // must stay.
    state.undoLast();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(StrokeTest, ClipDraggedPastTheRightEdgeIsHeldToTheCell) {
    state.selectTool(5);
    press(40, 5);
    // 400 gives (400 - 1) / 6 = 66, past column 47, so the clip covers columns 40 to 47 and is 8
    // wide; its last column, 7, comes from column 47.
    state.canvasMouseUp(host, active(), Left, {}, 400, blockCentre(5));
    EXPECT_EQ(state.clip.width, 8);
    EXPECT_EQ(state.clip.height, 1);
    EXPECT_EQ(state.clip.indices.at(7, 0), buffer().at(47, 5));
}

// -- undo --

TEST_F(StrokeTest, UndoTakesBackOnlyTheLastStroke) {
    const sheetcore::CellBuffer start = buffer();
    state.bar.foreIndex = 1;
    press(0, 0);
    const Snapshot afterFirst = snapshot();
    // This press overwrites the single slot, so the way back to start is lost and the second undo
    // below finds nothing.
    press(1, 0);
    state.undoLast();
    EXPECT_EQ(snapshot(), afterFirst);
    EXPECT_TRUE(sideAgrees(state, active()));
    state.undoLast(); // nothing more
    EXPECT_EQ(snapshot(), afterFirst);
    EXPECT_NE(buffer(), start);
}

TEST_F(StrokeTest, UndoBeforeAnyStrokeOnlyFocuses) {
    const Snapshot before = snapshot();
    state.windows.focus.clear();
    state.undoLast();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(state.windows.focus, "picEdit");
}

TEST_F(StrokeTest, UndoAfterASwitchGoesToTheOtherSide) {
    const Snapshot editBefore = snapshot(Side::Edit);
    press(4, 4);
    const Snapshot editAfter = snapshot(Side::Edit);
    state.switchCanvas();
    // The slot is not tied to a side: undoLast() writes it to the active one. The sub side thus
    // gets the edit side as it was before the stroke, and the edit side keeps the stroke.
    state.undoLast();
    EXPECT_EQ(buffer(Side::Sub), editBefore.buffer);
    EXPECT_EQ(state.side(Side::Sub).preview.pixels(), editBefore.preview);
    EXPECT_TRUE(sideAgrees(state, Side::Sub));
    EXPECT_EQ(buffer(Side::Edit), editAfter.buffer);
}

TEST_F(StrokeTest, UndoAfterLoadingACellBringsTheOldFigureBack) {
    const Snapshot before = snapshot();
    press(4, 4);
    state.sheetViewMouseDown(Left, {}, 200, 60);
    // Loading a cell replaces the figure without saving undo, so the slot still holds the side
    // from before the press at (4, 4), and one undo goes back past both the load and the stroke.
    state.loadCell(host);
    const sheetcore::Sheet sheetBefore = state.model().sheet;
    state.undoLast();
    EXPECT_EQ(buffer(), before.buffer);
    EXPECT_EQ(state.side(active()).preview.pixels(), before.preview);
    EXPECT_EQ(state.model().sheet, sheetBefore);
}

// -- keyboard --

TEST_F(StrokeTest, KeysAreIgnoredUnderAnyToolButThePencil) {
    state.selectTool(2);
    const Snapshot before = snapshot();
    // Under the pencil these codes paint, move the cursor or take a slot's colour, and 80 with
    // Shift toggles the marker.
    for (int code : {32, 70, 8, 66, 37, 38, 39, 40, 48, 105}) {
        key(code);
        key(code, Shift);
    }
    key(80, Shift);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(state.canvases.pencilMarkerShown);
    EXPECT_EQ(state.canvases.cursorColumn, 0);
}

struct KeyCase {
    const char* name;
    int startColumn, startRow;
    int code;
    Modifiers modifiers;
    int endColumn, endRow;
    std::vector<std::pair<int, int>> fore; // pixels expected in foreIndex
};

TEST_F(StrokeTest, ArrowsMoveTheCursorAndModifiedArrowsDrawATrail) {
    // With a modifier both the cell left and the cell entered are painted: Shift and right from
    // (10, 5) give (10, 5) and (11, 5). At an edge the cursor stays, so just its own cell is
    // painted.
    const std::vector<KeyCase> cases = {
        {"right", 10, 5, 39, {}, 11, 5, {}},
        {"shift right", 10, 5, 39, Shift, 11, 5, {{10, 5}, {11, 5}}},
        {"ctrl down", 3, 3, 40, Ctrl, 3, 4, {{3, 3}, {3, 4}}},
        {"alt down", 3, 3, 40, {false, false, true}, 3, 4, {{3, 3}, {3, 4}}},
        {"left at the edge", 0, 9, 37, {}, 0, 9, {}},
        {"shift left at the edge", 0, 9, 37, Shift, 0, 9, {{0, 9}}},
        {"up at the edge", 7, 0, 38, {}, 7, 0, {}},
        {"right at the edge", 47, 2, 39, {}, 47, 2, {}},
        {"down at the edge", 2, 47, 40, {}, 2, 47, {}},
    };
    state.bar.foreIndex = 222;
    for (const KeyCase& k : cases) {
        SCOPED_TRACE(k.name);
        state.canvases.cursorColumn = static_cast<std::int16_t>(k.startColumn);
        state.canvases.cursorRow = static_cast<std::int16_t>(k.startRow);
        // Taken per case because the trails of the earlier cases stay in the buffer.
        sheetcore::CellBuffer want = buffer();
        for (auto [c, r] : k.fore)
            want.at(c, r) = 222;
        key(k.code, k.modifiers);
        EXPECT_EQ(state.canvases.cursorColumn, k.endColumn);
        EXPECT_EQ(state.canvases.cursorRow, k.endRow);
        EXPECT_EQ(buffer(), want);
        EXPECT_TRUE(sideAgrees(state, active()));
    }
}

TEST_F(StrokeTest, PaintKeysAndSlotKeysOnBothKeyboards) {
    state.bar.foreIndex = 10;
    state.bar.backIndex = 20;
    for (int n = 0; n < 10; ++n)
        state.bar.slotIndex[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(100 + n);
    struct Paint {
        int code;
        int index;
    };
    std::vector<Paint> cases = {{32, 10}, {70, 10}, {8, 20}, {66, 20}};
    // Digit n has two codes, 48 + n and 96 + n, which both choose slot n: 51 and 99 paint 103.
    for (int n = 0; n < 10; ++n) {
        cases.push_back({48 + n, 100 + n});
        cases.push_back({96 + n, 100 + n});
    }
    // 24 codes pressed with and without Shift make 48 presses, so each gets a cell of its own in
    // row 0 and an earlier press cannot pass for a later one.
    int column = 0;
    for (const Paint& p : cases) {
        for (Modifiers modifiers : {Modifiers{}, Shift}) {
            state.canvases.cursorColumn = static_cast<std::int16_t>(column % 48);
            state.canvases.cursorRow = static_cast<std::int16_t>(column / 48);
            key(p.code, modifiers);
            EXPECT_EQ(buffer().at(column % 48, column / 48), p.index)
                << p.code << " " << modifiers.shift;
            ++column;
        }
    }
    EXPECT_TRUE(sideAgrees(state, active()));
    // Keys save no undo and leave the stroke state alone.
    EXPECT_EQ(state.canvases.strokeState, StrokeState::Idle);
}

TEST_F(StrokeTest, ShiftPTogglesTheMarkerAndPAloneDoesNothing) {
    key(80);
    EXPECT_FALSE(state.canvases.pencilMarkerShown);
    key(80, Shift);
    EXPECT_TRUE(state.canvases.pencilMarkerShown);
    // Ctrl works like Shift here: either one together with 80 toggles the marker.
    key(80, Ctrl);
    EXPECT_FALSE(state.canvases.pencilMarkerShown);
}

TEST_F(StrokeTest, UndoTakesBackKeysDrawnAfterAMouseStroke) {
    const Snapshot before = snapshot();
    // The press fills the slot with the whole side and keys save nothing, so the one undo also
    // removes the pixel the key painted.
    press(5, 5);
    state.canvases.cursorColumn = 30;
    key(32);
    state.undoLast();
    EXPECT_EQ(snapshot(), before);
}

} // namespace

namespace {

// The fill as the pixels show it: the preview flooded by colour, then every pixel whose colour
// differs from its entry's taking the lowest entry of that colour. The handler must end where
// this picture arithmetic ends, in indices and in what is shown.
struct FillCase {
    const char* name;
    int seedColumn, seedRow;
    MouseButton button;
    std::vector<std::pair<int, int>> sameColour; // entry b is made a copy of entry a
};

TEST_F(StrokeTest, FillEndsWhereTheColourFloodEnds) {
    // The second case gives 7, 100 and 200 one colour, so the pattern painted below is a single
    // region and the fill covers the whole side.
    const FillCase cases[] = {
        {"region of two entries, fill colour held twice", 3, 3, Left, {{100, 200}, {40, 150}}},
        {"background button, three entries of one colour", 30, 40, Right, {{100, 200}, {100, 7}}},
        {"middle button: black, which the palette lacks", 0, 0, Middle, {{100, 200}}},
        {"a diagonal does not join", 24, 24, Left, {}},
    };
    for (const FillCase& f : cases) {
        SCOPED_TRACE(f.name);
        sheetcore::Palette& palette = state.model().palette;
        // Restored for each case, since the copies made for the case before would otherwise carry
        // over.
        palette = distinctPalette();
        for (auto [from, to] : f.sameColour)
            palette[static_cast<std::size_t>(to)] = palette[static_cast<std::size_t>(from)];
        // Blocks of 8 x 8: those with (c / 8 + r / 8) % 3 == 0 are solid 7, the others alternate
        // 100 and 200. Seed (24, 24) lies in block (3, 3), where 6 % 3 = 0, and that block touches
        // the solid block (4, 2) at a corner alone; the fill must not cross there.
        for (int r = 0; r < 48; ++r)
            for (int c = 0; c < 48; ++c)
                state.paintPixel(Side::Edit, c, r,
                                 (c / 8 + r / 8) % 3 == 0 ? 7
                                 : (c + r) % 2 == 0       ? 100
                                                          : 200);
        state.bar.foreIndex = 150;
        state.bar.backIndex = 40;

        sheetcore::Surface picture = state.side(Side::Edit).preview;
        sheetcore::CellBuffer want = buffer(Side::Edit);
        const sheetcore::PackedColour fill = f.button == Left    ? colourOf(150)
                                             : f.button == Right ? colourOf(40)
                                                                 : BlackColour;
        picture.FillColor = fill;
        // FLOODFILLSURFACE spreads as long as it meets the colour passed, here that of the seed
        // cell.
        sheetcore::ExtFloodFill(picture, f.seedColumn, f.seedRow,
                                colourOf(want.at(f.seedColumn, f.seedRow)),
                                sheetcore::FLOODFILLSURFACE);
        for (int r = 0; r < 48; ++r)
            for (int c = 0; c < 48; ++c) {
                const sheetcore::Rgb p = sheetcore::unpackColour(picture.Point(c, r));
                // A pixel that still shows its entry's colour keeps its index, even when a lower
                // entry has the same colour; a repainted one takes the entry nearest to its new
                // colour.
                if (picture.Point(c, r) != colourOf(want.at(c, r)))
                    want.at(c, r) = static_cast<std::uint8_t>(
                        sheetcore::nearestPaletteIndex(palette, p.red, p.green, p.blue));
            }

        state.selectTool(1);
        press(f.seedColumn, f.seedRow, f.button);
        EXPECT_EQ(buffer(Side::Edit), want);
        EXPECT_EQ(state.side(Side::Edit).preview.pixels(), picture.pixels());
        const sheetcore::Surface& canvas = state.side(Side::Edit).canvas;
        // 6 * c + 3 is the centre of a block, clear of the grid lines at multiples of 6.
        for (int r = 0; r < 48; ++r)
            for (int c = 0; c < 48; ++c)
                ASSERT_EQ(canvas.Point(6 * c + 3, 6 * r + 3), picture.Point(c, r)) << c << "," << r;
        state.selectTool(0);
    }
}

// A figure drawn before another sheet is read keeps its colours on the canvas, and registering
// it puts those colours into the view, as the pixels were painted with them.
TEST_F(StrokeTest, AFigureKeepsTheColoursOfThePaletteItWasDrawnWith) {
    for (int c = 0; c < 48; ++c)
        state.paintPixel(Side::Edit, c, 5, static_cast<std::uint8_t>(c));
    const Snapshot drawn = snapshot(Side::Edit);
    sheetcore::Palette other = distinctPalette();
    // The braces build the new value from the old entry before it is assigned, so the channels
    // rotate without one being overwritten too early.
    for (auto& entry : other)
        entry = {entry.blue, entry.red, entry.green};
    sheetcore::writeSheetFile(folder / "other.bmp", patternSheet(5), other);
    state.openGivenFile(host, (folder / "other.bmp").string());
    ASSERT_EQ(state.model().palette, other);
    EXPECT_EQ(snapshot(Side::Edit), drawn);

    state.sheetViewMouseDown(Left, {}, 100, 60); // cell (2, 1)
    state.registerCell();
    // The outline inverts the border of the selected cell, which includes both ends of row 5,
    // columns 0 and 47, so it has to be off while the colours are compared.
    state.document.hideSelectionOutline();
    // Cell (2, 1) starts at (2 * 48, 1 * 48) = (96, 48) in the view, and the preview's pixels run
    // row by row, 48 to a row.
    for (int c = 0; c < 48; ++c)
        EXPECT_EQ(state.document.sheetView.Point(96 + c, 48 + 5), drawn.preview[5 * 48 + c]);
    state.document.showSelectionOutline();
    state.switchCanvas();
    // Loading on the other side brings back the colours the figure was registered with, not those
    // of the palette now open, together with the same indices.
    state.loadCell(host);
    EXPECT_EQ(state.side(Side::Sub).preview.pixels(), drawn.preview);
    EXPECT_EQ(buffer(Side::Sub), drawn.buffer);
}

} // namespace
