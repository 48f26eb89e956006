#pragma once

// The editor: it owns its parts and routes the events of its windows to them. The windows
// forward their events here and then show what the parts say; no widget code lives here, so
// every handler runs in tests against a scripted host.
//
// The parts, each with its own header:
//   document.h       the sheet, its palette, the sheet view, the file and the caption
//   canvases.h       the two canvas sides, which one is active, and the tools' shared state
//   tools.h          the tools as rows of free functions over a ToolContext
//   palettebar.h     the ten slots, the two colours and the picker
//   clippaste.h      the clip, the clip editor and the placed paste
//   undoslot.h       the undo slot
//   animation.h      the animation preview, on the model's animationpreview.h
// The handlers, by what they may change:
//   canvaswork.h     strokes, keys, tools, the switch, undo, the clip editor and the paste
//   canvaspainter.h  the canvas pictures drawn from the figures, the band and the paste
//   sheetfiles.h     New, Load, Overwrite-save, Save-as and Exit
//   document.h       the sheet view: selecting and registering a cell
//   palettebar.h     the palette bar and the colour picker
// Each member below is one route to one of them.

#include "animation.h"
#include "canvases.h"
#include "canvasgeometry.h"
#include "canvaspainter.h"
#include "canvaswork.h"
#include "clippaste.h"
#include "document.h"
#include "names.h"
#include "palettebar.h"
#include "sheetcore/sheet.h"
#include "sheetcore/surface.h"
#include "sheetfiles.h"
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

    // Program start. False means the program ends (with a non-zero status); nothing is written.
    bool startUp(toolkit::Host& host, bool alreadyRunning, const std::string& programFolder);
    // The same, with the file dialogs starting in `startFolder` (see toolkit/startfolder.h);
    // the template is still read from the program folder.
    bool startUp(toolkit::Host& host, bool alreadyRunning, const std::string& programFolder,
                 const std::string& startFolder);
    void focusActiveCanvas() { work_.focusActiveCanvas(); }

    // The canvases.
    CanvasPainter painter() { return work_.painter(); }
    sheetcore::PackedColour shownColour(PaletteTag tag, std::uint8_t index) const {
        return shownPalettes.colour(tag, index, model().palette);
    }
    sheetcore::PackedColour cellColour(Side s, int c, int r) const {
        return work_.painter().cellColour(s, c, r);
    }
    void drawSide(Side s) { painter().drawSide(s); }
    void paintPixel(Side s, int c, int r, std::uint8_t index) { work_.paintPixel(s, c, r, index); }
    void selectTool(int i) { work_.selectTool(i); }
    void switchCanvas() { work_.switchCanvas(); }
    void canvasMouseDown(toolkit::Host& host, Side s, MouseButton button, Modifiers /*modifiers*/,
                         int x, int y) {
        work_.canvasMouseDown(host, s, button, x, y);
    }
    void canvasMouseMove(toolkit::Host& /*host*/, Side s, Modifiers /*modifiers*/, int x, int y) {
        work_.heldStep(s, MouseButton::None, x, y, false);
    }
    void canvasMouseUp(toolkit::Host& /*host*/, Side s, MouseButton button, Modifiers /*modifiers*/,
                       int x, int y) {
        work_.heldStep(s, button, x, y, true);
    }
    void canvasKeyDown(toolkit::Host& /*host*/, Side s, int keyCode, Modifiers modifiers) {
        work_.canvasKeyDown(s, keyCode, modifiers);
    }
    void saveUndo() { work_.saveUndo(); }
    bool canUndo() const { return zelkin::canUndo(undo, canvases); }
    void undoLast() { work_.undoLast(); } // cmdUndo

    // The clip editor and the paste.
    void openClipEditor() { work_.openClipEditor(); }
    void clipSlotClick(int slot) { work_.clipSlotClick(slot); }
    void clipViewMouseDown(MouseButton /*button*/, Modifiers /*modifiers*/, int x, int y) {
        work_.clipViewMouseDown(x, y);
    }
    void closeClipEditor() { work_.closeClipEditor(); }
    void openPasteMode() { work_.openPasteMode(); }
    void setPasteMode(PasteModeChoice mode) { work_.setPasteMode(mode); }
    void preparePaste(); // cmdOK
    void cancelPasteMode() { work_.cancelPasteMode(); }
    bool pastePlaced() const { return clip.placed(); }

    // The sheet view and its keys: arrows move the selected cell; Return and Space load it as
    // imgEdit does.
    void sheetViewMouseDown(MouseButton button, Modifiers modifiers, int x, int y) {
        zelkin::sheetViewMouseDown(document, windows, canvases, button, modifiers, x, y);
    }
    void sheetViewKeyDown(toolkit::Host& host, int keyCode, Modifiers modifiers);
    void loadCell(toolkit::Host& host) { work_.loadCell(host, document); }
    void registerCell() { zelkin::registerCell(document, canvases, windows); }

    // The palette bar and the picker. Keys on a slot: Space, Return and F choose the drawing
    // colour, B the background colour; with exactly Shift they open the picker for the slot.
    // Keys on the picker: arrows move pickerCursor; Return, Space and F pick it as a left click
    // would, B as a right; Escape leaves as 戻る does.
    sheetcore::PackedColour entryColour(int index) const {
        return zelkin::entryColour(model().palette, index);
    }
    void paletteSlotMouseDown(int slot, MouseButton button, Modifiers modifiers) {
        zelkin::paletteSlotMouseDown(bar, model().palette, windows, canvases, slot, button,
                                     modifiers);
    }
    void pickerMouseDown(toolkit::Host& host, MouseButton button, Modifiers modifiers, int x,
                         int y) {
        zelkin::pickerMouseDown(host, bar, model().palette, windows, canvases, button, modifiers, x,
                                y);
    }
    void closePicker() { zelkin::closePicker(windows, canvases); }
    void paletteSlotKeyDown(int slot, int keyCode, Modifiers modifiers) {
        zelkin::paletteSlotKeyDown(bar, model().palette, windows, canvases, slot, keyCode,
                                   modifiers);
    }
    void pickerKeyDown(toolkit::Host& host, int keyCode, Modifiers modifiers) {
        zelkin::pickerKeyDown(host, bar, model().palette, windows, canvases, keyCode, modifiers);
    }
    void takeColourIntoBar(MouseButton button, std::int16_t index) {
        bar.takeColour(button, index, model().palette);
    }

    // The files.
    void newSheet(toolkit::Host& host) { files_.newSheet(host); }
    void openSheet(toolkit::Host& host) { files_.openSheet(host); }
    void openGivenFile(toolkit::Host& host, const std::string& path) {
        files_.openGivenFile(host, path);
    }
    void openDroppedFile(toolkit::Host& host, const std::string& path) {
        files_.openDroppedFile(host, path);
    }
    void overwriteSave(toolkit::Host& host) { files_.overwriteSave(host); }
    void saveAs(toolkit::Host& host) { files_.saveAs(host); }
    void exitProgram(toolkit::Host& host) { files_.exitProgram(host); }
    void closeMainWindow(toolkit::Host& host) { files_.closeMainWindow(host); }
    bool hasUnsavedWork(bool countCanvases) const {
        return zelkin::hasUnsavedWork(document, canvases, clip, countCanvases);
    }

    // The animation preview; "戻る" of its window closes it.
    void openAnimation() { animation.openFrom(document); }
    void animationStripMouseDown(MouseButton button, Modifiers modifiers, int x, int y) {
        animation.stripMouseDown(button, modifiers, x, y);
    }
    void animationStep() { animation.step(); }
    void closeAnimation() { animation.closeWindow(windows, canvases); }

  private:
    // Views over the parts above, made once: they hold references only.
    CanvasWork work_{canvases, clip, bar, undo, shownPalettes, document.model.palette, windows};
    SheetFiles files_{document, shownPalettes, bar, canvases, clip, windows};
};

} // namespace zelkin
