/*
 * Tests the colour bar of ten slots, its drawing and background colours, and the 16 x 16 picker
 * that changes a slot. Slots and both colours hold palette indices, while the swatches are drawn
 * separately, so tests check the two apart. The usual path is to set the bar to known indices,
 * send a mouse click or a colour to take, and read indices, swatches, picker visibility and focus.
 * Writing indices directly redraws nothing, so a swatch is only checked after init or after the
 * command that should have drawn it.
 */
#include "editorfixture.h"

#include <vector>

using namespace zelkin;
using namespace zelkin::testing;
using sheetcore::BlackColour;
using sheetcore::PackedColour;
using sheetcore::Rgb;
using sheetcore::TransparentColour;
using sheetcore::WhiteColour;

namespace {

using Bar = std::array<std::int16_t, 10>;

// Every swatch is one colour all over.
::testing::AssertionResult swatchIs(const sheetcore::Surface& swatch, PackedColour colour) {
    // Stops at the first wrong pixel and reports it. A swatch without pixels would pass.
    for (PackedColour p : swatch.pixels())
        if (p != colour)
            return ::testing::AssertionFailure() << "swatch pixel " << p << ", want " << colour;
    return ::testing::AssertionSuccess();
}

class PaletteTest : public EditorFixture {
  protected:
    // Entries 5 ... 255 are (i, 1, 2): none of black, white or TransparentColour.
    void useExamplePalette() {
        // Entries 0, 3 and 4 hold black, white and TransparentColour exactly, at scattered places,
        // so that filling the later slots has to skip them.
        sheetcore::Palette& p = state.model().palette;
        for (int i = 0; i < 256; ++i)
            p[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 1, 2};
        p[0] = {0, 0, 0};
        p[1] = {128, 0, 0};
        p[2] = {0, 128, 0};
        p[3] = {255, 255, 255};
        p[4] = {255, 0, 128};
        // The palette was written directly, so the bar has to be built again from it.
        state.bar.init(state.model().palette);
    }
    // Sets the indices only. The swatches keep their old colours until a command draws them.
    void setBar(const Bar& values, std::int16_t fore, std::int16_t back) {
        state.bar.slotIndex = values;
        state.bar.foreIndex = fore;
        state.bar.backIndex = back;
    }
};

TEST_F(PaletteTest, InitFillsTheBarFromTheExamplePalette) {
    useExamplePalette();
    // Slots 0 to 2 take black, white and TransparentColour, here entries 0, 3 and 4. The others
    // take the remaining entries in ascending order: 1, 2, then 5 to 9.
    EXPECT_EQ(state.bar.slotIndex, (Bar{0, 3, 4, 1, 2, 5, 6, 7, 8, 9}));
    EXPECT_EQ(state.bar.foreIndex, 0);
    // The background colour starts as slot 2, the drawing colour as slot 0.
    EXPECT_EQ(state.bar.backIndex, 4);
    EXPECT_TRUE(swatchIs(state.bar.swatches[0], BlackColour));
    EXPECT_TRUE(swatchIs(state.bar.swatches[1], WhiteColour));
    EXPECT_TRUE(swatchIs(state.bar.swatches[2], TransparentColour));
    for (std::size_t slot = 3; slot < 10; ++slot)
        EXPECT_TRUE(swatchIs(state.bar.swatches[slot], colourOf(state.bar.slotIndex[slot])))
            << slot;
    EXPECT_TRUE(swatchIs(state.bar.foreSwatch, BlackColour));
    EXPECT_TRUE(swatchIs(state.bar.backSwatch, TransparentColour));
}

TEST_F(PaletteTest, FirstSlotsAndSwatchesShowTheTargetsNotTheNearestEntries) {
    // The distinct palette has no exact black, white or TransparentColour.
    EXPECT_EQ(state.bar.slotIndex[0],
              sheetcore::nearestPaletteIndex(state.model().palette, 0, 0, 0));
    EXPECT_EQ(state.bar.slotIndex[1],
              sheetcore::nearestPaletteIndex(state.model().palette, 255, 255, 255));
    EXPECT_EQ(state.bar.slotIndex[2],
              sheetcore::nearestPaletteIndex(state.model().palette, 255, 0, 128));
    EXPECT_NE(colourOf(state.bar.slotIndex[0]), BlackColour);
    EXPECT_TRUE(swatchIs(state.bar.foreSwatch, BlackColour));
    EXPECT_TRUE(swatchIs(state.bar.backSwatch, TransparentColour));
    // No entry equals one of the three targets, so none is skipped and slots 3 to 9 simply take
    // entries 0 to 6.
    EXPECT_EQ(state.bar.slotIndex, (Bar{state.bar.slotIndex[0], state.bar.slotIndex[1],
                                        state.bar.slotIndex[2], 0, 1, 2, 3, 4, 5, 6}));
    // A later left click on slot 0 shows the entry's own colour.
    state.paletteSlotMouseDown(0, Left, {});
    EXPECT_TRUE(swatchIs(state.bar.foreSwatch, colourOf(state.bar.slotIndex[0])));
}

TEST_F(PaletteTest, APaletteOfFewOtherColoursLeavesTheLastSlotsAsTheyWere) {
    // Recognisable values in the last slots show which ones init does not reach.
    setBar({0, 0, 0, 0, 0, 70, 71, 72, 73, 74}, 0, 0);
    sheetcore::Palette& p = state.model().palette;
    // White entries are skipped when the later slots are filled. With 200 skipped as
    // TransparentColour, only 10 and 250 are left, for slots 3 and 4. Entry 10 appears twice
    // because being nearest to black does not exclude it; only an exact match does.
    for (auto& entry : p)
        entry = {255, 255, 255};
    p[10] = {1, 2, 3};
    p[200] = {255, 0, 128};
    p[250] = {4, 5, 6};
    state.bar.init(state.model().palette);
    // Black's nearest is entry 10; white is entry 0 exactly.
    EXPECT_EQ(state.bar.slotIndex, (Bar{10, 0, 200, 10, 250, 70, 71, 72, 73, 74}));
}

TEST_F(PaletteTest, InitDrawsThePickerGridWithBlackSeparators) {
    const sheetcore::Surface& grid = state.bar.pickerGrid;
    ASSERT_EQ(grid.width(), 257);
    for (int y = 0; y < 257; ++y)
        for (int x = 0; x < 257; ++x) {
            // The 257 pixels are 16 cells of 15 pixels and 17 lines between and around them, at 0,
            // 16 and so on up to 256.
            const bool separator = x % 16 == 0 || y % 16 == 0;
            // Entries run row by row, 16 to a row. At (40, 50) the column is 39 / 16 = 2 and the
            // row 49 / 16 = 3, which gives entry 2 + 16 * 3 = 50.
            const PackedColour want =
                separator ? BlackColour : colourOf((x - 1) / 16 + 16 * ((y - 1) / 16));
            ASSERT_EQ(grid.Point(x, y), want) << x << "," << y;
        }
}

// A click on a slot, followed by the drawing colour, background colour and picker state it must
// lead to. Each case starts from drawing colour 0 and background colour 2.
struct SlotCase {
    int slot;
    MouseButton button;
    Modifiers modifiers;
    std::int16_t fore, back;
    bool pickerOpen;
};

TEST_F(PaletteTest, SlotClicksChooseColoursAndExactlyShiftOpensThePicker) {
    const SlotCase cases[] = {
        {5, Left, {}, 45, 2, false},                   // left: drawing colour
        {6, Right, {}, 0, 46, false},                  // right: background colour
        {7, Middle, {}, 0, 2, false},                  // middle: nothing
        {5, Left, Ctrl, 45, 2, false},                 // Ctrl counts as a plain click
        {5, Left, {true, true, false}, 45, 2, false},  // Shift with Ctrl does not open the picker
        {5, Right, {true, false, true}, 0, 45, false}, // Shift with Alt neither
        {8, Left, Shift, 0, 2, true},                  // Shift opens it, whatever the button
        {9, Middle, Shift, 0, 2, true},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "slot " << c.slot << " button " << int(c.button)
                                          << " shift " << c.modifiers.shift);
        // Slots 3 to 9 hold 43 to 49, so the resulting index tells which slot was used: slot 5
        // gives 45.
        setBar({0, 1, 2, 43, 44, 45, 46, 47, 48, 49}, 0, 2);
        // Reset for each case, as an opened picker remembers the slot it was opened for.
        state.bar.pickerSlot = 0;
        state.windows.pickerVisible = false;
        state.paletteSlotMouseDown(c.slot, c.button, c.modifiers);
        EXPECT_EQ(state.bar.foreIndex, c.fore);
        EXPECT_EQ(state.bar.backIndex, c.back);
        EXPECT_EQ(state.windows.pickerVisible, c.pickerOpen);
        EXPECT_EQ(state.bar.pickerSlot, c.pickerOpen ? c.slot : 0);
        EXPECT_EQ(state.windows.focus, c.pickerOpen ? "cmdReturn" : "picEdit");
        // Only the swatch of the colour just chosen is checked, since setBar left the other one
        // undrawn.
        if (!c.pickerOpen && c.button == Left) {
            EXPECT_TRUE(swatchIs(state.bar.foreSwatch, colourOf(c.fore)));
        }
        if (!c.pickerOpen && c.button == Right) {
            EXPECT_TRUE(swatchIs(state.bar.backSwatch, colourOf(c.back)));
        }
    }
}

// A click at a pixel of the picker grid and the bar, colours and beep it must lead to.
struct PickCase {
    int x, y;
    MouseButton button;
    Modifiers modifiers;
    Bar bar;
    std::int16_t fore, back;
    bool beep;
};

TEST_F(PaletteTest, PickerClicksReplaceTheSlotAndDragTheIndicesAlong) {
    // Slot 5 holds 40, while the drawing and background colours are 12 and 13, which are in no
    // slot. They can therefore move only through Shift and not by following the slot's old value.
    const Bar start{0, 1, 2, 43, 44, 40, 46, 47, 48, 49};
    const Bar with50{0, 1, 2, 43, 44, 50, 46, 47, 48, 49};
    const PickCase cases[] = {
        // Separators and the top row and left column beep and change nothing.
        {16, 40, Left, {}, start, 12, 13, true},
        {40, 32, Left, {}, start, 12, 13, true},
        {0, 5, Left, {}, start, 12, 13, true},
        {256, 256, Left, {}, start, 12, 13, true},
        // (1, 1) picks entry 0, (17, 1) entry 1, (255, 255) entry 255.
        {1, 1, Left, {}, {0, 1, 2, 43, 44, 0, 46, 47, 48, 49}, 12, 13, false},
        {17, 1, Left, {}, {0, 1, 2, 43, 44, 1, 46, 47, 48, 49}, 12, 13, false},
        {255, 255, Left, {}, {0, 1, 2, 43, 44, 255, 46, 47, 48, 49}, 12, 13, false},
        // Entry 50 is column 2, row 3.
        {2 * 16 + 5, 3 * 16 + 5, Left, {}, with50, 12, 13, false},    // only the slot
        {2 * 16 + 5, 3 * 16 + 5, Left, Shift, with50, 50, 13, false}, // Shift, left: drawing colour
        {2 * 16 + 5, 3 * 16 + 5, Right, Shift, with50, 12, 50, false}, // Shift, right: background
        {2 * 16 + 5,
         3 * 16 + 5,
         Left,
         {true, true, false},
         with50,
         12,
         13,
         false}, // Shift with Ctrl: only the slot
        {2 * 16 + 5, 3 * 16 + 5, Middle, Shift, with50, 12, 13,
         false}, // Shift, middle: only the slot
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x << "," << c.y << ") button "
                                          << int(c.button) << " shift " << c.modifiers.shift);
        setBar(start, 12, 13);
        // Set by hand in place of the Shift click that normally opens the picker for a slot.
        state.bar.pickerSlot = 5;
        state.windows.pickerVisible = true;
        state.windows.requestFocus("cmdReturn");
        // The host's counter runs on across the cases, so each one compares with the count just
        // before its click.
        const int beeps = host.beeps;
        state.pickerMouseDown(host, c.button, c.modifiers, c.x, c.y);
        EXPECT_EQ(host.beeps, beeps + (c.beep ? 1 : 0));
        EXPECT_EQ(state.bar.slotIndex, c.bar);
        EXPECT_EQ(state.bar.foreIndex, c.fore);
        EXPECT_EQ(state.bar.backIndex, c.back);
        EXPECT_EQ(state.windows.pickerVisible, c.beep) << "a beep leaves the picker open";
        EXPECT_EQ(state.windows.focus, c.beep ? "cmdReturn" : "picEdit");
        if (!c.beep) {
            EXPECT_TRUE(swatchIs(state.bar.swatches[5], colourOf(c.bar[5])));
        }
    }
}

// Without Shift, a colour that equals the slot's old value still follows it to the new one, and
// the button does not matter: a left click moves the background colour too.
TEST_F(PaletteTest, APickMovesBothIndicesHeldByTheOldValue) {
    setBar({0, 1, 2, 43, 44, 40, 46, 47, 48, 40}, 40, 40);
    state.bar.pickerSlot = 5;
    // The pixel (33, 49) is the first one inside its cell: 32 / 16 = 2 and 48 / 16 = 3, so the
    // entry is 2 + 48.
    state.pickerMouseDown(host, Left, {}, 2 * 16 + 1, 3 * 16 + 1); // entry 50
    EXPECT_EQ(state.bar.slotIndex[5], 50);
    EXPECT_EQ(state.bar.slotIndex[9], 40) << "the other slot with 40 stays";
    EXPECT_EQ(state.bar.foreIndex, 50);
    EXPECT_EQ(state.bar.backIndex, 50);
    EXPECT_TRUE(swatchIs(state.bar.foreSwatch, colourOf(50)));
    EXPECT_TRUE(swatchIs(state.bar.backSwatch, colourOf(50)));
}

TEST_F(PaletteTest, ReturnHidesThePickerAndChangesNothing) {
    // The drawing colour is 40 and the background colour 44, both held by slots, so an unwanted
    // change on closing would show.
    setBar({0, 1, 2, 43, 44, 40, 46, 47, 48, 49}, 40, 44);
    state.paletteSlotMouseDown(3, Left, Shift);
    ASSERT_TRUE(state.windows.pickerVisible);
    state.closePicker();
    EXPECT_FALSE(state.windows.pickerVisible);
    EXPECT_EQ(state.bar.slotIndex, (Bar{0, 1, 2, 43, 44, 40, 46, 47, 48, 49}));
    // The picker's slot is not reset on closing; it stays at the one last opened.
    EXPECT_EQ(state.bar.pickerSlot, 3);
    EXPECT_EQ(state.windows.focus, "picEdit");
}

// bar, fore and back are the state before; index is the colour being taken; the want members are
// the state after.
struct TakeCase {
    const char* name;
    Bar bar;
    std::int16_t fore, back;
    MouseButton button;
    std::int16_t index;
    Bar wantBar;
    std::int16_t wantFore, wantBack;
};

// The slot is found by the old index of the colour that the button stands for. In the first case
// the drawing colour 40 is in slots 3 and 6, and only slot 3 becomes 57. The lookup must use the
// old index, so it has to happen before that colour is overwritten.
TEST_F(PaletteTest, TakeColourIntoBarReplacesTheLowestSlotOfTheIndex) {
    const TakeCase cases[] = {
        {"two slots hold the drawing colour: the lower one only",
         {0, 1, 2, 40, 44, 45, 40, 47, 48, 49},
         40,
         2,
         Left,
         57,
         {0, 1, 2, 57, 44, 45, 40, 47, 48, 49},
         57,
         2},
        {"right button: the background colour",
         {0, 1, 2, 40, 44, 45, 40, 47, 48, 49},
         40,
         2,
         Right,
         57,
         {0, 1, 57, 40, 44, 45, 40, 47, 48, 49},
         40,
         57},
        {"both indices in one slot: only the one asked for moves",
         {0, 1, 2, 43, 44, 40, 46, 47, 48, 49},
         40,
         40,
         Left,
         60,
         {0, 1, 2, 43, 44, 60, 46, 47, 48, 49},
         60,
         40},
        {"no slot holds the index: the bar stays, the index still changes",
         {0, 1, 2, 43, 44, 60, 46, 47, 48, 49},
         60,
         40,
         Right,
         70,
         {0, 1, 2, 43, 44, 60, 46, 47, 48, 49},
         60,
         70},
        {"middle button: nothing",
         {0, 1, 2, 43, 44, 40, 46, 47, 48, 49},
         40,
         2,
         Middle,
         57,
         {0, 1, 2, 43, 44, 40, 46, 47, 48, 49},
         40,
         2},
    };
    for (const TakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        setBar(c.bar, c.fore, c.back);
        state.takeColourIntoBar(c.button, c.index);
        EXPECT_EQ(state.bar.slotIndex, c.wantBar);
        EXPECT_EQ(state.bar.foreIndex, c.wantFore);
        EXPECT_EQ(state.bar.backIndex, c.wantBack);
        if (c.button == Left) {
            EXPECT_TRUE(swatchIs(state.bar.foreSwatch, colourOf(c.index)));
        }
        if (c.button == Right) {
            EXPECT_TRUE(swatchIs(state.bar.backSwatch, colourOf(c.index)));
        }
        // Swatches are checked only for slots whose index changed, as the others were never drawn
        // for the values given by setBar.
        for (std::size_t slot = 0; slot < 10; ++slot) {
            if (c.wantBar[slot] != c.bar[slot]) {
                EXPECT_TRUE(swatchIs(state.bar.swatches[slot], colourOf(c.index)));
            }
        }
    }
}

} // namespace
