#pragma once

// Everything the editor holds for its whole run, surfaces included, and one method per event
// of its windows. The windows forward their events here and then show what this state says;
// no widget code lives here, so every handler runs in tests against a scripted host.
//
// The state is grouped by concern, and the handlers live in one file per concern:
//   editorstate.cpp  start-up, focus, caption
//   canvas.cpp       the two canvas sides: paintPixel, drawGrid, refreshCanvas, tools, switch
//   strokes.cpp      mouse presses, moves and releases on a canvas
//   keyboard.cpp     keys on a canvas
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
#include "toolkit/focus.h"
#include "toolkit/host.h"
#include "toolkit/input.h"
#include "toolkit/texts.h"

#include <array>
#include <cstdint>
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
    UndoReady = 4,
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

// Everything that differs between the two canvases, as data.
struct CanvasSide {
    sheetcore::Surface canvas{CanvasGeometry::Size, CanvasGeometry::Size};
    sheetcore::Surface preview{sheetcore::CellSize, sheetcore::CellSize};
    sheetcore::CellBuffer* buffer = nullptr;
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
    // Sheet, Palette, SelectedCell, EditBuffer, SubBuffer and UndoBuffer.
    SheetModel model;
    // The sheet view; it keeps xor mode for the whole run.
    sheetcore::Surface sheetView{sheetcore::SheetWidth, sheetcore::SheetHeight};
    // Whether the selection outline is on the view now. A handler that lets events run in its
    // middle (loading a cell) must not toggle an outline that a nested handler already moved.
    bool outlineShown = false;
    std::string appFolder;
    std::string currentFolder;
    std::string currentFileName;
    std::string captionBase;
    std::string caption; // the main window's caption as it stands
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
    // The undo slot's picture; its indices are the document's UndoBuffer.
    sheetcore::Surface undoPicture{sheetcore::CellSize, sheetcore::CellSize};
};

// The ten slots, the two colour swatches and the colour picker.
struct PaletteBarState {
    std::array<std::int16_t, 10> slotIndex{};
    std::int16_t foreIndex = 0;
    std::int16_t backIndex = 0;
    std::int16_t pickerSlot = 0;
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

// The clip, the paste built from it and their off-screen pictures.
struct ClipPaste {
    ClipState state = ClipState::NoClip;
    std::int16_t width = 0;
    std::int16_t height = 0;
    sheetcore::CellBuffer indices{};
    CanvasPoint pasteOrigin{};
    sheetcore::Surface picture{sheetcore::CellSize, sheetcore::CellSize};
    sheetcore::Surface maskedClip{sheetcore::CellSize, sheetcore::CellSize};
    sheetcore::Surface mirroredClip{sheetcore::CellSize, sheetcore::CellSize};
    sheetcore::Surface maskedMirror{sheetcore::CellSize, sheetcore::CellSize};
    sheetcore::Surface clipMask{sheetcore::CellSize, sheetcore::CellSize};
    sheetcore::Surface mirrorMask{sheetcore::CellSize, sheetcore::CellSize};
    sheetcore::Surface composed{sheetcore::CellSize, sheetcore::CellSize};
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
    sheetcore::PackedColour penColour = sheetcore::BlackColour;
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

    Document document;
    Canvases canvases;
    PaletteBarState bar;
    ClipPaste clip;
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
    // The one writer of canvas pixels: block, preview pixel and buffer entry change together.
    void paintPixel(Side s, int c, int r, std::uint8_t index);
    // The grid lines across the whole canvas, both ways.
    static void drawGrid(sheetcore::Surface& canvas, sheetcore::PackedColour colour);
    // The cell-sized part of the source from (sx, sy) stretched onto the canvas blocks; the grid
    // lines are covered and must be drawn again.
    static void stretchOntoCanvas(sheetcore::Surface& canvas, const sheetcore::Surface& source,
                                  int sx, int sy);
    // A cell-sized picture stretched onto the canvas under a black grid.
    void refreshCanvas(Side s, const sheetcore::Surface& source);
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

    // --- undo.cpp ---
    // Copies the active side into the slot; the slot does not record which side that was.
    void saveUndo();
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
    // The picture the current mode pastes: view, mirroredClip or the composed composed.
    const sheetcore::Surface& pastePicture() const;
    void composePasteWork(Side s);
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

    // --- animation.cpp ---
    void openAnimation();
    void animationStripMouseDown(MouseButton button, Modifiers modifiers, int x, int y);
    void animationStep();
    // "戻る" of the animation window.
    void closeAnimation();
};

} // namespace zelkin
