#pragma once

// The clip cut from a canvas, the clip editor that paints on it, and the paste prepared from it
// and placed over the active canvas. Held as indices and tags: only the clip editor shows them
// as a picture.

#include "canvasgeometry.h"
#include "palettebar.h"
#include "pastejobs.h"
#include "sheetcore/sheet.h"
#include "sheetcore/surface.h"
#include "shownpalettes.h"

#include <array>
#include <cstdint>

namespace zelkin {

// The entry the template's own background stands in; a paste sees through it too while the
// sheet still bears the template's name.
inline constexpr std::uint8_t TemplateBackgroundIndex = 63;

enum class ClipState : std::int16_t {
    NoClip = 0,
    ClipHeld = 1,
    PastePlaced = 2,
    PasteDragging = 3
};

struct ClipPaste {
    explicit ClipPaste(ShownPalettes& palettes);

    ClipState state = ClipState::NoClip;
    std::int16_t width = 0;
    std::int16_t height = 0;
    sheetcore::CellBuffer indices{};
    HeldTagGrid shownWith;
    // The clip's palettes when the paste was prepared; the mirrored clip is shown in the
    // palette that was live then.
    HeldTagGrid preparedShownWith;
    HeldTag mirrorShownWith;
    // The top left sheet pixel of a placed paste; it may lie off the cell.
    CanvasPoint pasteOrigin{};
    // The job and mask grids built by the last preparePaste.
    PasteJobs jobs{};
    // The four option buttons of the paste-mode dialog.
    PasteModeChoice mode{};
    // The clip editor: its enlarged view, its own bar and pen.
    sheetcore::Surface clipView{CanvasGeometry::Size, CanvasGeometry::Size, sheetcore::GreyColour};
    Swatches clipSwatches;
    std::array<bool, SlotCount> clipLabelYellow{};
    std::int16_t penSlot = 0;
    std::int16_t penIndex = 0;
    HeldTag penShownWith;

    // A paste floats over the active canvas, still or dragged.
    bool placed() const {
        return state == ClipState::PastePlaced || state == ClipState::PasteDragging;
    }
    // What the placed paste shows at a pixel of the clip, as the current mode gives it, or false
    // where it leaves the figure as it is.
    bool covers(int i, int j, std::uint8_t& index, PaletteTag& tag) const;
};

} // namespace zelkin
