#include "undoslot.h"

namespace zelkin {

void UndoSlot::take(const sheetcore::CellBuffer& figure, const TagGrid& tags) {
    *indices = figure;
    shownWith = tags;
}

void UndoSlot::giveBack(sheetcore::CellBuffer& figure, TagGrid& tags) const {
    figure = *indices;
    tags = shownWith;
}

} // namespace zelkin
