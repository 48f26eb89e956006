#pragma once

// Everything the editor holds for its whole run, surfaces included, and one method per event
// of its windows. The windows forward their events here and then show what this state says;
// no widget code lives here, so every handler runs in tests against a scripted host.
//
// The state is grouped by concern, and the handlers live in one file per concern:
//   editorstate.cpp  start-up, focus, caption
//   canvas.cpp       the two canvas sides: paintPixel, drawing the pictures, tools, switch
//   strokes.cpp      mouse presses, moves and releases on a canvas
//   keyboard.cpp     keys on a canvas
//   controlkeys.cpp  keys on the sheet view, the palette slots and the picker
//   sheetview.cpp    cell selection in the sheet view, loading and registering a cell
//   palette.cpp      palette bar, swatches and the colour picker
//   files.cpp        New, Load, Overwrite-save, Save-as and Exit
//   undo.cpp         the undo slot
//   clip.cpp         the clip editor, the paste-mode dialog and preparing a paste
//   paste.cpp        dragging and committing a placed paste
//   animation.cpp    the animation preview

#include "animationpreview.h"
#include "canvasgeometry.h"
#include "drawcells.h"
#include "geometry.h"
#include "pastejobs.h"
#include "sheetcore/sheet.h"
#include "sheetcore/surface.h"
#include "sheetmodel.h"
#include "shownpalettes.h"
#include "toolkit/focus.h"
#include "toolkit/host.h"
#include "toolkit/input.h"
#include "toolkit/texts.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>

namespace zelkin {

using toolkit::Modifiers;
using toolkit::MouseButton;

inline constexpr const char* CaptionBaseText =
    "ＯＭＢＲＥＬＴ用キャラクターエディタ       "; // the title and seven spaces
using toolkit::TemplateName;

// Object names of the windows and their controls; the handlers ask for the focus by them.
// Controls in rows (swatches(k), lblPalette(k), imgToolU(i), imgToolD(i)) add their index.
namespace names {
inline constexpr const char* Form1 = "Form1";
inline constexpr const char* Form2 = "Form2";
inline constexpr const char* Form3 = "Form3";
inline constexpr const char* Form4 = "Form4";
inline constexpr const char* Form5 = "Form5";
inline constexpr const char* cmdNew = "cmdNew";
inline constexpr const char* cmdLoad = "cmdLoad";
inline constexpr const char* cmdOverw = "cmdOverw";
inline constexpr const char* cmdSave = "cmdSave";
inline constexpr const char* cmdExit = "cmdExit";
inline constexpr const char* picMain = "picMain";
inline constexpr const char* picEdit = "picEdit";
inline constexpr const char* picSubs = "picSubs";
inline constexpr const char* picReal = "picReal";
inline constexpr const char* picAuxs = "picAuxs";
inline constexpr const char* imgPencilE = "imgPencilE";
inline constexpr const char* imgPencilS = "imgPencilS";
inline constexpr const char* imgReg = "imgReg";
inline constexpr const char* imgEdit = "imgEdit";
inline constexpr const char* imgChg = "imgChg";
inline constexpr const char* imgToolU = "imgToolU";
inline constexpr const char* imgToolD = "imgToolD";
inline constexpr const char* cmdCopy = "cmdCopy";
inline constexpr const char* cmdClip = "cmdClip";
inline constexpr const char* lblPalette = "lblPalette";
inline constexpr const char* picPalette = "picPalette";
inline constexpr const char* Label1 = "Label1";
inline constexpr const char* picFore = "picFore";
inline constexpr const char* Label2 = "Label2";
inline constexpr const char* picBack = "picBack";
inline constexpr const char* cmdUndo = "cmdUndo";
inline constexpr const char* cmdAnime = "cmdAnime";
inline constexpr const char* picCol = "picCol";
inline constexpr const char* cmdReturn = "cmdReturn";
inline constexpr const char* frmClip = "frmClip";
inline constexpr const char* optOverWrite = "optOverWrite";
inline constexpr const char* optSeeThrough = "optSeeThrough";
inline constexpr const char* Frame1 = "Frame1";
inline constexpr const char* optUpRight = "optUpRight";
inline constexpr const char* optSideAlt = "optSideAlt";
inline constexpr const char* cmdOK = "cmdOK";
inline constexpr const char* cmdCancel = "cmdCancel";
inline constexpr const char* picClip = "picClip"; // the main window's clip picture and Form5's view
inline constexpr const char* picSelect = "picSelect";
inline constexpr const char* picSelected = "picSelected";
inline constexpr const char* Image1 = "Image1";
inline constexpr const char* picShow = "picShow";
inline constexpr const char* cmdMove = "cmdMove";
} // namespace names

// What a fresh canvas buffer holds while its pictures show TransparentColour.
inline constexpr std::uint8_t UntouchedIndex = 31;

// The two canvases: picEdit with picReal and EditBuffer, picSubs with picAuxs and SubBuffer.
enum class Side { Edit = 0, Sub = 1 };
inline constexpr std::array<Side, 2> BothSides{Side::Edit, Side::Sub};
constexpr Side otherSide(Side side) {
    return side == Side::Edit ? Side::Sub : Side::Edit;
}

enum class CanvasTool : std::int16_t {
    PencilTool = 0,
    FillTool = 1,
    LineTool = 2,
    FilledBoxTool = 3,
    DropperTool = 4,
    ClipSelectTool = 5,
};
inline constexpr int ToolCount = 6;

enum class StrokeState : std::int16_t {
    Idle = 0,
    DraggingLine = 1,
    DraggingBox = 2,
    DraggingClip = 3,
};

// The picture on a tool's button.
enum class ToolGlyph { Pencil, PaintPot, Line, Box, Dropper, DashedBox };
// Whose colour a step paints with: the button of the press or of the event itself.
enum class ColourButton { Pressed, Released };
// The rubber band shown while a press is held.
enum class BandShape { None, Line, Box };

class EditorState;

// One mouse event on a canvas as a tool step sees it: where, and the button whose colour counts.
struct ToolEvent {
    Side side;
    MouseButton button;
    PixelCell at;
};
using ToolStep = void (EditorState::*)(const ToolEvent&);

// A tool as the program runs it: what its press, move and release do (no step: nothing),
// whose colour counts, whether the tool before it comes back after one press, the band it
// shows while held, and its button's picture. The rows stand in CanvasTool order.
struct ToolRow {
    ToolStep press;
    ToolStep move;
    ToolStep release;
    ColourButton colourFrom;
    bool oneShot;
    StrokeState dragState; // while a band is held; Idle for tools without one
    BandShape band;
    ToolGlyph glyph;
};
const ToolRow& toolRow(CanvasTool tool);

struct CanvasPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend constexpr bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

// Everything that differs between the two canvases, as data. The figure is the buffer's indices
// with the palette each pixel is shown in; the canvas and the preview are pictures drawn from
// them (and from the overlays of Canvases) by canvas.cpp alone.
struct CanvasSide {
    sheetcore::Surface canvas{CanvasGeometry::Size, CanvasGeometry::Size};
    sheetcore::Surface preview{sheetcore::CellSize, sheetcore::CellSize};
    sheetcore::CellBuffer* buffer = nullptr;
    HeldTagGrid shownWith;
    TransferKind fromSheet;
    TransferKind toSheet;
    TransferKind toUndo;
    TransferKind fromUndo;
    const char* canvasName;
    const char* previewName;
    const char* markerName;
};

// The sheet being edited and where it lives on disk.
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
    // Whether the selection outline is on the view now. A handler that lets events run in its
    // middle (loading a cell) must not toggle an outline that a nested handler already moved.
    bool outlineShown = false;
    std::string appFolder;
    std::string currentFolder;
    std::string currentFileName;
    std::string captionBase;
    std::string caption; // the main window's caption as it stands
    // A cell was registered since the sheet was last created, loaded or saved.
    bool sheetModified = false;
};

// The two canvas sides and the state the canvas tools share.
struct Canvases {
    std::array<CanvasSide, 2> sides;
    CanvasTool currentTool = CanvasTool::PencilTool;
    CanvasTool previousTool = CanvasTool::PencilTool;
    bool pencilMarkerShown = false;
    std::int16_t cursorColumn = 0;
    std::int16_t cursorRow = 0;
    StrokeState strokeState = StrokeState::Idle;
    CanvasPoint bandStart{};
    CanvasPoint bandEnd{};
    MouseButton pressedButton = MouseButton::None; // the button of the press a band is held with
    // Each side drawn on since a cell was last loaded onto it or registered from it, or since a
    // sheet was last created or loaded; by Side.
    std::array<bool, 2> drawnOn{};
    // Whether a band is on the active canvas's picture now, and a paste outline.
    bool bandShown = false;
    bool outlineShown = false;
};

// The undo slot: a side's figure as it was before the last stroke, and whether that stroke can
// still be taken back. Its indices are the document's UndoBuffer.
struct UndoSlot {
    HeldTagGrid shownWith;
    bool ready = false;
};

// The ten slots, the two colour swatches and the colour picker.
struct PaletteBarState {
    std::array<std::int16_t, 10> slotIndex{};
    std::int16_t foreIndex = 0;
    std::int16_t backIndex = 0;
    std::int16_t pickerSlot = 0;
    std::int16_t pickerCursor = 0; // the entry the picker's keys stand on
    std::array<sheetcore::Surface, 10> swatches;
    sheetcore::Surface foreSwatch{13, 13};
    sheetcore::Surface backSwatch{13, 13};
    sheetcore::Surface pickerGrid{257, 257, sheetcore::BlackColour}; // the picker's 16 x 16 grid
};

enum class ClipState : std::int16_t {
    NoClip = 0,
    ClipHeld = 1,
    PastePlaced = 2,
    PasteDragging = 3
};

// The clip and the paste built from it, as indices and tags: nothing but the clip editor shows
// them as a picture.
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
    CanvasPoint pasteOrigin{};
    // The job and mask grids built by the last preparePaste.
    PasteJobs jobs{};
    // The four option buttons of the paste-mode dialog.
    PasteModeChoice mode{};
    // The clip editor: its enlarged view, its own bar and pen.
    sheetcore::Surface clipView{CanvasGeometry::Size, CanvasGeometry::Size, sheetcore::GreyColour};
    std::array<sheetcore::Surface, 10> clipSwatches;
    std::array<bool, 10> clipLabelYellow{};
    std::int16_t penSlot = 0;
    std::int16_t penIndex = 0;
    HeldTag penShownWith;
};

// What the windows show beyond the pictures.
struct WindowsState {
    bool mainVisible = false;
    bool pickerVisible = false;     // the colour picker
    bool pasteModeVisible = false;  // the paste-mode dialog
    bool clipEditorVisible = false; // the clip editor, modal
    toolkit::FocusRequest focus;    // the control that should have the keyboard focus
    bool ended = false;             // Exit was confirmed: every window closes and the program ends

    void requestFocus(const std::string& objectName) { focus.request(objectName); }
};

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
    AnimationPreview animation;

    SheetModel& model() { return document.model; }
    const SheetModel& model() const { return document.model; }
    CanvasSide& side(Side s) { return canvases.sides[static_cast<std::size_t>(s)]; }
    const CanvasSide& side(Side s) const { return canvases.sides[static_cast<std::size_t>(s)]; }
    // The enabled canvas; exactly one of the two is.
    Side activeSide() const { return side(Side::Edit).canvas.Enabled ? Side::Edit : Side::Sub; }

    // --- editorstate.cpp ---
    // Program start. False means the program ends (with a non-zero status); nothing is written.
    bool startUp(toolkit::Host& host, bool alreadyRunning, const std::string& programFolder);
    // The same, with the file dialogs starting in `startFolder` (see toolkit/startfolder.h);
    // the template is still read from the program folder.
    bool startUp(toolkit::Host& host, bool alreadyRunning, const std::string& programFolder,
                 const std::string& startFolder);
    void focusActiveCanvas();
    void setCaption();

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
    // A grid across the whole of a canvas-sized picture, both ways, with the solid copy pen.
    static void drawGrid(sheetcore::Surface& canvas, sheetcore::PackedColour colour);
    // The palette being edited changes: what is shown in the old one keeps its colours.
    void takePalette(const sheetcore::Palette& palette);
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
    // foreIndex for the left button, backIndex for the right, index 0 for any other.
    std::uint8_t indexForButton(MouseButton button) const;
    // The band in xor over the active canvas: drawn a second time it comes off.
    void drawBand(Side s);
    // The steps of the tool table.
    void pencilPress(const ToolEvent& e);
    void fillPress(const ToolEvent& e);
    void bandPress(const ToolEvent& e);
    void bandMove(const ToolEvent& e);
    // A band released into the cells its shape gives, painted with the colour that counts.
    void paintBand(const ToolEvent& e, std::vector<CellPoint> (*cells)(const BandCells&));
    void linePaint(const ToolEvent& e);
    void boxPaint(const ToolEvent& e);
    void clipCut(const ToolEvent& e);
    void dropperPress(const ToolEvent& e);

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
    void saveUndo();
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
    bool pastePlaced() const;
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
    // The view drawn from the sheet and its palette, so that it shows what a save writes; the
    // selection outline is off afterwards.
    void drawSheetView();
    void sheetViewMouseDown(MouseButton button, Modifiers modifiers, int x, int y);
    void loadCell(toolkit::Host& host);
    void registerCell();
    // Inverts the border of the SelectedCell; drawing it twice removes it.
    void drawSelectionOutline();
    // The outline on or off, whatever it was.
    void showSelectionOutline();
    void hideSelectionOutline();

    // --- palette.cpp ---
    // The colour of a palette entry, as surfaces take it.
    sheetcore::PackedColour entryColour(int index) const;
    // Swatches of the bar and of the clip editor are filled whole with one colour.
    static void fillSwatch(sheetcore::Surface& swatch, sheetcore::PackedColour colour);
    // The left button sets the drawing colour and its swatch, the right the background's.
    void chooseColour(MouseButton button, std::int16_t index);
    void initPaletteBar();
    void paletteSlotMouseDown(int slot, MouseButton button, Modifiers modifiers);
    void pickerMouseDown(toolkit::Host& host, MouseButton button, Modifiers modifiers, int x,
                         int y);
    void closePicker();
    void takeColourIntoBar(MouseButton button, std::int16_t index);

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
