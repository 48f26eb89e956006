#include "tools.h"

#include <gtest/gtest.h>

using namespace zelkin;

namespace {

// The parts a tool step may touch, on their own: no editor, sheet, file or window about.
struct Workbench {
    ShownPalettes palettes;
    sheetcore::Palette live{};
    sheetcore::CellBuffer figure{};
    HeldTagGrid tags{palettes, LiveTag};
    ToolState tools;
    bool drawnOn = false;
    PaletteBarState bar;
    ClipPaste clip{palettes};
    sheetcore::CellBuffer undoBuffer{};
    UndoSlot undo{palettes, undoBuffer};

    Workbench() {
        for (int i = 0; i < 256; ++i)
            live[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 0, 0};
        figure.fill(7);
        bar.foreIndex = 40;
        bar.backIndex = 50;
    }
    ToolContext context() {
        return {.figure = figure,
                .tags = tags,
                .live = live,
                .kept = palettes,
                .tools = tools,
                .drawnOn = drawnOn,
                .bar = bar,
                .clip = clip,
                .undo = undo};
    }
};

struct StepCase {
    const char* name;
    CanvasTool tool;
    std::vector<std::pair<int, int>> painted; // with foreIndex
    ChangedCells changed;
    bool drawn;
};

// A press at (2, 3) and, for a band, a release at (4, 3), each step run on a context alone:
// what it paints, the cells it reports for drawing, the drawn-on flag and the undo slot.
TEST(ToolSteps, EachRowChangesItsContextOnly) {
    const StepCase cases[] = {
        {"pencil", CanvasTool::PencilTool, {{2, 3}}, {2, 3, 2, 3, false}, true},
        {"fill", CanvasTool::FillTool, {{0, 0}, {47, 47}}, {48, 48, -1, -1, true}, true},
        {"line", CanvasTool::LineTool, {{2, 3}, {3, 3}, {4, 3}}, {2, 3, 4, 3, false}, true},
        {"box", CanvasTool::FilledBoxTool, {{2, 3}, {3, 3}, {4, 3}}, {2, 3, 4, 3, false}, true},
        {"dropper", CanvasTool::DropperTool, {}, {48, 48, -1, -1, false}, false},
        {"clip", CanvasTool::ClipSelectTool, {}, {48, 48, -1, -1, false}, false},
    };
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(ToolCount));
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Workbench bench;
        bench.tools.currentTool = c.tool;
        const ToolRow& row = toolRow(c.tool);
        ToolContext ctx = bench.context();
        row.press(ctx, {MouseButton::Left, {2, 3}});
        if (row.release != nullptr) {
            EXPECT_EQ(bench.tools.heldTool, c.tool);
            EXPECT_EQ(bench.tools.strokeState, row.dragState);
            row.move(ctx, {MouseButton::None, {4, 3}});
            row.release(ctx, {MouseButton::Left, {4, 3}});
            EXPECT_EQ(bench.tools.strokeState, StrokeState::Idle);
        }
        for (auto [x, y] : c.painted)
            EXPECT_EQ(bench.figure.at(x, y), 40) << x << "," << y;
        EXPECT_EQ(bench.figure.at(2, 4), c.tool == CanvasTool::FillTool ? 40 : 7);
        EXPECT_EQ(ctx.changed.left, c.changed.left);
        EXPECT_EQ(ctx.changed.top, c.changed.top);
        EXPECT_EQ(ctx.changed.right, c.changed.right);
        EXPECT_EQ(ctx.changed.bottom, c.changed.bottom);
        EXPECT_EQ(ctx.changed.wholeSide, c.changed.wholeSide);
        EXPECT_EQ(bench.drawnOn, c.drawn);
        // A stroke that painted can be taken back, from the figure as it was before it.
        EXPECT_EQ(bench.undo.ready, c.drawn);
        if (c.drawn) {
            EXPECT_EQ(bench.undoBuffer.at(2, 3), 7);
        }
        EXPECT_EQ(bench.bar.foreIndex, c.tool == CanvasTool::DropperTool ? 7 : 40);
        EXPECT_EQ(bench.clip.state,
                  c.tool == CanvasTool::ClipSelectTool ? ClipState::ClipHeld : ClipState::NoClip);
        if (c.tool == CanvasTool::ClipSelectTool) {
            EXPECT_EQ(bench.clip.width, 3);
            EXPECT_EQ(bench.clip.height, 1);
            EXPECT_EQ(bench.clip.indices.at(0, 0), 7);
        }
    }
}

} // namespace
