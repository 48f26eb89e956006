#pragma once

// The editor: it owns its parts and routes the events of its windows to them. The windows
// forward their events here and then show what the parts say; no widget code lives here, so
// every handler runs in tests against a scripted host.
//
// The parts, each with its own header:
//   document.h    the sheet, its palette, the sheet view, the file and the caption
//   canvases.h    the two canvas sides, which one is active, and the tools' shared state
//   tools.h       the tools as rows of free functions over a ToolContext
//   palettebar.h  the ten slots, the two colours and the picker
//   clippaste.h   the clip, the clip editor and the placed paste
//   undoslot.h    the undo slot
//   animation.h   the animation preview, on the model's animationpreview.h
// The handlers that span parts live in one file per concern:
//   editorstate.cpp  start-up, focus
//   canvas.cpp       drawing the canvas pictures, tools, switch
//   strokes.cpp      mouse presses, moves and releases on a canvas
//   keyboard.cpp     keys on a canvas
//   controlkeys.cpp  keys on the sheet view, the palette slots and the picker
//   sheetview.cpp    cell selection in the sheet view, loading and registering a cell
//   palette.cpp      palette bar, swatches and the colour picker
//   files.cpp        New, Load, Overwrite-save, Save-as and Exit
//   undo.cpp         the undo slot
//   clip.cpp         the clip editor, the paste-mode dialog and preparing a paste
//   paste.cpp        dragging and committing a placed paste

#include "animation.h"
#include "canvases.h"
#include "canvasgeometry.h"
#include "clippaste.h"
#include "document.h"
#include "names.h"
#include "palettebar.h"
#include "sheetcore/sheet.h"
#include "sheetcore/surface.h"
#include "sheetmodel.h"
#include "shownpalettes.h"
#include "toolkit/host.h"
#include "toolkit/input.h"
#include "toolkit/texts.h"
#include "tools.h"
#include "undoslot.h"
#include "windowsstate.h"

#include <cstdint>
#include <string>

namespace zelkin {

using toolkit::TemplateName;

class EditorState {
  public:
    EditorState();
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;

    // First: every holder of tags below registers with it.
    ShownPalettes shownPalettes;
    Document document;
    Canvases canvases;
    PaletteBarState bar;
    ClipPaste clip;
    UndoSlot undo;
    WindowsState windows;
    Animation animation;

    SheetModel& model() { return document.model; }
    const SheetModel& model() const { return document.model; }
    CanvasSide& side(Side s) { return canvases.side(s); }
    const CanvasSide& side(Side s) const { return canvases.side(s); }
    Side activeSide() const { return canvases.activeSide(); }

    // --- editorstate.cpp ---
    // Program start. False means the program ends (with a non-zero status); nothing is written.
    bool startUp(toolkit::Host& host, bool alreadyRunning, const std::string& programFolder);
    // The same, with the file dialogs starting in `startFolder` (see toolkit/startfolder.h);
    // the template is still read from the program folder.
    bool startUp(toolkit::Host& host, bool alreadyRunning, const std::string& programFolder,
                 const std::string& startFolder);
    void focusActiveCanvas();

    // --- canvas.cpp ---
    // One pixel of a side's figure, shown in the live palette; its pictures follow.
    void paintPixel(Side s, int c, int r, std::uint8_t index);
    // The colour a tag shows an index in.
    sheetcore::PackedColour shownColour(PaletteTag tag, std::uint8_t index) const {
        return shownPalettes.colour(tag, index, model().palette);
    }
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
    void selectTool(int i);
    // The tool changes without a button press (dropper return, paste commit).
    void setToolQuietly(CanvasTool tool);
    void switchCanvas();

    // --- strokes.cpp ---
    void canvasMouseDown(toolkit::Host& host, Side s, MouseButton button, Modifiers modifiers,
                         int x, int y);
    // A move reports no button of its own; the band's colour comes from its press or release.
    void canvasMouseMove(toolkit::Host& host, Side s, Modifiers modifiers, int x, int y);
    void canvasMouseUp(toolkit::Host& host, Side s, MouseButton button, Modifiers modifiers, int x,
                       int y);
    // A move or a release: the drag of a placed paste, or the step of the band held now.
    void heldStep(Side s, MouseButton button, int x, int y, bool release);
    // The band in xor over the active canvas: drawn a second time it comes off.
    void drawBand(Side s);
    // What a tool step may touch: the active side's figure and the parts the tools share.
    ToolContext toolContext(Side s);
    // One step of a tool row on the active side, and the band and the cells it changed drawn.
    void runStep(ToolStep step, Side s, const ToolEvent& e);

    // --- keyboard.cpp ---
    void canvasKeyDown(toolkit::Host& host, Side s, int keyCode, Modifiers modifiers);
    void paintCursorPixel(Side s, std::int16_t index);

    // --- controlkeys.cpp ---
    // Keys on the controls a mouse presses, each doing what the click there does.
    // Arrows move the selected cell; Return and Space load it as imgEdit does.
    void sheetViewKeyDown(toolkit::Host& host, int keyCode, Modifiers modifiers);
    // Space, Return and F choose the drawing colour, B the background colour; with exactly
    // Shift they open the picker for the slot.
    void paletteSlotKeyDown(int slot, int keyCode, Modifiers modifiers);
    // Arrows move pickerCursor; Return, Space and F pick it as a left click would, B as a right;
    // Escape leaves as 戻る does.
    void pickerKeyDown(toolkit::Host& host, int keyCode, Modifiers modifiers);

    // --- undo.cpp ---
    // Copies the active side into the slot; the slot does not record which side that was.
    void saveUndo() { undo.take(*side(activeSide()).buffer, side(activeSide()).shownWith); }
    // A stroke can be taken back once it is done, and while a band is held.
    bool canUndo() const;
    void undoLast(); // cmdUndo

    // --- clip.cpp ---
    void openClipEditor();
    void clipSlotClick(int slot);
    void clipViewMouseDown(MouseButton button, Modifiers modifiers, int x, int y);
    void closeClipEditor();
    void openPasteMode();
    void setPasteMode(PasteModeChoice mode);
    void preparePaste(); // cmdOK
    void cancelPasteMode();

    // --- paste.cpp ---
    bool pastePlaced() const { return clip.placed(); }
    // What the floating paste shows at a pixel of its side, as the current mode gives it, or
    // false where it leaves the figure as it is.
    bool pasteCovers(Side s, int c, int r, std::uint8_t& index, PaletteTag& tag) const;
    // The cells the floating paste covers drawn again, with its outline.
    void drawPaste(Side s);
    void outlinePaste(Side s);
    void pastePress(Side s, MouseButton button, PixelCell at);
    void pasteDragStep(Side s, PixelCell at, bool release);
    void pasteCommit(Side s);
    // A floating paste goes into its canvas before the user moves on (switch, load, keys).
    void dropPlacedPaste();

    // --- sheetview.cpp ---
    void sheetViewMouseDown(MouseButton button, Modifiers modifiers, int x, int y);
    void loadCell(toolkit::Host& host);
    void registerCell();

    // --- palette.cpp ---
    // The colour of a palette entry, as surfaces take it.
    sheetcore::PackedColour entryColour(int index) const {
        return zelkin::entryColour(model().palette, index);
    }
    void paletteSlotMouseDown(int slot, MouseButton button, Modifiers modifiers);
    void pickerMouseDown(toolkit::Host& host, MouseButton button, Modifiers modifiers, int x,
                         int y);
    void closePicker();
    void takeColourIntoBar(MouseButton button, std::int16_t index) {
        bar.takeColour(button, index, model().palette);
    }

    // --- files.cpp ---
    void newSheet(toolkit::Host& host);
    void openSheet(toolkit::Host& host);
    // Load without the dialog: the file named when the program was started. `path` is
    // absolute; a file that cannot be read gets Load's message and changes nothing.
    void openGivenFile(toolkit::Host& host, const std::string& path);
    // A file dropped on the main window: opened as Load would open it, without the dialog.
    void openDroppedFile(toolkit::Host& host, const std::string& path);
    // Load's work after the dialog, with the path and file name the dialog gave.
    void loadSheetFile(toolkit::Host& host, const std::string& path, const std::string& title);
    // What New and Load share once a sheet has been read in full: the sheet view shows it, the
    // sheet and palette are taken, the caption names it, the selected cell is outlined again
    // and the palette bar filled.
    void showReadSheet(const sheetcore::Sheet& sheet, const sheetcore::Palette& palette,
                       const std::string& fileName);
    void overwriteSave(toolkit::Host& host);
    void saveAs(toolkit::Host& host);
    void exitProgram(toolkit::Host& host);
    // The main window's close box; the window closes only when windows.ended is set afterwards.
    void closeMainWindow(toolkit::Host& host);
    // Every writer of a canvas buffer calls this, so that Exit knows of work not registered yet.
    void noteCanvasDrawn(Side s);
    // A cell was loaded onto the side, or registered from it.
    void noteCellLoaded(Side s);
    void noteCellRegistered(Side s);
    // Whether leaving the sheet now would lose work: a registered cell not saved, and where
    // `countCanvases`, a canvas drawn on (or a paste placed) and not registered.
    bool hasUnsavedWork(bool countCanvases) const;
    // Asks about unsaved work before a command that would lose it, and saves when told to.
    // False: the command does not go on (キャンセル, or a save that failed or was cancelled).
    bool settleUnsavedWork(toolkit::Host& host, bool countCanvases);
    // The sheet and palette written to `path` under the busy pointer; a failure is shown.
    bool writeSheet(toolkit::Host& host, const std::string& path);
    // Save-as; true only when a file was written.
    bool saveSheetAs(toolkit::Host& host);

    // --- animation.cpp ---
    void openAnimation();
    void animationStripMouseDown(MouseButton button, Modifiers modifiers, int x, int y);
    void animationStep();
    // "戻る" of the animation window.
    void closeAnimation();
};

} // namespace zelkin
