#pragma once

// The handlers of the canvas pair: strokes and keys on a canvas, the tool buttons, the switch
// between the canvases, the undo slot, and the clip from its editor to the placed paste. They
// change the canvases, the clip, the undo slot, the bar's colours (the dropper) and where the
// keys go; the live palette they only read, and the sheet, its file and the document they never
// touch (loading a cell, which does, takes the document).

#include "canvases.h"
#include "canvaspainter.h"
#include "clippaste.h"
#include "palettebar.h"
#include "toolkit/host.h"
#include "toolkit/input.h"
#include "tools.h"
#include "undoslot.h"
#include "windowsstate.h"

#include <cstdint>

namespace zelkin {

struct Document;

class CanvasWork {
  public:
    CanvasWork(Canvases& canvases, ClipPaste& clip, PaletteBarState& bar, UndoSlot& undo,
               ShownPalettes& shown, const sheetcore::Palette& live, WindowsState& windows)
        : canvases_(canvases), clip_(clip), bar_(bar), undo_(undo), shown_(shown), live_(live),
          windows_(windows) {}

    CanvasPainter painter() const { return {canvases_, clip_, shown_, live_}; }
    void focusActiveCanvas() { zelkin::focusActiveCanvas(windows_, canvases_); }

    // --- canvaswork.cpp: tools, the switch, the undo slot ---
    // One pixel of a side's figure, shown in the live palette; its pictures follow.
    void paintPixel(Side s, int c, int r, std::uint8_t index);
    void selectTool(int i);
    void switchCanvas();
    // Copies the active side into the slot; the slot does not record which side that was.
    void saveUndo();
    void undoLast();
    // The selected cell of the sheet onto the active side, shown as the sheet view shows it.
    void loadCell(toolkit::Host& host, Document& document);

    // --- strokes.cpp ---
    void canvasMouseDown(toolkit::Host& host, Side s, MouseButton button, int x, int y);
    // A move or a release: the drag of a placed paste, or the step of the band held now. A move
    // reports no button of its own; the band's colour comes from its press or release.
    void heldStep(Side s, MouseButton button, int x, int y, bool release);

    // --- keyboard.cpp ---
    void canvasKeyDown(Side s, int keyCode, Modifiers modifiers);

    // --- clip.cpp ---
    void openClipEditor();
    void clipSlotClick(int slot);
    void clipViewMouseDown(int x, int y);
    void closeClipEditor();
    void openPasteMode();
    void setPasteMode(PasteModeChoice mode) { clip_.mode = mode; }
    void cancelPasteMode();
    // The paste placed at the top left of the active canvas, see-through where the clip holds
    // the background colour, or the template's own background while `templateBackground`.
    void preparePaste(bool templateBackground);

    // --- paste.cpp ---
    // A floating paste goes into its canvas before the user moves on (switch, load, keys).
    void dropPlacedPaste();

  private:
    // What a tool step may touch: the active side's figure and the parts the tools share.
    ToolContext toolContext(Side s);
    // One step of a tool row on the active side, and the band and the cells it changed drawn.
    void runStep(ToolStep step, Side s, const ToolEvent& e);
    void paintCursorPixel(Side s, std::int16_t index);
    void drawClipPixel(int c, int r);
    void pastePress(Side s, MouseButton button, PixelCell at);
    void pasteDragStep(Side s, PixelCell at, bool release);
    void pasteCommit(Side s);

    Canvases& canvases_;
    ClipPaste& clip_;
    PaletteBarState& bar_;
    UndoSlot& undo_;
    ShownPalettes& shown_;
    const sheetcore::Palette& live_;
    WindowsState& windows_;
};

} // namespace zelkin
