/*
 * Plays scripted clicks and steps against AnimationPreview and checks its counters and pictures
 * after each action. makeSheetView paints 26 distinguishable cells, and contentOf turns a 48 x 48
 * picture back into a cell number, so expectations are plain integers. The scenario table drives
 * the parameterised test; three separate tests cover stale counters at opening, a sheet view
 * changed between openings, and the state after closing.
 */
#include "animationpreview.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using sheetcore::CellSize;
using sheetcore::packColour;
using sheetcore::PackedColour;
using sheetcore::Surface;
using zelkin::AnimationPreview;

constexpr int Blank = -1; // a cleared picture
constexpr int Other = -2; // neither a cell nor blank

// Every cell of the test sheet view has its own colour and a mark at its own place, so that a
// wrong cell, a shift or a stray outline shows.
PackedColour cellColour(int column, int row) {
    // The largest values are 10 * 12 + 5 = 125 and 100 + 20 = 120, so both fit a byte and no two
    // cells share a colour.
    return packColour(static_cast<std::uint8_t>(10 * column + 5),
                      static_cast<std::uint8_t>(100 * row + 20), 77);
}

Surface makeSheetView() {
    Surface view(sheetcore::SheetWidth, sheetcore::SheetHeight);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 13; ++column) {
            const int x = CellSize * column, y = CellSize * row;
            view.Line(x, y, x + 47, y + 47, cellColour(column, row),
                      sheetcore::LineShape::FilledBox);
            // Drawn after the fill, which would cover it. The offset grows with column and row, up
            // to (13, 3) in the last cell, and the third component 3 differs from the 77 of every
            // fill.
            view.PSet(x + 1 + column, y + 2 + row, packColour(1, 2, 3));
        }
    return view;
}

// What a 48 x 48 picture holds: cell number column + 13 row, Blank, or Other.
int contentOf(const Surface& picture, const Surface& cleanView) {
    bool blank = true;
    for (int y = 0; y < CellSize && blank; ++y)
        for (int x = 0; x < CellSize && blank; ++x)
            blank = picture.Point(x, y) == picture.BackColor;
    if (blank)
        return Blank;
    // Every pixel has to match, so a cell copied one pixel off matches none and gives Other.
    for (int cell = 0; cell < 26; ++cell) {
        const int cx = CellSize * (cell % 13), cy = CellSize * (cell / 13);
        bool same = true;
        for (int y = 0; y < CellSize && same; ++y)
            for (int x = 0; x < CellSize && same; ++x)
                same = picture.Point(x, y) == cleanView.Point(cx + x, cy + y);
        if (same)
            return cell;
    }
    return Other;
}

struct Action {
    enum Kind { Click, Step, Reopen } kind;
    int x = 0, y = 0;
    // After the action:
    int frameCount = 0;
    // The frame the next step shows, not the one on display.
    int frameCursor = 0;
    int shown = Other; // what display holds after a step (checked only for steps)
    // The scenario test indexes this up to MaxFrames, so MaxFrames may not exceed six.
    std::array<int, 6> frames{Blank, Blank, Blank, Blank, Blank, Blank};
};

Action click(int x, int y, int count, int cursor, std::array<int, 6> frames) {
    return {Action::Click, x, y, count, cursor, Other, frames};
}
Action step(int count, int cursor, int shown, std::array<int, 6> frames) {
    return {Action::Step, 0, 0, count, cursor, shown, frames};
}

// A click in the middle of cell (column, row) of the strip.
int mx(int column) {
    return CellSize * column + 20;
}
int my(int row) {
    return CellSize * row + 30;
}
int cell(int column, int row) {
    // Thirteen to a row as in contentOf, although the strip shows only twelve: cell(2, 1) is 15
    // and cell(11, 1) is 24.
    return column + 13 * row;
}

struct Scenario {
    const char* name;
    std::vector<Action> actions;
};

const int A = cell(0, 0), B = cell(5, 0), C = cell(2, 1), D = cell(11, 1), E = cell(7, 0),
          F = cell(1, 1), _ = Blank;

// A step shows the frame at the cursor, then moves the cursor on, wrapping at the count: with
// three frames it goes 0, 1, 2, 0. A click with six frames held clears them all and chooses
// nothing; the cursor stays where it was, 1 or 4 here, until the next step shows the cleared
// picture there and returns it to 0. A click that adds a frame leaves the cursor alone. Presses
// past the strip clamp, so (577, 97) chooses D.
const std::vector<Scenario> scenarios = {
    {"SixFramesThenTheSeventhClearsAndTheEighthStartsAgain",
     {click(mx(0), my(0), 1, 0, {A, _, _, _, _, _}), click(mx(5), my(0), 2, 0, {A, B, _, _, _, _}),
      click(mx(2), my(1), 3, 0, {A, B, C, _, _, _}), click(mx(11), my(1), 4, 0, {A, B, C, D, _, _}),
      click(mx(7), my(0), 5, 0, {A, B, C, D, E, _}), click(mx(1), my(1), 6, 0, {A, B, C, D, E, F}),
      step(6, 1, A, {A, B, C, D, E, F}), click(mx(3), my(0), 0, 1, {_, _, _, _, _, _}),
      step(0, 0, Blank, {_, _, _, _, _, _}), click(mx(5), my(0), 1, 0, {B, _, _, _, _, _})}},
    {"ThreeFramesCycle",
     {click(mx(0), my(0), 1, 0, {A, _, _, _, _, _}), click(mx(5), my(0), 2, 0, {A, B, _, _, _, _}),
      click(mx(2), my(1), 3, 0, {A, B, C, _, _, _}), step(3, 1, A, {A, B, C, _, _, _}),
      step(3, 2, B, {A, B, C, _, _, _}), step(3, 0, C, {A, B, C, _, _, _}),
      step(3, 1, A, {A, B, C, _, _, _}), step(3, 2, B, {A, B, C, _, _, _})}},
    {"AFrameChosenWhileSteppingJoinsTheCycle",
     {click(mx(0), my(0), 1, 0, {A, _, _, _, _, _}), click(mx(5), my(0), 2, 0, {A, B, _, _, _, _}),
      step(2, 1, A, {A, B, _, _, _, _}), click(mx(2), my(1), 3, 1, {A, B, C, _, _, _}),
      step(3, 2, B, {A, B, C, _, _, _}), step(3, 0, C, {A, B, C, _, _, _}),
      step(3, 1, A, {A, B, C, _, _, _})}},
    {"ClearingWithTheCursorAtFourShowsTheClearedPictures",
     {click(mx(0), my(0), 1, 0, {A, _, _, _, _, _}), click(mx(5), my(0), 2, 0, {A, B, _, _, _, _}),
      click(mx(2), my(1), 3, 0, {A, B, C, _, _, _}), click(mx(11), my(1), 4, 0, {A, B, C, D, _, _}),
      click(mx(7), my(0), 5, 0, {A, B, C, D, E, _}), step(5, 1, A, {A, B, C, D, E, _}),
      step(5, 2, B, {A, B, C, D, E, _}), step(5, 3, C, {A, B, C, D, E, _}),
      step(5, 4, D, {A, B, C, D, E, _}), click(mx(1), my(1), 6, 4, {A, B, C, D, E, F}),
      click(mx(1), my(1), 0, 4, {_, _, _, _, _, _}), step(0, 0, Blank, {_, _, _, _, _, _}),
      step(0, 0, Blank, {_, _, _, _, _, _})}},
    {"CornersOfTheStrip",
     {click(575, 95, 1, 0, {D, _, _, _, _, _}), click(0, 0, 2, 0, {D, A, _, _, _, _}),
      click(47, 47, 3, 0, {D, A, A, _, _, _}), click(48, 48, 4, 0, {D, A, A, cell(1, 1), _, _})}},
    {"PressesOnTheBorderCountForTheNearestCell",
     {click(-2, -1, 1, 0, {A, _, _, _, _, _}), click(577, 97, 2, 0, {A, D, _, _, _, _})}},
    {"StepWithoutFramesShowsTheEmptyPictureAtTheCursor",
     {step(0, 0, Blank, {_, _, _, _, _, _}), step(0, 0, Blank, {_, _, _, _, _, _})}},
    {"TheSameCellTwice",
     {click(mx(5), my(0), 1, 0, {B, _, _, _, _, _}), click(mx(5), my(0), 2, 0, {B, B, _, _, _, _}),
      step(2, 1, B, {B, B, _, _, _, _})}},
    {"ReopeningStartsWithNoFrames",
     {click(mx(0), my(0), 1, 0, {A, _, _, _, _, _}),
      step(1, 0, A, {A, _, _, _, _, _}),
      {Action::Reopen, 0, 0, 0, 0, Other, {_, _, _, _, _, _}},
      click(mx(5), my(0), 1, 0, {B, _, _, _, _, _})}},
};

class AnimationScenarioTest : public testing::TestWithParam<Scenario> {};

TEST_P(AnimationScenarioTest, FramesCountersAndDisplayAfterEveryAction) {
    Surface view = makeSheetView();
    // Copied before the preview sees the view, so the last check can prove that no action drew on
    // it.
    const Surface clean = view;

    AnimationPreview preview;
    preview.open(view);
    int n = 0;
    for (const Action& action : GetParam().actions) {
        SCOPED_TRACE("action " + std::to_string(n++));
        switch (action.kind) {
        case Action::Click:
            preview.chooseFrame(action.x, action.y);
            break;
        case Action::Step:
            preview.step();
            EXPECT_EQ(contentOf(preview.display, clean), action.shown);
            break;
        case Action::Reopen:
            preview.close();
            EXPECT_FALSE(preview.visible);
            preview.open(view);
            break;
        }
        EXPECT_EQ(preview.frameCount, action.frameCount);
        EXPECT_EQ(preview.frameCursor, action.frameCursor);
        for (int k = 0; k < zelkin::MaxFrames; ++k)
            EXPECT_EQ(contentOf(preview.frames[static_cast<std::size_t>(k)], clean),
                      action.frames[static_cast<std::size_t>(k)])
                << "frame " << k;
        EXPECT_TRUE(preview.visible);
    }
    EXPECT_EQ(view.pixels(), clean.pixels());
}

// The scenario's name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Scenarios, AnimationScenarioTest, testing::ValuesIn(scenarios),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationTest, OpeningTakesTheFirstTwelveColumnsAndStartsWithNoFrames) {
    const Surface view = makeSheetView();
    AnimationPreview preview;
    // Left-over values, so that zeros after open prove a reset and not just the defaults.
    preview.frameCount = 4;
    preview.frameCursor = 3;
    preview.open(view);

    EXPECT_EQ(preview.frameCount, 0);
    EXPECT_EQ(preview.frameCursor, 0);
    EXPECT_TRUE(preview.visible);
    // 576 is 12 columns of 48. These checks are fatal because comparing pixels means little on a
    // strip of another size, and the one in the loop stops at the first wrong pixel instead of
    // reporting up to 55296.
    ASSERT_EQ(preview.strip.width(), 576);
    ASSERT_EQ(preview.strip.height(), 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 576; ++x)
            ASSERT_EQ(preview.strip.Point(x, y), view.Point(x, y)) << x << "," << y;
}

TEST(AnimationTest, ReopeningTakesANewSnapshot) {
    Surface view = makeSheetView();
    AnimationPreview preview;
    preview.open(view);
    preview.close();
    // A cell registered in between.
    view.Line(96, 48, 143, 95, packColour(9, 9, 9), sheetcore::LineShape::FilledBox);
    preview.open(view);
    // (100, 50) lies in cell (2, 1), which spans 96..143 by 48..95 and held (25, 120, 77) at the
    // first opening.
    EXPECT_EQ(preview.strip.Point(100, 50), packColour(9, 9, 9));
    preview.chooseFrame(mx(2), my(1));
    // The chosen frame comes from the new snapshot too: its corner is strip pixel (96, 48).
    EXPECT_EQ(preview.frames[0].Point(0, 0), packColour(9, 9, 9));
}

TEST(AnimationTest, ClosingClearsEveryPictureButNotTheCounters) {
    const Surface view = makeSheetView();
    AnimationPreview preview;
    preview.open(view);
    preview.chooseFrame(mx(1), my(0));
    preview.chooseFrame(mx(2), my(0));
    // Puts a picture in display and moves the cursor to 1, so that the checks after closing have
    // something to detect.
    preview.step();
    preview.close();
    EXPECT_FALSE(preview.visible);
    // It is open that resets these, so they last until the preview is opened again.
    EXPECT_EQ(preview.frameCount, 2);
    EXPECT_EQ(preview.frameCursor, 1);
    for (const auto& frame : preview.frames)
        EXPECT_EQ(contentOf(frame, view), Blank);
    EXPECT_EQ(contentOf(preview.display, view), Blank);
}

} // namespace
