#pragma once

// The undo slot: a side's figure as it was before the last stroke, and whether that stroke can
// still be taken back. The slot does not record which side it was taken from.

#include "sheetcore/sheet.h"
#include "shownpalettes.h"

namespace zelkin {

struct Canvases;

struct UndoSlot {
    // The indices live in the document's UndoBuffer, beside the canvas buffers.
    UndoSlot(ShownPalettes& palettes, sheetcore::CellBuffer& undoBuffer)
        : indices(&undoBuffer), shownWith(palettes) {}

    sheetcore::CellBuffer* indices;
    HeldTagGrid shownWith;
    bool ready = false;

    // The figure as it is now, whichever side it is.
    void take(const sheetcore::CellBuffer& figure, const TagGrid& tags);
    // The figure back onto a side; the slot keeps it.
    void giveBack(sheetcore::CellBuffer& figure, TagGrid& tags) const;
};

// A stroke can be taken back once it is done, and while a band is held.
bool canUndo(const UndoSlot& undo, const Canvases& canvases);

} // namespace zelkin
