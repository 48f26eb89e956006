/*
 * Checks that the animation preview shows the sheet's cells without the selection outline and
 * leaves the rest of the editor as it was. The session test takes a snapshot of the sheet, buffers
 * and pictures, runs a whole preview session and compares a second snapshot with the first. It
 * runs once with each canvas active.
 */
#include "editorfixture.h"

using namespace zelkin;
using namespace zelkin::testing;

namespace {

using AnimeTest = EditorFixture;

// Everything the preview must leave alone.
struct Untouched {
    explicit Untouched(const EditorState& s)
        : sheet(s.model().sheet), edit(s.model().editBuffer), subs(s.model().subBuffer),
          view(s.document.picMain.pixels()), canvases{s.side(Side::Edit).canvas.pixels(),
                                                      s.side(Side::Subs).canvas.pixels()},
          previews{s.side(Side::Edit).preview.pixels(), s.side(Side::Subs).preview.pixels()},
          selected(s.model().selectedCell) {}
    // The defaulted comparison covers every member, so a field added to the snapshot joins the
    // check by itself.
    friend bool operator==(const Untouched&, const Untouched&) = default;

    sheetcore::Sheet sheet;
    sheetcore::CellBuffer edit, subs;
    std::vector<sheetcore::PackedColour> view;
    std::array<std::vector<sheetcore::PackedColour>, 2> canvases, previews;
    sheetcore::Cell selected;
};

TEST_F(AnimeTest, StripHasNoOutlineAndTheSheetViewKeepsIt) {
    state.picMainMouseDown(1, 0, 150, 60); // cell (3, 1)
    const auto viewWithOutline = state.document.picMain.pixels();
    state.cmdAnimeClick();

    EXPECT_TRUE(state.animation.form4Visible);
    EXPECT_EQ(state.document.picMain.pixels(), viewWithOutline);
    // The strip is 12 by 2 cells of 48 pixels: 576 x 96.
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 576; ++x)
            ASSERT_EQ(state.animation.picSelect.Point(x, y), sheetColour(x, y)) << x << "," << y;
}

struct SessionCase {
    const char* name;
    bool subsActive;
    const char* focus;
};

class AnimeSessionTest : public EditorFixture, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(AnimeSessionTest, ChangesNothingAndGivesTheFocusBack) {
    if (GetParam().subsActive)
        state.switchCanvas();
    // 600 / 48 gives column 12, while the strip ends at column 11.
    state.picMainMouseDown(1, 0, 600, 10); // cell (12, 0), beyond the strip
    state.imgEditClick(host);
    // Taken after the cell is loaded, so that only the preview session can make a difference.
    const Untouched before(state);

    state.cmdAnimeClick();
    // Buttons alternate between 1 and 2 and shift runs through 0, 1 and 2, while the presses
    // zigzag between the two rows: (0, 0), (1, 1), (2, 0) and so on to (6, 0).
    for (int i = 0; i < 7; ++i)
        state.picSelectMouseDown(1 + i % 2, i % 3, 48 * i + 5, 48 * (i % 2) + 5);
    for (int i = 0; i < 3; ++i)
        state.cmdMoveClick();
    state.picSelectMouseDown(2, 0, 100, 50);
    state.cmdMoveClick();
    // Read just before the exit, so the last check proves that closing makes exactly one focus
    // request.
    const int focusRequests = state.windows.focus.serial();
    state.form4ExitClick();

    EXPECT_TRUE(Untouched(state) == before);
    EXPECT_FALSE(state.animation.form4Visible);
    EXPECT_EQ(state.windows.focus, GetParam().focus);
    EXPECT_EQ(state.windows.focus.serial(), focusRequests + 1);
}

INSTANTIATE_TEST_SUITE_P(ActiveCanvas, AnimeSessionTest,
                         ::testing::Values(SessionCase{"Edit", false, "picEdit"},
                                           SessionCase{"Subs", true, "picSubs"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimeTest, ReopeningShowsACellRegisteredInBetween) {
    state.cmdAnimeClick();
    state.picSelectMouseDown(1, 0, 50, 5);
    state.form4ExitClick();

    state.picMainMouseDown(1, 0, 60, 5); // cell (1, 0)
    state.imgRegClick();                 // the untouched canvas: TransparentColour
    state.cmdAnimeClick();
    // A cell was picked before the window was closed; reopening must start from a count of 0.
    EXPECT_EQ(state.animation.FrameCount, 0);
    EXPECT_EQ(state.animation.picSelect.Point(48 + 20, 20), sheetcore::TransparentColour);
    // The registered cell's border is clean in the strip although it is the selected cell.
    EXPECT_EQ(state.animation.picSelect.Point(48, 0), sheetcore::TransparentColour);
    state.picSelectMouseDown(1, 0, 50, 5);
    EXPECT_EQ(state.animation.picSelected[0].Point(0, 0), sheetcore::TransparentColour);
}

} // namespace
