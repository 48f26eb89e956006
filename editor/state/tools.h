#pragma once

// The canvas tools as rows of free functions. A step sees the active side through a
// ToolContext: its figure and tags, the palettes, the tool state, the bar, the clip and the
// undo slot; never a file, a window, the sheet or a picture. The editor draws the band and the
// cells a step changed once the step is done (strokes.cpp).
//
// A seventh tool is:
//   - one row in ToolRows below, with its steps, band, glyph, tooltip text and button place; a
//     band tool takes bandPress, bandMove and paintBand<its cells>, and needs no step of its own;
//   - its "which cells" function in editor/model/drawcells.h and .cpp;
//   - its glyph: a ToolGlyph value below, drawn in editor/windows/artwork.cpp.
// Its button, its tooltip and its place in every loop over the tools follow from the row.

#include "clippaste.h"
#include "drawcells.h"
#include "palettebar.h"
#include "shownpalettes.h"
#include "toolkit/input.h"
#include "undoslot.h"

#include <array>
#include <cstdint>

namespace zelkin {

using toolkit::Modifiers;
using toolkit::MouseButton;

// The tools by their index; a tool added later needs no name here.
enum class CanvasTool : std::int16_t {
    PencilTool = 0,
    FillTool = 1,
    LineTool = 2,
    FilledBoxTool = 3,
    DropperTool = 4,
    ClipSelectTool = 5,
};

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

// What the tools share across strokes: the tool chosen, the keyboard cursor and its marker, and
// the band of a press held now.
struct ToolState {
    CanvasTool currentTool = CanvasTool::PencilTool;
    CanvasTool previousTool = CanvasTool::PencilTool;
    bool pencilMarkerShown = false;
    std::int16_t cursorColumn = 0;
    std::int16_t cursorRow = 0;
    StrokeState strokeState = StrokeState::Idle;
    // The tool whose band is held while strokeState is not Idle: the tool chosen may change
    // under a held press.
    CanvasTool heldTool = CanvasTool::PencilTool;
    CanvasPoint bandStart{};
    CanvasPoint bandEnd{};
    MouseButton pressedButton = MouseButton::None; // the button of the press a band is held with
};

// The cells a step changed, for the canvas pair to draw again; none while right < left.
struct ChangedCells {
    int left = CanvasGeometry::Cells;
    int top = CanvasGeometry::Cells;
    int right = -1;
    int bottom = -1;
    bool wholeSide = false; // with its grid lines
    void add(int column, int row) {
        left = std::min(left, column);
        right = std::max(right, column);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
    }
};

// Everything a tool step may read or change.
struct ToolContext {
    sheetcore::CellBuffer& figure; // the active side's indices
    TagGrid& tags;                 // and the palette each is shown in
    const sheetcore::Palette& live;
    ShownPalettes& kept;
    ToolState& tools;
    bool& drawnOn; // the active side drawn on since it was loaded or registered
    PaletteBarState& bar;
    ClipPaste& clip;
    UndoSlot& undo;
    ChangedCells changed{};

    // The colour a button paints with: foreIndex for the left, backIndex for the right.
    std::uint8_t indexFor(MouseButton button) const { return bar.indexForButton(button); }
    // The figure as it is now goes into the undo slot.
    void saveUndo() { undo.take(figure, tags); }
    // A one-shot tool hands back to the tool chosen before it.
    void handBack() { tools.currentTool = tools.previousTool; }
};

// One mouse event on the active canvas as a step sees it: the button whose colour counts, and
// the sheet pixel.
struct ToolEvent {
    MouseButton button;
    PixelCell at;
};
using ToolStep = void (*)(ToolContext&, const ToolEvent&);
using CellsOfBand = std::vector<CellPoint> (*)(const BandCells&);

// The steps of the tools.
void pencilPress(ToolContext& ctx, const ToolEvent& e);
void fillPress(ToolContext& ctx, const ToolEvent& e);
void dropperPress(ToolContext& ctx, const ToolEvent& e);
void bandPress(ToolContext& ctx, const ToolEvent& e);
void bandMove(ToolContext& ctx, const ToolEvent& e);
void clipCut(ToolContext& ctx, const ToolEvent& e);
// A band released into the cells its shape gives, painted with the colour that counts.
void paintBandCells(ToolContext& ctx, const ToolEvent& e, CellsOfBand cells);
template <CellsOfBand Cells> void paintBand(ToolContext& ctx, const ToolEvent& e) {
    paintBandCells(ctx, e, Cells);
}

// Where a tool's button stands in the main window, 25 x 25.
struct ButtonPlace {
    int x = 0;
    int y = 0;
};

// A tool as the program runs it: what its press, move and release do (no step: nothing),
// whose colour counts, whether the tool before it comes back after one press, the band it
// shows while held and the stroke state it holds then, its button's picture, tooltip and place.
struct ToolRow {
    ToolStep press;
    ToolStep move;
    ToolStep release;
    ColourButton colourFrom;
    bool oneShot;
    StrokeState dragState; // while a band is held; Idle for tools without one
    BandShape band;
    ToolGlyph glyph;
    const char* tooltip;
    ButtonPlace place;
};

// The rows stand in CanvasTool order; the buttons in two columns, even indices on the left.
inline constexpr auto ToolRows = std::to_array<ToolRow>({
    {.press = pencilPress,
     .move = nullptr,
     .release = nullptr,
     .colourFrom = ColourButton::Pressed,
     .oneShot = false,
     .dragState = StrokeState::Idle,
     .band = BandShape::None,
     .glyph = ToolGlyph::Pencil,
     .tooltip = "鉛筆：クリックした点を塗ります（左ボタンは描画色、右ボタンは背景色）",
     .place = {305, 255}},
    {.press = fillPress,
     .move = nullptr,
     .release = nullptr,
     .colourFrom = ColourButton::Pressed,
     .oneShot = false,
     .dragState = StrokeState::Idle,
     .band = BandShape::None,
     .glyph = ToolGlyph::PaintPot,
     .tooltip = "塗り潰し：クリックした点と同じ色の続く所を塗り潰します",
     .place = {330, 255}},
    {.press = bandPress,
     .move = bandMove,
     .release = paintBand<lineCells>,
     .colourFrom = ColourButton::Released,
     .oneShot = false,
     .dragState = StrokeState::DraggingLine,
     .band = BandShape::Line,
     .glyph = ToolGlyph::Line,
     .tooltip = "直線：ドラッグして直線を引きます",
     .place = {305, 280}},
    {.press = bandPress,
     .move = bandMove,
     .release = paintBand<boxCells>,
     .colourFrom = ColourButton::Released,
     .oneShot = false,
     .dragState = StrokeState::DraggingBox,
     .band = BandShape::Box,
     .glyph = ToolGlyph::Box,
     .tooltip = "四角：ドラッグした四角を塗り潰します",
     .place = {330, 280}},
    {.press = dropperPress,
     .move = nullptr,
     .release = nullptr,
     .colourFrom = ColourButton::Pressed,
     .oneShot = true,
     .dragState = StrokeState::Idle,
     .band = BandShape::None,
     .glyph = ToolGlyph::Dropper,
     .tooltip = "スポイト：クリックした点の色を描画色に取ります（右ボタンは背景色）",
     .place = {305, 305}},
    {.press = bandPress,
     .move = bandMove,
     .release = clipCut,
     .colourFrom = ColourButton::Pressed,
     .oneShot = false,
     .dragState = StrokeState::DraggingClip,
     .band = BandShape::Box,
     .glyph = ToolGlyph::DashedBox,
     .tooltip = "切抜：ドラッグで囲んだ所をクリップに取ります",
     .place = {330, 305}},
});
inline constexpr int ToolCount = static_cast<int>(ToolRows.size());

inline const ToolRow& toolRow(CanvasTool tool) {
    return ToolRows[static_cast<std::size_t>(tool)];
}

// The row whose band is held now, if any.
inline const ToolRow* heldBand(const ToolState& tools) {
    return tools.strokeState == StrokeState::Idle ? nullptr : &toolRow(tools.heldTool);
}

} // namespace zelkin
