/*
 * Keeps the sheet view, its selection outline and the view's palette tags in step with the model.
 * The outline is an xor box, so one drawing routine both shows and removes it, and a flag records
 * which state the view is in. A palette change goes through the shared tag holders first, so
 * pixels already shown keep their colours.
 */
#include "document.h"

#include "sheetcore/sheetfile.h"

namespace zelkin {

Document::Document(ShownPalettes& palettes) {
    // A cell of the view shows the live palette until a canvas is registered into it.
    for (int k = 0; k < sheetcore::CellColumns * sheetcore::CellRows; ++k)
        viewShownWith.emplace_back(palettes, LiveTag);
}

void Document::drawSheetView() {
    sheetView.setPicture(sheetcore::sheetPicture(model.sheet, model.palette));
    for (TagGrid& tags : viewShownWith)
        tags.fill(LiveTag);
    // The new picture has painted over the outline, so only the flag is reset; drawing the box
    // here would put one on.
    outlineShown_ = false;
}

void Document::drawSelectionOutline() {
    const sheetcore::Cell cell = model.selectedCell;
    const int x = cell.column * sheetcore::CellSize;
    const int y = cell.row * sheetcore::CellSize;
    sheetView.Line(x, y, x + sheetcore::CellSize - 1, y + sheetcore::CellSize - 1,
                   sheetcore::WhiteColour, sheetcore::LineShape::Box);
    outlineShown_ = !outlineShown_;
}

void Document::showSelectionOutline() {
    if (!outlineShown_)
        drawSelectionOutline();
}

void Document::hideSelectionOutline() {
    if (outlineShown_)
        drawSelectionOutline();
}

void Document::selectCell(sheetcore::Cell cell) {
    // The box is drawn at the model's selected cell, so the old one must go before the selection
    // changes, or it would stay on the view.
    hideSelectionOutline();
    model.selectedCell = cell;
    showSelectionOutline();
}

HeldTagGrid* Document::selectedViewTags() {
    const sheetcore::Cell cell = model.selectedCell;
    if (cell.column < 0 || cell.column >= sheetcore::CellColumns || cell.row < 0 ||
        cell.row >= sheetcore::CellRows)
        return nullptr;
    return &viewShownWith[static_cast<std::size_t>(cell.row * sheetcore::CellColumns +
                                                   cell.column)];
}

void Document::takePalette(const sheetcore::Palette& palette, ShownPalettes& shownPalettes) {
    if (palette == model.palette)
        return;
    // Whatever shows the live palette now keeps showing it as it is, wherever it is held.
    shownPalettes.keepLive(model.palette);
    model.palette = palette;
}

} // namespace zelkin
