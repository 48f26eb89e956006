/*
 * Copies a side's indices and palette tags into the slot and back again; neither copy touches the
 * slot's ready flag.
 */
#include "undoslot.h"

#include "canvases.h"

namespace zelkin {

void UndoSlot::take(const sheetcore::CellBuffer& figure, const TagGrid& tags) {
    *indices = figure;
    shownWith = tags;
}

void UndoSlot::giveBack(sheetcore::CellBuffer& figure, TagGrid& tags) const {
    figure = *indices;
    tags = shownWith;
}

bool canUndo(const UndoSlot& undo, const Canvases& canvases) {
    return undo.ready || canvases.strokeState != StrokeState::Idle;
}

} // namespace zelkin
