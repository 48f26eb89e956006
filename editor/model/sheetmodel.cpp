/*
 * Copies one cell's indices between the sheet and the three buffers, the kind naming source and
 * destination; the sheet side is whichever cell model.selectedCell names at the call.
 */
#include "sheetmodel.h"

namespace zelkin {

void transferCell(SheetModel& model, std::int16_t kind) {
    switch (kind) {
    case SheetToEdit:
        sheetcore::copyCellToBuffer(model.sheet, model.selectedCell, model.editBuffer);
        break;
    case SheetToSub:
        sheetcore::copyCellToBuffer(model.sheet, model.selectedCell, model.subBuffer);
        break;
    case EditToSheet:
        sheetcore::copyBufferToCell(model.editBuffer, model.selectedCell, model.sheet);
        break;
    case SubToSheet:
        sheetcore::copyBufferToCell(model.subBuffer, model.selectedCell, model.sheet);
        break;
    // Both canvases share this one slot, so saving one replaces what was saved of the other.
    case EditToUndo:
        model.undoBuffer = model.editBuffer;
        break;
    case SubToUndo:
        model.undoBuffer = model.subBuffer;
        break;
    case UndoToEdit:
        model.editBuffer = model.undoBuffer;
        break;
    case UndoToSub:
        model.subBuffer = model.undoBuffer;
        break;
    default:
        break;
    }
}

} // namespace zelkin
