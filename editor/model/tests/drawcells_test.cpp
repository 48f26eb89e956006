/*
 * Checks the band arithmetic with tables of named cases. A band's stored ends become cells through
 * bandEndCells, and lineCells, boxCells and clipRect turn such cells into pixels or a clip. Each
 * stage is tested on its own, the later ones with cells given directly through band.
 */
#include "drawcells.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

using namespace zelkin;

namespace {

std::vector<CellPoint> cells(std::initializer_list<std::pair<int, int>> list) {
    std::vector<CellPoint> out;
    for (auto [c, r] : list)
        out.push_back({static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)});
    return out;
}

BandCells band(int c1, int r1, int c2, int r2) {
    return {static_cast<std::int16_t>(c1), static_cast<std::int16_t>(r1),
            static_cast<std::int16_t>(c2), static_cast<std::int16_t>(r2)};
}

// Canvas pixel centre of a cell, as the band stores it.
std::int16_t centre(int cell) {
    // Cell 47 gives 285 and cell -1 gives -3.
    return static_cast<std::int16_t>(6 * cell + 3);
}

struct EndCase {
    const char* name;
    int x1, y1, x2, y2;
    BandCells expected;
};

TEST(BandEndCells, DivideTowardZero) {
    // Below zero a stored centre loses a cell on the way back: centre(-2) is -9, and -9 / 6 is -1;
    // centre(-4) is -21, giving -3. centre(50) is 303 and comes back as 50, since ends past the
    // right edge are not clamped here.
    const std::vector<EndCase> cases = {
        {"inside", centre(0), centre(0), centre(47), centre(47), band(0, 0, 47, 47)},
        {"reversed", centre(20), centre(9), centre(3), centre(1), band(20, 9, 3, 1)},
        // pixelAt(-7) = -8 / 6 = -1, stored as -3, which divides back to column 0
        {"one cell left", centre(0), centre(0), centre(-1), centre(0), band(0, 0, 0, 0)},
        {"two cells left", centre(0), centre(0), centre(-2), centre(0), band(0, 0, -1, 0)},
        {"four cells above", centre(5), centre(5), centre(5), centre(-4), band(5, 5, 5, -3)},
        {"past the right", centre(47), centre(47), centre(50), centre(48), band(47, 47, 50, 48)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bandEndCells(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1),
                               static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2)),
                  c.expected);
    }
}

TEST(BandEndCells, ReleaseEightPixelsLeftEndsInColumnZeroAndTwentyInColumnMinusTwo) {
    // A pointer at x = -8 lies in column (-9 rounded) / 6 = -1; x = -20 in -21 / 6 = -3.
    EXPECT_EQ(bandEndCells(centre(4), centre(4), centre(-1), centre(4)).c2, 0);
    // centre(-3) is -15, and -15 / 6 truncates to -2.
    EXPECT_EQ(bandEndCells(centre(4), centre(4), centre(-3), centre(4)).c2, -2);
}

struct CellsCase {
    const char* name;
    BandCells band;
    // Compared as a sequence, so drawing order counts and not just the set of pixels.
    std::vector<CellPoint> expected;
};

TEST(LineCells, OnePixelPerColumnWithSingleSlope) {
    // A row is the start row plus the slope times the columns travelled, rounded with ties to
    // even: at slope 0.5, column 1 rounds 0.5 to 0 and column 3 rounds 1.5 to 2. Columns outside
    // still count as travelled, so band(-2, 0, 1, 3) enters at (0, 2). A vertical band has no
    // finite slope and gives each row from the pressed end to the released one.
    const std::vector<CellsCase> cases = {
        {"3.5 rounds to 4", band(0, 0, 2, 7), cells({{0, 0}, {1, 4}, {2, 7}})},
        {"ties to even", band(0, 0, 4, 2), cells({{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}})},
        {"vertical downward", band(5, 9, 5, 2),
         cells({{5, 9}, {5, 8}, {5, 7}, {5, 6}, {5, 5}, {5, 4}, {5, 3}, {5, 2}})},
        {"single point", band(7, 7, 7, 7), cells({{7, 7}})},
        {"right to left", band(3, 0, 0, 3), cells({{3, 0}, {2, 1}, {1, 2}, {0, 3}})},
        // 0.1 kept as a single is a little above 0.1, so 5 x slope passes 0.5 and rounds up,
        // where double precision would give exactly 0.5 and round down to the even 0.
        {"single precision decides", band(0, 0, 10, 1),
         cells({{0, 0},
                {1, 0},
                {2, 0},
                {3, 0},
                {4, 0},
                {5, 1},
                {6, 1},
                {7, 1},
                {8, 1},
                {9, 1},
                {10, 1}})},
        {"steep line leaves gaps", band(0, 0, 1, 10), cells({{0, 0}, {1, 10}})},
        {"columns left of the cell skipped", band(-2, 0, 1, 3), cells({{0, 2}, {1, 3}})},
        {"rows outside skipped", band(0, 46, 3, 49), cells({{0, 46}, {1, 47}})},
        {"vertical outside", band(48, 0, 48, 5), {}},
        {"vertical rows clipped", band(2, -2, 2, 1), cells({{2, 0}, {2, 1}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineCells(c.band), c.expected);
    }
}

TEST(LineCells, SinglePrecisionAnswerDiffersFromDouble) {
    // The second answer: with the slope in double precision column 5 would take row 0.
    const double slope = 1.0 / 10.0;
    // nearbyint follows the current rounding mode, by default to nearest with ties to even, and 5
    // * 0.1 is exactly 0.5 in double.
    EXPECT_EQ(std::nearbyint(5 * slope), 0.0);
    EXPECT_EQ(lineCells(band(0, 0, 10, 1))[5], (CellPoint{5, 1}));
}

TEST(BoxCells, EveryPixelInsideTheCell) {
    // Both axes run from the pressed end to the released one, so band(2, 2, 1, 1) starts at (2,
    // 2). Pixels outside are dropped, not moved to the edge.
    const std::vector<CellsCase> cases = {
        {"one pixel", band(4, 4, 4, 4), cells({{4, 4}})},
        {"two by two reversed", band(2, 2, 1, 1), cells({{2, 2}, {2, 1}, {1, 2}, {1, 1}})},
        {"hanging over the top left", band(-1, -1, 0, 1), cells({{0, 0}, {0, 1}})},
        {"hanging over the bottom right", band(47, 46, 49, 48), cells({{47, 46}, {47, 47}})},
        {"wholly outside", band(-5, 0, -1, 3), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boxCells(c.band), c.expected);
    }
    EXPECT_EQ(boxCells(band(0, 0, 47, 47)).size(), 48u * 48u);
}

struct ClipCase {
    const char* name;
    BandCells band;
    ClipRect expected;
};

TEST(ClipRect, DraggedInEveryDirectionAndPastTheEdges) {
    // Both ends are inclusive, so 2 to 5 is 4 wide. Clamping comes before measuring: 40 to 60
    // becomes 40 to 47, 8 wide, and 50 to 55 becomes 47 to 47, a clip 1 wide at the edge instead
    // of an empty one.
    const std::vector<ClipCase> cases = {
        {"down right", band(2, 3, 5, 9), {2, 3, 4, 7}},
        {"up left", band(5, 9, 2, 3), {2, 3, 4, 7}},
        {"up right", band(2, 9, 5, 3), {2, 3, 4, 7}},
        {"down left", band(5, 3, 2, 9), {2, 3, 4, 7}},
        {"single pixel", band(7, 8, 7, 8), {7, 8, 1, 1}},
        {"beyond the right edge", band(40, 0, 60, 0), {40, 0, 8, 1}},
        {"beyond the bottom", band(0, 40, 0, 100), {0, 40, 1, 8}},
        {"beyond the left and top", band(3, 3, -5, -9), {0, 0, 4, 4}},
        {"whole cell and more", band(-10, -10, 60, 60), {0, 0, 48, 48}},
        {"wholly right of the cell", band(50, 2, 55, 2), {47, 2, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clipRect(c.band), c.expected);
    }
}

} // namespace
