/*
 * Checks the arithmetic that turns a pointer position into a canvas cell, a sheet cell or a picker
 * entry, and the block and box positions that lead the other way. Tables of worked positions cover
 * the boundaries, and a failed check prints its position. One test walks the canvas cells to show
 * that both directions agree.
 */
#include "geometry.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zelkin;

namespace {

struct PixelCase {
    int x, y;
    PixelCell cell;
};

// A cell takes six pixels counted from pixel 1, so each axis gives (x - 1) / 6: 283 gives 282 / 6
// = 47, and 6 gives 5 / 6 = 0.
TEST(PixelAt, ColumnAndRowUnderThePointer) {
    const PixelCase cases[] = {
        {1, 1, {0, 0}},       // first pixel of the first block
        {5, 5, {0, 0}},       // its last pixel
        {6, 6, {0, 0}},       // the grid line after it still rounds into it
        {7, 7, {1, 1}},       // next block
        {283, 288, {47, 47}}, // the last block
        {289, 289, {48, 48}}, // beyond the canvas: no bounds
        {300, 1, {49, 0}},    //
        {0, 0, {0, 0}},       // left of and above the blocks
        {-4, -4, {0, 0}},     // x - 1 = -5 truncates to 0
        {-5, -5, {-1, -1}},   // from here on negative
        {-11, 3, {-2, 0}},    //
    };
    for (const PixelCase& c : cases)
        EXPECT_EQ(CanvasGeometry::cellAt(c.x, c.y), c.cell) << c.x << "," << c.y;
}

struct GridCase {
    int x, y;
    bool onGrid;
};

// One coordinate is enough: (6, 3) is on a line through x alone. Negative positions count as edge
// too, so -3 is true though it is no multiple of 6.
TEST(OnGridOrEdge, GridLinesAndTheLeftAndTopEdgeOnly) {
    const GridCase cases[] = {
        {1, 1, false}, {5, 5, false},  {6, 3, true},    {3, 6, true},
        {12, 3, true}, {288, 3, true}, {0, 3, true},    {3, 0, true},
        {-3, 3, true}, {7, 7, false},  {11, 11, false}, {287, 287, false},
    };
    for (const GridCase& c : cases)
        EXPECT_EQ(CanvasGeometry::onGridOrEdge(c.x, c.y), c.onGrid) << c.x << "," << c.y;
}

TEST(BlockOf, FiveByFiveInsideTheGrid) {
    EXPECT_EQ(CanvasGeometry::blockLeft(0), 1);
    EXPECT_EQ(CanvasGeometry::blockRight(0), 5);
    EXPECT_EQ(CanvasGeometry::blockLeft(47), 283);
    EXPECT_EQ(CanvasGeometry::blockRight(47), 287);
}

// The second answer: every pixel of a block, and its centre, lead back to the block's cell.
TEST(CanvasGeometry, EveryBlockPixelAndCentreGiveItsCellBack) {
    for (int c = 0; c < CanvasGeometry::Cells; ++c) {
        for (int x = CanvasGeometry::blockLeft(c); x <= CanvasGeometry::blockRight(c); ++x) {
            EXPECT_EQ(CanvasGeometry::cellAt(x, x), (PixelCell{c, c})) << x;
            EXPECT_FALSE(CanvasGeometry::onGridOrEdge(x, x)) << x;
        }
        // y = 3 lies inside a block, so only the grid line in x can make this true.
        EXPECT_TRUE(CanvasGeometry::onGridOrEdge(CanvasGeometry::gridLine(c + 1), 3)) << c;
        EXPECT_EQ(CanvasGeometry::cellOfPixel(CanvasGeometry::blockCentre(c)), c);
    }
    EXPECT_EQ(CanvasGeometry::gridLine(CanvasGeometry::Cells), CanvasGeometry::Size - 1);
}

struct SheetCellCase {
    int x, y;
    sheetcore::Cell cell;
};

// Cells are 48 pixels wide and high. 630 / 48 = 13 is one past the last column and is pulled back
// to 12.
TEST(SheetCellAt, ClampedToTheThirteenByTwoCells) {
    const SheetCellCase cases[] = {
        {0, 0, {0, 0}},     {47, 47, {0, 0}},    {48, 47, {1, 0}},   {47, 48, {0, 1}},
        {575, 95, {11, 1}}, {576, 0, {12, 0}},   {630, 10, {12, 0}}, // right of the last cell
        {639, 95, {12, 1}}, {700, 200, {12, 1}}, {-5, -5, {0, 0}},
    };
    for (const SheetCellCase& c : cases)
        EXPECT_EQ(sheetCellAt(c.x, c.y), c.cell) << c.x << "," << c.y;
}

struct PickerCase {
    int x, y;
    // Empty where no entry is picked; 0 cannot stand for that, because it is a real entry.
    std::optional<std::int16_t> entry;
};

// Boxes repeat every 16 pixels, 16 to a row: (33, 17) is column 2, row 1, so the entry is 1 * 16 +
// 2 = 18.
TEST(PickerEntryAt, BoxesPickAndSeparatorsDoNot) {
    const PickerCase cases[] = {
        {1, 1, 0},
        {15, 15, 0},
        {17, 1, 1},
        {255, 255, 255},
        {241, 1, 15},
        {1, 241, 240},
        {33, 17, 18},
        {16, 40, std::nullopt},
        {40, 32, std::nullopt},
        {0, 5, std::nullopt},
        {5, 0, std::nullopt},
        {256, 256, std::nullopt},
        {256, 5, std::nullopt},
        {-1, 5, std::nullopt},
        {300, 5, std::nullopt},
    };
    for (const PickerCase& c : cases)
        EXPECT_EQ(pickerEntryAt(c.x, c.y), c.entry) << c.x << "," << c.y;
}

TEST(PickerBox, EntryZeroTopLeftEntry255BottomRight) {
    EXPECT_EQ(pickerBoxLeft(0), 1);
    EXPECT_EQ(pickerBoxTop(0), 1);
    // Column 15 starts at 15 * 16 + 1 = 241.
    EXPECT_EQ(pickerBoxLeft(15), 241);
    EXPECT_EQ(pickerBoxTop(15), 1);
    EXPECT_EQ(pickerBoxLeft(255), 241);
    EXPECT_EQ(pickerBoxTop(255), 241);
}

} // namespace
