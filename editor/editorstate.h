#pragma once

#include "sheetcore/sheet.h"
#include "sheetcore/surface.h"
#include "toolkit/host.h"

#include <array>
#include <cstdint>
#include <string>

namespace zelkin {

inline constexpr const char* CaptionBaseText =
    "ＯＭＢＲＥＬＴ用キャラクターエディタ       "; // the title and seven spaces

enum CanvasTool : std::int16_t {
    PencilTool = 0,
    FillTool = 1,
    LineTool = 2,
    FilledBoxTool = 3,
    DropperTool = 4,
    ClipSelectTool = 5,
};

enum StrokeState : std::int16_t {
    Idle = 0,
    DraggingLine = 1,
    DraggingBox = 2,
    DraggingClip = 3,
    UndoReady = 4,
};

struct CanvasPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// Everything the editor holds for its whole run, surfaces included. Each event is one method;
// the windows forward events here and then show what the state says.
class EditorState {
  public:
    EditorState();

    // The document: sheet, palette, selected cell and the cell buffers.
    sheetcore::SheetModel model;

    // Surfaces of the main window, by their drawing areas.
    sheetcore::Surface picMain{sheetcore::SheetWidth, sheetcore::SheetHeight};
    sheetcore::Surface picEdit{289, 289};
    sheetcore::Surface picSubs{289, 289};
    sheetcore::Surface picReal{48, 48};
    sheetcore::Surface picAuxs{48, 48};
    // Scratch pictures that are never seen.
    sheetcore::Surface picUndo{48, 48};
    sheetcore::Surface picClip{48, 48};
    sheetcore::Surface picJob1{48, 48};
    sheetcore::Surface picJob2{48, 48};
    sheetcore::Surface picJob3{48, 48};
    sheetcore::Surface picMsk1{48, 48};
    sheetcore::Surface picMsk3{48, 48};
    sheetcore::Surface picWork{48, 48};
    // Palette bar swatches.
    std::array<sheetcore::Surface, 10> picPalette;
    sheetcore::Surface picFore{13, 13};
    sheetcore::Surface picBack{13, 13};

    std::string AppFolder;
    std::string CurrentFolder;
    std::string CurrentFileName;
    std::string CaptionBase;
    // The main window's caption as it stands.
    std::string caption;

    // Canvas state shared by both sides.
    std::int16_t currentTool = PencilTool;
    std::int16_t previousTool = PencilTool;
    std::int16_t pencilCursorOn = 0;
    std::int16_t cursorColumn = 0;
    std::int16_t cursorRow = 0;
    std::int16_t strokeState = Idle;
    CanvasPoint bandStart;
    CanvasPoint bandEnd;

    // Palette bar.
    std::array<std::int16_t, 10> PaletteBar{};
    std::int16_t ForeIndex = 0;
    std::int16_t BackIndex = 0;
    std::int16_t PickerSlot = 0;

    // Which windows are on screen.
    struct Visible {
        bool form1 = false;
        bool form2 = false;
        bool form3 = false;
        bool form4 = false;
        bool form5 = false;
    } visible;
    std::string focus; // object name of the control that has the keyboard focus

    // Program start. False means the program ends (with a non-zero status); nothing is written.
    bool startUp(toolkit::Host& host, bool alreadyRunning, const std::string& programFolder);

    void focusActiveCanvas();
    // 49 horizontal and 49 vertical lines, each covering canvas pixels 0 to 288.
    static void drawGrid(sheetcore::Surface& canvas, sheetcore::PackedColour colour);
    void setCaption();
};

} // namespace zelkin
