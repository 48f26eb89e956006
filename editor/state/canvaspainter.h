#pragma once

// Drawing a side's pictures, its canvas and its preview, from what they show: the figure in the
// palettes its pixels are shown in, the band of a held press, and a placed paste with its
// outline. A painter changes the pictures and the canvas pair's note of what lies on them; the
// figures, the clip and the palettes it only reads.

#include "canvases.h"
#include "clippaste.h"
#include "shownpalettes.h"

#include <cstdint>

namespace zelkin {

class CanvasPainter {
  public:
    CanvasPainter(Canvases& canvases, const ClipPaste& clip, const ShownPalettes& shown,
                  const sheetcore::Palette& live)
        : canvases_(canvases), clip_(clip), shown_(shown), live_(live) {}

    // The colour a tag shows an index in.
    sheetcore::PackedColour shownColour(PaletteTag tag, std::uint8_t index) const {
        return shown_.colour(tag, index, live_);
    }
    // What the floating paste shows at a pixel of its side, as the current mode gives it, or
    // false where it leaves the figure as it is.
    bool pasteCovers(Side s, int c, int r, std::uint8_t& index, PaletteTag& tag) const;
    // The colour a side's canvas shows at a pixel: the floating paste's where it lies, else
    // the figure's.
    sheetcore::PackedColour cellColour(Side s, int c, int r) const;

    // The pictures of a side drawn again over the given cells (held to the cell): blocks,
    // preview pixels, and the overlays; the grid lines around them too where an outline may
    // have covered them, or when asked.
    void drawCells(Side s, int left, int top, int right, int bottom, bool grid = false);
    void drawSide(Side s);
    // The cells a tool step changed drawn again.
    void drawChanged(Side s, const ChangedCells& changed);
    // One cell drawn again, straight onto the pictures where nothing lies over it.
    void drawCell(Side s, int c, int r);
    // The band in xor over the active canvas: drawn a second time it comes off.
    void drawBand(Side s);
    // The cells the floating paste covers drawn again, with its outline.
    void drawPaste(Side s);

  private:
    void outlinePaste(Side s);

    Canvases& canvases_;
    const ClipPaste& clip_;
    const ShownPalettes& shown_;
    const sheetcore::Palette& live_;
};

} // namespace zelkin
