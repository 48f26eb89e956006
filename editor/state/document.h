#pragma once

// The sheet being edited: the sheet, its palette, the selected cell and the buffers (in the
// model), the sheet view drawn from them with its selection outline, where the sheet lives on
// disk, the caption that names it, and whether it changed since it was read or written.

#include "sheetcore/sheet.h"
#include "sheetcore/surface.h"
#include "sheetmodel.h"
#include "shownpalettes.h"
#include "toolkit/input.h"

#include <deque>
#include <string>

namespace zelkin {

struct Canvases;
struct ClipPaste;
struct WindowsState;

inline constexpr const char* CaptionBaseText =
    "ＯＭＢＲＥＬＴ用キャラクターエディタ       "; // the title and seven spaces

struct Document {
    explicit Document(ShownPalettes& palettes);

    // Sheet, Palette, SelectedCell, EditBuffer, SubBuffer and UndoBuffer.
    SheetModel model;
    // The sheet view, drawn from the sheet; it keeps xor mode for the whole run, in which the
    // selection outline is drawn over it.
    sheetcore::Surface sheetView{sheetcore::SheetWidth, sheetcore::SheetHeight};
    // The palette each pixel of a cell of the view is shown in, cell by cell (row by row): a
    // registered cell keeps the colours its canvas showed. The strip right of the cells always
    // shows the live palette.
    std::deque<HeldTagGrid> viewShownWith;
    std::string appFolder;
    std::string currentFolder;
    // A cell was registered since the sheet was last created, loaded or saved.
    bool sheetModified = false;

    // The name the sheet is saved under, and the main window's caption, which names it.
    const std::string& fileName() const { return fileName_; }
    const std::string& caption() const { return caption_; }
    void nameFile(const std::string& fileName) {
        fileName_ = fileName;
        caption_ = std::string(CaptionBaseText) + "FILE : " + fileName;
    }
    bool selectionOutlined() const { return outlineShown_; }
    // The view drawn from the sheet and its palette, so that it shows what a save writes; the
    // selection outline is off afterwards.
    void drawSheetView();
    // Inverts the border of the SelectedCell; drawing it twice removes it.
    void drawSelectionOutline();
    // The outline on or off, whatever it was.
    void showSelectionOutline();
    void hideSelectionOutline();
    // Another cell selected, the outline moving with it.
    void selectCell(sheetcore::Cell cell);
    // The selected cell's tags in the view, or none when the selection lies off the cells.
    HeldTagGrid* selectedViewTags();
    // The palette being edited changes: what is shown in the old one keeps its colours.
    void takePalette(const sheetcore::Palette& palette, ShownPalettes& shownPalettes);

  private:
    std::string fileName_;
    std::string caption_;
    // Whether the selection outline is on the view now. A handler that lets events run in its
    // middle (loading a cell) must not toggle an outline that a nested handler already moved.
    bool outlineShown_ = false;
};

// The handlers of the sheet view (sheetview.cpp). A click selects a cell and gives the keys back
// to the active canvas; an arrow key moves the selection and keeps them, and says whether it was
// one.
void sheetViewMouseDown(Document& document, WindowsState& windows, const Canvases& canvases,
                        toolkit::MouseButton button, toolkit::Modifiers modifiers, int x, int y);
bool sheetViewArrowKey(Document& document, int keyCode);
// The active canvas into the selected cell: the view shows it in the colours the canvas showed,
// the sheet is modified and the canvas counts as not drawn on.
void registerCell(Document& document, Canvases& canvases, WindowsState& windows);
// Whether leaving the sheet now would lose work: a registered cell not saved, and where
// `countCanvases`, a canvas drawn on (or a paste placed) and not registered (files.cpp).
bool hasUnsavedWork(const Document& document, const Canvases& canvases, const ClipPaste& clip,
                    bool countCanvases);

} // namespace zelkin
