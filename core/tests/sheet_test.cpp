#include "sheetcore/sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace sheetcore {
namespace {

Palette filledPalette(Rgb colour) {
    Palette palette;
    palette.fill(colour);
    return palette;
}

struct NearestCase {
    const char* name;
    std::vector<std::pair<int, Rgb>> entries; // set on a palette of white
    Rgb query;
    int expected;
};

class NearestTest : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestTest, FindsTheExpectedEntry) {
    const NearestCase& c = GetParam();
    Palette palette = filledPalette({255, 255, 255});
    for (const auto& [index, colour] : c.entries) {
        palette[static_cast<std::size_t>(index)] = colour;
    }
    EXPECT_EQ(nearestPaletteIndex(palette, c.query.red, c.query.green, c.query.blue), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NearestTest,
    testing::Values(
        NearestCase{"EquallyFarFrom3And7Gives3", {{3, {10, 0, 0}}, {7, {0, 10, 0}}}, {5, 5, 0}, 3},
        NearestCase{
            "LowerIndexWinsWhateverItsColour", {{3, {0, 10, 0}}, {7, {10, 0, 0}}}, {5, 5, 0}, 3},
        NearestCase{"FirstOfTwoExactMatches", {{5, {1, 2, 3}}, {9, {1, 2, 3}}}, {1, 2, 3}, 5},
        NearestCase{
            "ExactMatchBeatsNearerLowerEntry", {{2, {1, 2, 4}}, {200, {1, 2, 3}}}, {1, 2, 3}, 200},
        NearestCase{"CloserLaterEntryReplacesEarlierOne",
                    {{4, {0, 0, 50}}, {250, {0, 0, 20}}},
                    {0, 0, 0},
                    250},
        // Differences taken on bytes would wrap 0 - 200 to 56 and pick entry 1.
        NearestCase{"DifferencesDoNotWrap", {{1, {200, 0, 0}}, {2, {0, 0, 60}}}, {0, 0, 0}, 2},
        NearestCase{
            "ChannelsCountSeparately", {{1, {100, 100, 100}}, {2, {130, 0, 0}}}, {100, 0, 0}, 2},
        // Every entry at the greatest distance, 765, is still taken against the start bound.
        NearestCase{"AllEntriesAsFarAsPossibleGivesEntry0", {}, {0, 0, 0}, 0},
        NearestCase{"WhiteMatchesEntry0OfAWhitePalette", {}, {255, 255, 255}, 0}),
    [](const testing::TestParamInfo<NearestCase>& info) { return info.param.name; });

TEST(NearestPaletteIndex, AgreesWithTheLowestIndexAtTheSmallestDistance) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    auto randomColour = [&] {
        return Rgb{static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
                   static_cast<std::uint8_t>(byte(random))};
    };
    for (int round = 0; round < 20; ++round) {
        Palette palette;
        for (Rgb& entry : palette) {
            // Few distinct values make ties and exact matches common.
            entry = Rgb{static_cast<std::uint8_t>(byte(random) / 64 * 64),
                        static_cast<std::uint8_t>(byte(random) / 64 * 64),
                        static_cast<std::uint8_t>(byte(random) / 64 * 64)};
        }
        const PaletteMatcher matcher(palette);
        for (int query = 0; query < 200; ++query) {
            const Rgb colour =
                query % 2 == 0 ? randomColour() : palette[static_cast<std::size_t>(byte(random))];
            const int result = nearestPaletteIndex(palette, colour.red, colour.green, colour.blue);
            ASSERT_GE(result, 0);
            ASSERT_LE(result, 255);
            ASSERT_EQ(matcher.nearest(colour.red, colour.green, colour.blue), result);
            auto distance = [&](int i) {
                const Rgb& e = palette[static_cast<std::size_t>(i)];
                return std::abs(e.red - colour.red) + std::abs(e.green - colour.green) +
                       std::abs(e.blue - colour.blue);
            };
            for (int i = 0; i < 256; ++i) {
                if (i < result) {
                    ASSERT_GT(distance(i), distance(result)) << "entry " << i;
                } else {
                    ASSERT_GE(distance(i), distance(result)) << "entry " << i;
                }
            }
        }
    }
}

TEST(PaletteColour, GivesTheEntryAsItIs) {
    Palette palette = filledPalette({0, 0, 0});
    palette[255] = {1, 2, 3};
    EXPECT_EQ(paletteColour(palette, 255), (Rgb{1, 2, 3}));
}

// A sheet whose every pixel tells where it came from.
std::uint8_t sheetMark(int x, int y) {
    return static_cast<std::uint8_t>((x * 7 + y * 13) % 199);
}

SheetModel markedModel(Cell selected) {
    SheetModel model;
    for (int y = 0; y < SheetHeight; ++y) {
        for (int x = 0; x < SheetWidth; ++x) {
            model.sheet.at(x, y) = sheetMark(x, y);
        }
    }
    model.selectedCell = selected;
    model.editBuffer.fill(201);
    model.subBuffer.fill(202);
    model.undoBuffer.fill(203);
    return model;
}

TEST(TransferCell, EditToSheetAtTheLastCellWritesOnlyItsSquare) {
    SheetModel model = markedModel({12, 1});
    transferCell(model, EditToSheet);
    for (int y = 0; y < SheetHeight; ++y) {
        for (int x = 0; x < SheetWidth; ++x) {
            const bool inCell = x >= 576 && x <= 623 && y >= 48 && y <= 95;
            ASSERT_EQ(model.sheet.at(x, y), inCell ? 201 : sheetMark(x, y)) << x << "," << y;
        }
    }
}

TEST(TransferCell, NoTransferReachesTheColumnsOutsideTheCells) {
    for (std::int16_t kind : {EditToSheet, SubToSheet}) {
        for (std::int16_t row = 0; row < CellRows; ++row) {
            for (std::int16_t column = 0; column < CellColumns; ++column) {
                SheetModel model = markedModel({column, row});
                transferCell(model, kind);
                for (int y = 0; y < SheetHeight; ++y) {
                    for (int x = 624; x < SheetWidth; ++x) {
                        ASSERT_EQ(model.sheet.at(x, y), sheetMark(x, y));
                    }
                }
            }
        }
    }
}

TEST(TransferCell, SheetToBufferTakesTheSelectedCell) {
    for (std::int16_t kind : {SheetToEdit, SheetToSub}) {
        SheetModel model = markedModel({5, 1});
        const SheetModel before = model;
        transferCell(model, kind);
        CellBuffer& changed = kind == SheetToEdit ? model.editBuffer : model.subBuffer;
        for (int y = 0; y < CellSize; ++y) {
            for (int x = 0; x < CellSize; ++x) {
                ASSERT_EQ(changed.at(x, y), sheetMark(240 + x, 48 + y));
            }
        }
        changed = kind == SheetToEdit ? before.editBuffer : before.subBuffer;
        EXPECT_EQ(model.sheet, before.sheet);
        EXPECT_EQ(model.editBuffer, before.editBuffer);
        EXPECT_EQ(model.subBuffer, before.subBuffer);
        EXPECT_EQ(model.undoBuffer, before.undoBuffer);
    }
}

TEST(TransferCell, CellGoesToTheSheetAndComesBackUnchanged) {
    SheetModel model = markedModel({7, 0});
    for (int y = 0; y < CellSize; ++y) {
        for (int x = 0; x < CellSize; ++x) {
            model.subBuffer.at(x, y) = static_cast<std::uint8_t>(x * 5 + y);
        }
    }
    const CellBuffer drawn = model.subBuffer;
    transferCell(model, SubToSheet);
    transferCell(model, SheetToEdit);
    EXPECT_EQ(model.editBuffer, drawn);
    EXPECT_EQ(model.sheet.at(7 * 48 + 47, 47), drawn.at(47, 47));
    EXPECT_EQ(model.sheet.at(7 * 48 + 48, 0), sheetMark(7 * 48 + 48, 0));
}

struct BufferTransfer {
    std::int16_t kind;
    CellBuffer SheetModel::*from;
    CellBuffer SheetModel::*to;
};

class BufferTransferTest : public testing::TestWithParam<BufferTransfer> {};

TEST_P(BufferTransferTest, CopiesOneBufferIntoAnotherOnly) {
    const BufferTransfer& t = GetParam();
    SheetModel model = markedModel({3, 0});
    (model.*t.from).at(47, 0) = 9;
    (model.*t.from).at(0, 47) = 8;
    SheetModel expected = model;
    expected.*t.to = model.*t.from;
    transferCell(model, t.kind);
    EXPECT_EQ(model.sheet, expected.sheet);
    EXPECT_EQ(model.editBuffer, expected.editBuffer);
    EXPECT_EQ(model.subBuffer, expected.subBuffer);
    EXPECT_EQ(model.undoBuffer, expected.undoBuffer);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BufferTransferTest,
    testing::Values(BufferTransfer{EditToUndo, &SheetModel::editBuffer, &SheetModel::undoBuffer},
                    BufferTransfer{SubToUndo, &SheetModel::subBuffer, &SheetModel::undoBuffer},
                    BufferTransfer{UndoToEdit, &SheetModel::undoBuffer, &SheetModel::editBuffer},
                    BufferTransfer{UndoToSub, &SheetModel::undoBuffer, &SheetModel::subBuffer}));

TEST(TransferCell, OtherKindsChangeNothing) {
    for (std::int16_t kind : {0, 9, -1, -3, 100, 32767}) {
        SheetModel model = markedModel({2, 1});
        const SheetModel before = model;
        transferCell(model, kind);
        EXPECT_EQ(model.sheet, before.sheet) << kind;
        EXPECT_EQ(model.editBuffer, before.editBuffer) << kind;
        EXPECT_EQ(model.subBuffer, before.subBuffer) << kind;
        EXPECT_EQ(model.undoBuffer, before.undoBuffer) << kind;
    }
}

TEST(TransferCell, SelectionOutsideTheGridMovesNothing) {
    for (const Cell cell : {Cell{13, 0}, Cell{0, 2}, Cell{-1, 0}, Cell{0, -1}}) {
        for (std::int16_t kind : {SheetToEdit, SheetToSub, EditToSheet, SubToSheet}) {
            SheetModel model = markedModel(cell);
            const SheetModel before = model;
            transferCell(model, kind);
            EXPECT_EQ(model.sheet, before.sheet) << cell.column << "," << cell.row;
            EXPECT_EQ(model.editBuffer, before.editBuffer) << cell.column << "," << cell.row;
            EXPECT_EQ(model.subBuffer, before.subBuffer) << cell.column << "," << cell.row;
        }
    }
}

TEST(TransferCell, UntouchedBufferRegistersIndex31) {
    SheetModel model = markedModel({0, 0});
    model.editBuffer.fill(31);
    transferCell(model, EditToSheet);
    EXPECT_EQ(model.sheet.at(0, 0), 31);
    EXPECT_EQ(model.sheet.at(47, 47), 31);
    EXPECT_EQ(model.sheet.at(48, 0), sheetMark(48, 0));
    EXPECT_EQ(model.sheet.at(0, 48), sheetMark(0, 48));
}

} // namespace
} // namespace sheetcore
