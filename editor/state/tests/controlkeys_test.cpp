/*
 * Sends key codes straight to the handlers of the sheet view, a palette slot and the picker, then
 * reads back selection, colours, picker state and focus. Mouse presses only bring about the
 * starting state: one selects a cell, and a Shift press on a slot opens the picker. The table
 * tests share one editor across their rows, so each row first sets the fields it depends on.
 */
#include "editorfixture.h"

#include <vector>

// Keys on the sheet view, the palette slots and the picker: each must do what the click there
// does, and nothing else.

using namespace zelkin;
using namespace zelkin::testing;
using sheetcore::Cell;
using sheetcore::PackedColour;
using sheetcore::WhiteColour;

namespace {

constexpr int Return = 13, Space = 32, ArrowLeft = 37, ArrowUp = 38, ArrowRight = 39,
              ArrowDown = 40, KeyB = 66, KeyF = 70, KeyA = 65, Tab = 9, Digit3 = 51;
// Modifiers are given in the order Shift, Ctrl, Alt.
constexpr Modifiers ShiftCtrl{true, true, false};
constexpr Modifiers CtrlAlt{false, true, true};

class ControlKeysTest : public EditorFixture {
  protected:
    // The view shows the sheet with the border of exactly the given cell inverted.
    ::testing::AssertionResult viewOutlines(Cell cell) const {
        for (int y = 0; y < sheetcore::SheetHeight; ++y)
            for (int x = 0; x < sheetcore::SheetWidth; ++x) {
                const int cx = x - 48 * cell.column;
                const int cy = y - 48 * cell.row;
                const bool inCell = cx >= 0 && cx < 48 && cy >= 0 && cy < 48;
                const bool border = inCell && (cx == 0 || cx == 47 || cy == 0 || cy == 47);
                // Inverting is an xor with white. Pixels off the one pixel ring are xored with 0
                // and must show the plain sheet colour, so an outline left behind at an earlier
                // cell is caught.
                const PackedColour want = sheetColour(x, y) ^ (border ? WhiteColour : 0);
                if (state.document.sheetView.Point(x, y) != want)
                    return ::testing::AssertionFailure() << "picMain (" << x << "," << y << ")";
            }
        return ::testing::AssertionSuccess();
    }
    // Presses the cell's top left pixel, so cell (5, 1) is chosen by a press at (240, 48).
    void select(Cell cell) { state.sheetViewMouseDown(Left, {}, 48 * cell.column, 48 * cell.row); }
};

struct ArrowCase {
    Cell from;
    int key;
    Modifiers modifiers;
    Cell to;
};

TEST_F(ControlKeysTest, ArrowsOnTheSheetViewMoveTheSelectionAndStopAtTheEdges) {
    // At the edges the selection stays and does not wrap: Right and Down from (12, 1) leave it
    // there. The last two rows show that held modifiers make no difference to an arrow.
    const ArrowCase cases[] = {
        {{5, 0}, ArrowRight, {}, {6, 0}},      {{5, 0}, ArrowLeft, {}, {4, 0}},
        {{5, 0}, ArrowDown, {}, {5, 1}},       {{5, 1}, ArrowUp, {}, {5, 0}},
        {{0, 0}, ArrowLeft, {}, {0, 0}},       {{0, 0}, ArrowUp, {}, {0, 0}},
        {{12, 1}, ArrowRight, {}, {12, 1}},    {{12, 1}, ArrowDown, {}, {12, 1}},
        {{11, 1}, ArrowRight, Shift, {12, 1}}, {{3, 0}, ArrowDown, CtrlAlt, {3, 1}},
    };
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.column << "," << c.from.row << " key " << c.key
                                          << " shift " << c.modifiers.shift);
        select(c.from);
        // Read after select, so that whatever the press does to the focus is not counted against
        // the key.
        const int serial = state.windows.focus.serial();
        state.sheetViewKeyDown(host, c.key, c.modifiers);
        EXPECT_EQ(state.model().selectedCell, c.to);
        EXPECT_TRUE(viewOutlines(c.to));
        // The focus stays on the view for the next arrow.
        EXPECT_EQ(state.windows.focus.serial(), serial);
    }
    EXPECT_EQ(state.model().sheet, sheet);
}

TEST_F(ControlKeysTest, ReturnAndSpaceOnTheSheetViewLoadTheSelectedCellAsImgEditDoes) {
    for (int key : {Return, Space}) {
        SCOPED_TRACE(key);
        // Switching on each pass sends Return's cell to the Sub side and Space's to the Edit side,
        // so both targets are covered.
        state.switchCanvas();
        const Side active = state.activeSide();
        select({0, 0});
        state.sheetViewKeyDown(host, ArrowRight, {});
        state.sheetViewKeyDown(host, ArrowDown, {});
        state.sheetViewKeyDown(host, key, {});
        // Right and Down from (0, 0) select cell (1, 1), whose pixels start at (48, 48) in the
        // sheet.
        for (int r = 0; r < 48; ++r)
            for (int c = 0; c < 48; ++c)
                ASSERT_EQ(state.side(active).buffer->at(c, r), sheet.at(48 + c, 48 + r));
        EXPECT_TRUE(sideAgrees(state, active));
        EXPECT_TRUE(viewOutlines({1, 1}));
        EXPECT_EQ(state.windows.focus, state.side(active).canvasName);
    }
}

TEST_F(ControlKeysTest, OtherKeysOnTheSheetViewDoNothing) {
    select({4, 1});
    const sheetcore::CellBuffer edit = state.model().editBuffer;
    const int serial = state.windows.focus.serial();
    // B and F choose colours on a palette slot but do nothing here; 27 is Escape, which closes the
    // picker.
    for (int key : {KeyA, Tab, Digit3, KeyB, KeyF, 27})
        state.sheetViewKeyDown(host, key, {});
    EXPECT_EQ(state.model().selectedCell, (Cell{4, 1}));
    EXPECT_TRUE(viewOutlines({4, 1}));
    EXPECT_EQ(state.model().editBuffer, edit);
    EXPECT_EQ(state.windows.focus.serial(), serial);
}

// What a key on slot 6 does, as the click it stands for.
struct SlotKeyCase {
    int key;
    Modifiers modifiers;
    bool fore;   // slot 6 becomes the drawing colour
    bool back;   // ... the background colour
    bool picker; // the picker opens for slot 6
};

TEST_F(ControlKeysTest, KeysOnASlotDoWhatTheClickTheyStandForDoes) {
    // Space, Return and F stand for a left click and B for a right click. Shift opens the picker,
    // but with Ctrl held as well Space sets the drawing colour as it does unmodified.
    const SlotKeyCase cases[] = {
        {Space, {}, true, false, false},    {Return, {}, true, false, false},
        {KeyF, {}, true, false, false},     {KeyB, {}, false, true, false},
        {Space, Shift, false, false, true}, {Return, Shift, false, false, true},
        {KeyB, Shift, false, false, true},  {Space, ShiftCtrl, true, false, false},
        {KeyB, Ctrl, false, true, false},   {KeyA, {}, false, false, false},
        {Digit3, {}, false, false, false},  {ArrowLeft, {}, false, false, false},
    };
    for (const SlotKeyCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key << " shift " << c.modifiers.shift);
        // The three colours start different, so a 77 elsewhere can only have come from slot 6.
        // Likewise pickerSlot 0 tells an untouched picker from one opened for slot 6.
        state.bar.slotIndex[6] = 77;
        state.bar.foreIndex = 1;
        state.bar.backIndex = 2;
        state.bar.pickerSlot = 0;
        state.windows.pickerVisible = false;
        state.windows.focus.clear();
        state.paletteSlotKeyDown(6, c.key, c.modifiers);
        EXPECT_EQ(state.bar.foreIndex, c.fore ? 77 : 1);
        EXPECT_EQ(state.bar.backIndex, c.back ? 77 : 2);
        EXPECT_EQ(state.windows.pickerVisible, c.picker);
        EXPECT_EQ(state.bar.pickerSlot, c.picker ? 6 : 0);
        if (c.picker) {
            EXPECT_EQ(state.windows.focus, names::cmdReturn);
            EXPECT_EQ(state.bar.pickerCursor, 77); // the keys start from the slot's colour
        } else if (c.fore || c.back) {
            EXPECT_EQ(state.windows.focus, "picEdit");
        } else {
            EXPECT_TRUE(state.windows.focus.empty());
        }
        EXPECT_EQ(state.bar.slotIndex[6], 77);
    }
}

struct PickerMoveCase {
    int from;
    std::vector<int> keys;
    int to;
};

TEST_F(ControlKeysTest, ArrowsMoveThePickerCursorWithinTheGrid) {
    // The grid is 16 entries wide, so Right adds 1 and Down adds 16: 50 goes to 66, 82 and 83. A
    // move across an edge is dropped and not carried into the next row, so 31 stays 31 and 16 does
    // not become 15.
    const PickerMoveCase cases[] = {
        {0, {ArrowRight}, 1},
        {0, {ArrowDown}, 16},
        {17, {ArrowLeft, ArrowUp}, 0},
        {0, {ArrowLeft, ArrowUp}, 0},
        {15, {ArrowRight}, 15},
        {16, {ArrowLeft}, 16},
        {255, {ArrowRight, ArrowDown}, 255},
        {240, {ArrowDown}, 240},
        {31, {ArrowRight}, 31},
        {50, {ArrowDown, ArrowDown, ArrowRight}, 83},
    };
    // Opened once for all rows, which works because arrows leave the picker open.
    state.paletteSlotMouseDown(3, Left, Shift);
    for (const PickerMoveCase& c : cases) {
        SCOPED_TRACE(c.from);
        state.bar.pickerCursor = static_cast<std::int16_t>(c.from);
        for (int key : c.keys)
            state.pickerKeyDown(host, key, {});
        EXPECT_EQ(state.bar.pickerCursor, c.to);
        EXPECT_TRUE(state.windows.pickerVisible);
    }
    EXPECT_EQ(host.beeps, 0);
}

// What picking entry 90 for slot 5 by key does: slot 5 held 40, the drawing colour 12 and the
// background colour 13 (neither held by slot 5).
struct PickKeyCase {
    int key;
    Modifiers modifiers;
    std::int16_t fore;
    std::int16_t back;
};

TEST_F(ControlKeysTest, ReturnSpaceFAndBPickTheCursorEntryAsAClickThere) {
    // In each row slot 5 takes the entry. Shift also makes it the drawing colour, or the
    // background colour with B; Shift with Ctrl changes the slot only.
    const PickKeyCase cases[] = {
        {Return, {}, 12, 13},  {Space, {}, 12, 13},         {KeyF, {}, 12, 13},
        {KeyB, {}, 12, 13},    {Return, Shift, 90, 13},     {Space, Shift, 90, 13},
        {KeyB, Shift, 12, 90}, {Return, ShiftCtrl, 12, 13},
    };
    for (const PickKeyCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key << " shift " << c.modifiers.shift);
        // Set again for each row, since the pick before left 90 in the slot and perhaps in one of
        // the colours.
        state.bar.slotIndex[5] = 40;
        state.bar.foreIndex = 12;
        state.bar.backIndex = 13;
        // Opening puts the cursor on the slot's own entry, 40, where the arrow path below starts.
        state.paletteSlotMouseDown(5, Left, Shift);
        EXPECT_EQ(state.bar.pickerCursor, 40);
        // From 40 (column 8, row 2) to 90 (column 10, row 5).
        for (int key : {ArrowRight, ArrowRight, ArrowDown, ArrowDown, ArrowDown})
            state.pickerKeyDown(host, key, {});
        state.pickerKeyDown(host, c.key, c.modifiers);
        EXPECT_EQ(state.bar.slotIndex[5], 90);
        EXPECT_EQ(state.bar.foreIndex, c.fore);
        EXPECT_EQ(state.bar.backIndex, c.back);
        EXPECT_FALSE(state.windows.pickerVisible);
        EXPECT_EQ(state.windows.focus, "picEdit");
    }
}

TEST_F(ControlKeysTest, OtherKeysInThePickerChangeNothing) {
    state.paletteSlotMouseDown(2, Left, Shift);
    const auto bar = state.bar.slotIndex;
    const std::int16_t cursor = state.bar.pickerCursor;
    for (int key : {KeyA, Tab, Digit3, 8})
        state.pickerKeyDown(host, key, {});
    EXPECT_EQ(state.bar.slotIndex, bar);
    EXPECT_EQ(state.bar.pickerCursor, cursor);
    EXPECT_TRUE(state.windows.pickerVisible);
    EXPECT_EQ(state.windows.focus, names::cmdReturn);

    // Escape leaves as 戻る does.
    state.pickerKeyDown(host, 27, {});
    EXPECT_FALSE(state.windows.pickerVisible);
    EXPECT_EQ(state.bar.slotIndex, bar);
    // The focus ends up on picEdit here too, the same place as after a pick.
    EXPECT_EQ(state.windows.focus, "picEdit");
}

} // namespace
