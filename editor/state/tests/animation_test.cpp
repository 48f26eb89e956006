/*
 * Checks that the animation preview reads the sheet without disturbing the editor. The tests drive
 * EditorState through its handlers: they open the preview, click cells in its strip, step it and
 * close it, then compare pixels, model data and focus with what they were. Cells are 48 pixels
 * square, so a click at x = 150 falls in column 3.
 */
#include "editorfixture.h"

using namespace zelkin;
using namespace zelkin::testing;

namespace {

using AnimeTest = EditorFixture;

// Everything the preview must leave alone.
struct Untouched {
    // Copies the values, so later changes to the state cannot reach the snapshot.
    explicit Untouched(const EditorState& s)
        : sheet(s.model().sheet), edit(s.model().editBuffer), subs(s.model().subBuffer),
          view(s.document.sheetView.pixels()), canvases{s.side(Side::Edit).canvas.pixels(),
                                                        s.side(Side::Sub).canvas.pixels()},
          previews{s.side(Side::Edit).preview.pixels(), s.side(Side::Sub).preview.pixels()},
          selected(s.model().selectedCell) {}
    // The defaulted comparison covers each member, so a member added here is checked without
    // further code.
    friend bool operator==(const Untouched&, const Untouched&) = default;

    sheetcore::Sheet sheet;
    sheetcore::CellBuffer edit, subs;
    sheetcore::Pixels view;
    std::array<sheetcore::Pixels, 2> canvases, previews;
    sheetcore::Cell selected;
};

TEST_F(AnimeTest, StripHasNoOutlineAndTheSheetViewKeepsIt) {
    // The cell lies within the strip's 12 by 2 cells, so an outline copied from the view would
    // show up in the pixel loop below.
    state.sheetViewMouseDown(Left, {}, 150, 60); // cell (3, 1)
    const auto viewWithOutline = state.document.sheetView.pixels();
    state.openAnimation();

    EXPECT_TRUE(state.animation.visible);
    EXPECT_EQ(state.document.sheetView.pixels(), viewWithOutline);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 576; ++x)
            ASSERT_EQ(state.animation.strip.Point(x, y), sheetColour(x, y)) << x << "," << y;
}

// One run per active canvas: `focus` is the control expected to have the focus after closing.
struct SessionCase {
    const char* name;
    bool subsActive;
    const char* focus;
};

class AnimeSessionTest : public EditorFixture, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(AnimeSessionTest, ChangesNothingAndGivesTheFocusBack) {
    if (GetParam().subsActive)
        state.switchCanvas();
    // Loading a cell gives the active canvas contents that the preview could spoil.
    state.sheetViewMouseDown(Left, {}, 600, 10); // cell (12, 0), beyond the strip
    state.loadCell(host);
    const Untouched before(state);

    state.openAnimation();
    // Mixes buttons, Shift and both rows: i = 1 is a right click with Shift on cell (1, 1), i = 4
    // a left click with Shift on cell (4, 0).
    for (int i = 0; i < 7; ++i)
        state.animationStripMouseDown(i % 2 == 0 ? Left : Right, i % 3 == 1 ? Shift : Modifiers{},
                                      48 * i + 5, 48 * (i % 2) + 5);
    for (int i = 0; i < 3; ++i)
        state.animationStep();
    // A click between steps, on cell (2, 1), covers changing the frames after the animation has
    // begun to run.
    state.animationStripMouseDown(Right, {}, 100, 50);
    state.animationStep();
    // Taken just before closing, so requests made earlier are left out and closing must add
    // exactly one.
    const int focusRequests = state.windows.focus.serial();
    state.closeAnimation();

    EXPECT_TRUE(Untouched(state) == before);
    EXPECT_FALSE(state.animation.visible);
    EXPECT_EQ(state.windows.focus, GetParam().focus);
    EXPECT_EQ(state.windows.focus.serial(), focusRequests + 1);
}

INSTANTIATE_TEST_SUITE_P(ActiveCanvas, AnimeSessionTest,
                         ::testing::Values(SessionCase{"Edit", false, "picEdit"},
                                           SessionCase{"Subs", true, "picSubs"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The strip and frames must come from the sheet as it is at reopening, not from the first session.
TEST_F(AnimeTest, ReopeningShowsACellRegisteredInBetween) {
    state.openAnimation();
    state.animationStripMouseDown(Left, {}, 50, 5);
    state.closeAnimation();

    state.sheetViewMouseDown(Left, {}, 60, 5); // cell (1, 0)
    state.registerCell();                      // the untouched canvas: TransparentColour
    state.openAnimation();
    // The click of the first session must leave no frame behind.
    EXPECT_EQ(state.animation.frameCount, 0);
    EXPECT_EQ(state.animation.strip.Point(48 + 20, 20), sheetcore::TransparentColour);
    // The registered cell's border is clean in the strip although it is the selected cell.
    EXPECT_EQ(state.animation.strip.Point(48, 0), sheetcore::TransparentColour);
    // x = 50 is again column 1, so the first frame must be the newly registered cell, and its
    // pixel (0, 0) is the strip's (48, 0).
    state.animationStripMouseDown(Left, {}, 50, 5);
    EXPECT_EQ(state.animation.frames[0].Point(0, 0), sheetcore::TransparentColour);
}

} // namespace
