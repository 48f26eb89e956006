// The editor's tooltip texts.

#include "tips.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace tips = zelkin::tips;

TEST(Tips, PaletteSlotSaysSlotIndexAndColour) {
    EXPECT_EQ(tips::paletteSlot(3, 200, {10, 20, 30}),
              "パレット 3：色番号 200（赤 10・緑 20・青 30）\n"
              "左クリックで描画色、右クリックで背景色、Shift＋クリックで色を選び直します");
}

// The colour decides, not the index: one step less blue, 127 for 128, and the addition is gone.
TEST(Tips, TheTransparentColourIsNamed) {
    EXPECT_EQ(tips::colourText(31, {255, 0, 128}), "色番号 31（赤 255・緑 0・青 128、透明色）");
    EXPECT_EQ(tips::colourText(0, {255, 0, 127}), "色番号 0（赤 255・緑 0・青 127）");
}

TEST(Tips, PickerCellSaysIndexAndColour) {
    EXPECT_EQ(tips::pickerCell(255, {255, 255, 255}),
              "色番号 255（赤 255・緑 255・青 255）\nクリックで、この色をパレットに入れます");
}

// x and y are pixels of the sheet picture, column and row the cell expected there.
struct CellCase {
    int x, y, column, row;
};

class SheetCell : public testing::TestWithParam<CellCase> {};

// The cell under the pointer is the one a click there selects.
TEST_P(SheetCell, IsTheCellAClickSelects) {
    // Both the cell lookup and the text are checked against the same numbers, so the tip cannot
    // name one cell while sheetCellAt gives another.
    const CellCase c = GetParam();
    EXPECT_EQ(zelkin::sheetCellAt(c.x, c.y), (sheetcore::Cell{static_cast<std::int16_t>(c.column),
                                                              static_cast<std::int16_t>(c.row)}));
    EXPECT_EQ(tips::sheetView(c.x, c.y), "セル " + std::to_string(c.column) + ", " +
                                             std::to_string(c.row) +
                                             "\nクリックで、このセルを選択します");
}

// Positions off the cells take the nearest one: 624 / 48 = 13 becomes column 12, (700, 200)
// becomes (12, 1) and -1 becomes 0.
INSTANTIATE_TEST_SUITE_P(Cases, SheetCell,
                         testing::Values(CellCase{0, 0, 0, 0}, CellCase{47, 47, 0, 0},
                                         CellCase{48, 47, 1, 0}, CellCase{47, 48, 0, 1},
                                         CellCase{623, 95, 12, 1}, CellCase{624, 0, 12, 0},
                                         CellCase{639, 95, 12, 1}, CellCase{-1, -1, 0, 0},
                                         CellCase{700, 200, 12, 1}));

TEST(Tips, EveryFixedTipIsSaid) {
    EXPECT_FALSE(std::string(tips::LoadCell).empty());
    EXPECT_FALSE(std::string(tips::RegisterCell).empty());
    // rfind with start 0 can match only at the beginning, so this asks for a prefix and leaves the
    // rest of the text free.
    EXPECT_EQ(std::string(tips::SwitchCanvas).rfind("切替", 0), 0u);
}

} // namespace
