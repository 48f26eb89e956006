#include "clippaste.h"

#include "palettebar.h"

namespace zelkin {

ClipPaste::ClipPaste(ShownPalettes& palettes)
    : shownWith(palettes), preparedShownWith(palettes), mirrorShownWith(palettes, LiveTag),
      clipSwatches(PaletteBarState::makeSwatches()), penShownWith(palettes, LiveTag) {}

bool ClipPaste::covers(int i, int j, std::uint8_t& index, PaletteTag& tag) const {
    if (i < 0 || j < 0 || i >= width || j >= height)
        return false;
    if (mode.seeThrough && (mode.mirrored ? jobs.seeThrough3 : jobs.seeThrough1)[gridIndex(i, j)])
        return false;
    index = pasteEntry(mode, indices, jobs, i, j, 0);
    // The mirrored clip shows the palette of its preparation; the see-through clip the colours
    // it had then; the plain clip those it has now.
    tag = mode.mirrored     ? mirrorShownWith
          : mode.seeThrough ? preparedShownWith.at(i, j)
                            : shownWith.at(i, j);
    return true;
}

} // namespace zelkin
