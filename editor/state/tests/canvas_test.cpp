/*
 * Checks the two drawing canvases of a started editor: painting pixels, redrawing from a small
 * picture, choosing tools, switching sides and ignoring or refusing presses. A side holds the same
 * 48 by 48 picture three times, as 5 by 5 blocks on a 289 pixel canvas, as a preview and as an
 * index buffer, and the checks compare these. The tests rely on start-up leaving the Edit side
 * active and the Sub side inactive.
 */
#include "editorfixture.h"

using namespace zelkin;
using namespace zelkin::testing;
using sheetcore::BlackColour;
using sheetcore::TransparentColour;
using sheetcore::WhiteColour;

namespace {

using CanvasTest = EditorFixture;

struct PaintCase {
    Side side;
    int c, r;
    std::uint8_t index;
};

TEST_F(CanvasTest, PaintPixelKeepsBlockPreviewAndBufferTogether) {
    // Both sides start TransparentColour over index 31, which do not agree; make them agree
    // first by painting every pixel once.
    for (Side s : BothSides)
        paintWhole(s, 0);
    ASSERT_TRUE(sideAgrees(state, Side::Edit));
    ASSERT_TRUE(sideAgrees(state, Side::Sub));

    // The corners and the extreme indices 0 and 255 catch range errors. The last two cases hit one
    // position on different sides with 200 and 201, so a write to the wrong side shows.
    const PaintCase cases[] = {{Side::Edit, 0, 0, 7},     {Side::Edit, 47, 47, 255},
                               {Side::Sub, 0, 47, 0},     {Side::Sub, 47, 0, 31},
                               {Side::Edit, 20, 13, 200}, {Side::Sub, 20, 13, 201}};
    for (const PaintCase& p : cases) {
        SCOPED_TRACE(::testing::Message() << p.c << "," << p.r << " index " << int(p.index));
        // Taken by value, since a reference would follow the live buffer and the comparison below
        // could not fail.
        const sheetcore::CellBuffer otherBefore = *state.side(otherSide(p.side)).buffer;
        state.paintPixel(p.side, p.c, p.r, p.index);
        EXPECT_EQ(state.side(p.side).buffer->at(p.c, p.r), p.index);
        EXPECT_EQ(state.side(p.side).preview.Point(p.c, p.r), colourOf(p.index));
        EXPECT_TRUE(sideAgrees(state, p.side));
        EXPECT_TRUE(sideAgrees(state, otherSide(p.side)));
        EXPECT_EQ(*state.side(otherSide(p.side)).buffer, otherBefore);
    }
}

TEST_F(CanvasTest, PaintPixelUsesTheCopyPenEvenInABandAndLeavesTheModeAsItWas) {
    sheetcore::Surface& canvas = state.side(Side::Edit).canvas;
    canvas.DrawMode = sheetcore::DrawModeXorPen;
    canvas.DrawStyle = sheetcore::DrawStyleDot;
    state.paintPixel(Side::Edit, 3, 4, 9);
    // Block (3, 4) covers x 19 to 23 and y 25 to 29; two opposite corners are read. With the xor
    // pen still in force the old canvas colour would be mixed in.
    EXPECT_EQ(canvas.Point(6 * 3 + 1, 6 * 4 + 1), colourOf(9));
    EXPECT_EQ(canvas.Point(6 * 3 + 5, 6 * 4 + 5), colourOf(9));
    // The grid around the block is untouched.
    EXPECT_EQ(canvas.Point(6 * 3, 6 * 4 + 2), BlackColour);
    EXPECT_EQ(canvas.Point(6 * 4, 6 * 4 + 2), BlackColour);
    EXPECT_EQ(canvas.DrawMode, sheetcore::DrawModeXorPen);
    EXPECT_EQ(canvas.DrawStyle, sheetcore::DrawStyleDot);
}

TEST_F(CanvasTest, RefreshCanvasStretchesTheSourceUnderABlackGrid) {
    sheetcore::Surface source(48, 48);
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 48; ++c)
            source.PSet(c, r, colourOf((c * 5 + r) % 256));
    // The grid is expected black on the inactive Sub side too, where sideAgrees would ask for
    // white.
    for (Side s : BothSides) {
        state.refreshCanvas(s, source);
        const sheetcore::Surface& canvas = state.side(s).canvas;
        for (int y = 0; y < 289; ++y)
            for (int x = 0; x < 289; ++x) {
                const bool grid = x % 6 == 0 || y % 6 == 0;
                // Pixels 1 to 5 give source column 0, 7 to 11 give 1, and 283 to 287 give 47.
                const sheetcore::PackedColour want =
                    grid ? BlackColour : source.Point((x - 1) / 6, (y - 1) / 6);
                ASSERT_EQ(canvas.Point(x, y), want) << x << "," << y;
            }
    }
}

struct ToolStep {
    int press;
    CanvasTool current;
    CanvasTool previous;
};

TEST_F(CanvasTest, SelectToolKeepsThePreviousToolOnlyOnChange) {
    // The steps run on one editor and each expects the tools left by the row before, so their
    // order matters. The first row needs the pencil as both tools after start-up.
    const ToolStep steps[] = {
        {0, CanvasTool::PencilTool, CanvasTool::PencilTool}, // same tool: nothing changes
        {2, CanvasTool::LineTool, CanvasTool::PencilTool},
        {2, CanvasTool::LineTool, CanvasTool::PencilTool}, // not even previousTool
        {4, CanvasTool::DropperTool, CanvasTool::LineTool},
        {5, CanvasTool::ClipSelectTool, CanvasTool::DropperTool},
        {1, CanvasTool::FillTool, CanvasTool::ClipSelectTool},
        {3, CanvasTool::FilledBoxTool, CanvasTool::FillTool},
        {0, CanvasTool::PencilTool, CanvasTool::FilledBoxTool},
    };
    for (const ToolStep& step : steps) {
        SCOPED_TRACE(step.press);
        // Emptied so that the check below proves this press set the focus, also when the tool was
        // already chosen.
        state.windows.focus.clear();
        state.selectTool(step.press);
        EXPECT_EQ(state.canvases.currentTool, step.current);
        EXPECT_EQ(state.canvases.previousTool, step.previous);
        EXPECT_EQ(state.windows.focus, "picEdit");
    }
}

TEST_F(CanvasTest, OnlyPencilKeepsTheMarkerAndReturningDoesNotShowItAgain) {
    state.canvases.pencilMarkerShown = true;
    state.selectTool(0);
    EXPECT_TRUE(state.canvases.pencilMarkerShown);
    for (int tool = 1; tool < ToolCount; ++tool) {
        // Going back to the pencil makes each pass a change away from it. The marker is then set
        // by hand, as selecting the pencil does not show it.
        state.selectTool(0);
        state.canvases.pencilMarkerShown = true;
        state.selectTool(tool);
        EXPECT_FALSE(state.canvases.pencilMarkerShown) << tool;
        state.selectTool(0);
        EXPECT_FALSE(state.canvases.pencilMarkerShown) << tool;
    }
}

TEST_F(CanvasTest, SwitchingMovesActivityGridsAndFocusButNoFigure) {
    // Different salts give the buffers different contents, so a switch that swapped them would
    // fail.
    paintWhole(Side::Edit, 0);
    paintWhole(Side::Sub, 100);
    const sheetcore::CellBuffer edit = state.model().editBuffer;
    const sheetcore::CellBuffer subs = state.model().subBuffer;
    state.canvases.strokeState = StrokeState::UndoReady;
    state.canvases.currentTool = CanvasTool::FillTool;
    // Left in xor so that the switch has something to reset.
    state.side(Side::Sub).canvas.DrawMode = sheetcore::DrawModeXorPen;

    struct Expect {
        Side active;
        const char* focus;
    };
    for (const Expect& e : {Expect{Side::Sub, "picSubs"}, Expect{Side::Edit, "picEdit"},
                            Expect{Side::Sub, "picSubs"}}) {
        state.switchCanvas();
        EXPECT_EQ(state.activeSide(), e.active);
        EXPECT_TRUE(state.side(e.active).canvas.Enabled);
        EXPECT_FALSE(state.side(otherSide(e.active)).canvas.Enabled);
        EXPECT_EQ(state.windows.focus, e.focus);
        for (Side s : BothSides) {
            EXPECT_TRUE(sideAgrees(state, s)); // grid colour follows the role
            EXPECT_EQ(state.side(s).canvas.DrawMode, sheetcore::DrawModeCopyPen);
            EXPECT_EQ(state.side(s).canvas.DrawStyle, sheetcore::DrawStyleSolid);
        }
        EXPECT_EQ(state.model().editBuffer, edit);
        EXPECT_EQ(state.model().subBuffer, subs);
        EXPECT_EQ(state.canvases.strokeState, StrokeState::UndoReady);
        EXPECT_EQ(state.canvases.currentTool, CanvasTool::FillTool);
    }
}

TEST_F(CanvasTest, APressOnTheInactiveCanvasDoesNothing) {
    const auto before = state.side(Side::Sub).canvas.pixels();
    state.windows.focus.clear();
    state.canvasMouseDown(host, Side::Sub, Left, {}, 10, 10);
    state.canvasMouseDown(host, Side::Sub, Left, {}, 6, 6); // even on a grid line: no beep
    EXPECT_EQ(state.side(Side::Sub).canvas.pixels(), before);
    EXPECT_EQ(host.beeps, 0);
    EXPECT_TRUE(state.windows.focus.empty());
}

TEST_F(CanvasTest, APressOnAGridLineOrEdgeOnlyBeeps) {
    // In order: a vertical line, a horizontal line, the left edge, the top edge and the closing
    // line at 6 * 48 = 288.
    for (auto [x, y] : {std::pair{6, 10}, {10, 12}, {0, 10}, {10, 0}, {288, 3}}) {
        state.windows.focus.clear();
        const int beeps = host.beeps;
        state.canvasMouseDown(host, Side::Edit, Left, {}, x, y);
        EXPECT_EQ(host.beeps, beeps + 1) << x << "," << y;
        EXPECT_TRUE(state.windows.focus.empty()) << "the focus is not touched";
    }
}

} // namespace
