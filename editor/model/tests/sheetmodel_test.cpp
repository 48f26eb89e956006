/*
 * Checks that transferCell copies one 48 by 48 square between the sheet and a buffer, or between
 * two buffers, and leaves the rest of the model alone. Each test starts from a model whose sheet
 * and three buffers hold values that cannot be confused, runs a transfer and compares the outcome
 * with the marks or with a copy taken beforehand. The selected cell decides which square of the
 * sheet takes part, so it is set before the transfer.
 */
#include "sheetmodel.h"

#include <gtest/gtest.h>

namespace zelkin {
namespace {

using sheetcore::Cell;
using sheetcore::CellBuffer;
using sheetcore::CellColumns;
using sheetcore::CellRows;
using sheetcore::CellSize;
using sheetcore::SheetHeight;
using sheetcore::SheetWidth;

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

// Column 12 starts at 12 * 48 = 576 and ends at 623; row 1 covers 48 to 95.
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

// The 13 columns of cells end at 13 * 48 = 624, so pixels from there on belong to no cell and must
// keep their marks whichever cell is selected.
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
        // A reference into the model, so the assignment further down changes the model itself.
        CellBuffer& changed = kind == SheetToEdit ? model.editBuffer : model.subBuffer;
        for (int y = 0; y < CellSize; ++y) {
            for (int x = 0; x < CellSize; ++x) {
                // Cell (5, 1) has its corner at 5 * 48 = 240 and 1 * 48 = 48.
                ASSERT_EQ(changed.at(x, y), sheetMark(240 + x, 48 + y));
            }
        }
        // Puts the old content back into the one buffer that was meant to change. If anything else
        // was touched, the comparisons that follow find it.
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
    // Kept apart from the model, so that the result is compared with what was drawn and not with
    // whatever the transfers left in subBuffer.
    const CellBuffer drawn = model.subBuffer;
    transferCell(model, SubToSheet);
    transferCell(model, SheetToEdit);
    EXPECT_EQ(model.editBuffer, drawn);
    EXPECT_EQ(model.sheet.at(7 * 48 + 47, 47), drawn.at(47, 47));
    // 7 * 48 + 48 = 384 is the first column of the next cell, which the copy must not reach.
    EXPECT_EQ(model.sheet.at(7 * 48 + 48, 0), sheetMark(7 * 48 + 48, 0));
}

// The member pointers name the source and target buffer of a kind, so one test body serves the
// four kinds that bypass the sheet.
struct BufferTransfer {
    std::int16_t kind;
    CellBuffer SheetModel::*from;
    CellBuffer SheetModel::*to;
};

class BufferTransferTest : public testing::TestWithParam<BufferTransfer> {};

TEST_P(BufferTransferTest, CopiesOneBufferIntoAnotherOnly) {
    const BufferTransfer& t = GetParam();
    // The source is filled with one value, which would hide a copy with x and y swapped. Different
    // values in two opposite corners reveal it.
    SheetModel model = markedModel({3, 0});
    (model.*t.from).at(47, 0) = 9;
    (model.*t.from).at(0, 47) = 8;
    // The expected model is made by plain assignment before the transfer runs; the source buffer
    // has to stay as it was too.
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

// A kind that names no transfer is ignored, including negative ones and 32767, the largest value
// the type holds.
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
    // Each selection is one step past a different side of the 13 by 2 grid. The transfer is
    // dropped whole, not clamped to the nearest cell as sheetCellAt does for a pointer position.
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

// Index 31 is copied like any other entry: registering a cell overwrites the sheet with it and
// skips nothing as see-through. The pixels at 48 belong to the neighbouring cells.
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
} // namespace zelkin
