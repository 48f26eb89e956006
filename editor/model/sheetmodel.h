#pragma once

// The editor's document: the sheet, its palette, the selected cell and the index buffers of the
// two canvases and of the undo slot, and the eight numbered transfers between them.

#include "sheetcore/sheet.h"

#include <cstdint>

namespace zelkin {

enum TransferKind : std::int16_t {
    SheetToEdit = 1,
    SheetToSub = 2,
    EditToSheet = 3,
    SubToSheet = 4,
    EditToUndo = 5,
    SubToUndo = 6,
    UndoToEdit = 7,
    UndoToSub = 8,
};

struct SheetModel {
    sheetcore::Sheet sheet;
    sheetcore::Palette palette{};
    sheetcore::Cell selectedCell;
    sheetcore::CellBuffer editBuffer;
    sheetcore::CellBuffer subBuffer;
    sheetcore::CellBuffer undoBuffer;
};

// Copies one 48 x 48 block of indices as the kind names; any other kind copies nothing.
void transferCell(SheetModel& model, std::int16_t kind);

} // namespace zelkin
