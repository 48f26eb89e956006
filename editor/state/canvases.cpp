/*
 * Ties each canvas to its model buffer, hands the active role from one to the other, and draws the
 * grid whose colour shows that role.
 */
#include "canvases.h"

#include "names.h"

namespace zelkin {

using G = CanvasGeometry;

// Entries follow the order of Side's values, which side() uses as indices; the buffers are
// borrowed, so the model must outlive this.
Canvases::Canvases(ShownPalettes& palettes, SheetModel& model)
    : sides{{
          {.buffer = &model.editBuffer,
           .shownWith = HeldTagGrid(palettes),
           .fromSheet = SheetToEdit,
           .toSheet = EditToSheet,
           .canvasName = names::picEdit,
           .previewName = names::picReal,
           .markerName = names::imgPencilE},
          {.buffer = &model.subBuffer,
           .shownWith = HeldTagGrid(palettes),
           .fromSheet = SheetToSub,
           .toSheet = SubToSheet,
           .canvasName = names::picSubs,
           .previewName = names::picAuxs,
           .markerName = names::imgPencilS},
      }} {}

// Redraws nothing; a shown band must come off first, while activeSide() still names its canvas.
void Canvases::activate(Side s) {
    active_ = s;
    side(otherSide(s)).canvas.Enabled = false;
    side(s).canvas.Enabled = true;
}

void Canvases::drawGrid(sheetcore::Surface& canvas, sheetcore::PackedColour colour) {
    // drawBand leaves the surface in dotted xor, which would garble the grid.
    canvas.DrawStyle = sheetcore::DrawStyleSolid;
    canvas.DrawMode = sheetcore::DrawModeCopyPen;
    // One more line than cells, closing the far edges.
    for (int i = 0; i <= G::Cells; ++i) {
        canvas.Line(0, G::gridLine(i), G::Size, G::gridLine(i), colour);
        canvas.Line(G::gridLine(i), 0, G::gridLine(i), G::Size, colour);
    }
}

} // namespace zelkin
