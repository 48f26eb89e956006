/*
 * Draws on small surfaces and compares the pixels with a result reached another way: a letter
 * grid, a second drawing call, or a formula applied pixel by pixel. Grids show chosen cases at a
 * glance, while seeded noise covers many sizes, pens and positions. Drawing state such as DrawMode
 * and DrawStyle belongs to the surface, so tests set it before the call and work on copies of one
 * original. Other tests count calls of onChanged, follow storage through holdsPixels(), which a
 * call of pixels() turns on, and check flood fills as lists of spans.
 */
#include "sheetcore/surface.h"

#include "grid.h"
#include "surface_pictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace sheetcore {
namespace {

using testsupport::colourOf;
using testsupport::Grid;
using testsupport::gridOf;
using testsupport::surfaceOf;

// A surface of many colours, so that a pixel changed twice by different amounts shows.
Surface noisySurface(int width, int height, unsigned seed) {
    Surface surface(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            surface.pixelRef(x, y) = static_cast<PackedColour>(random() & 0xFFFFFF);
        }
    }
    return surface;
}

struct LineCase {
    PixelPoint a;
    PixelPoint b;
    std::vector<PixelPoint> expected;
};

// The points are compared in order, from a towards b, so a line and its reverse are different
// results: (0,0)-(3,0) starts at column 0, (3,1)-(0,1) at column 3. A line from a point to itself
// has no pixels.
TEST(LinePixels, LeavesTheEndPointOut) {
    const LineCase cases[] = {
        {{0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        {{3, 1}, {0, 1}, {{3, 1}, {2, 1}, {1, 1}}},
        {{2, 5}, {2, 2}, {{2, 5}, {2, 4}, {2, 3}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {{3, 0}, {0, 3}, {{3, 0}, {2, 1}, {1, 2}}},
        {{0, 0}, {1, 0}, {{0, 0}}},
        {{4, 4}, {4, 4}, {}},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(linePixels(c.a, c.b), c.expected)
            << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y << ")";
    }
}

TEST(LinePixels, StepsOncePerPixelAlongTheLongerAxisAndStayNearTheTrueLine) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-30, 30);
    for (int round = 0; round < 2000; ++round) {
        const PixelPoint a{coordinate(random), coordinate(random)};
        const PixelPoint b{coordinate(random), coordinate(random)};
        const std::vector<PixelPoint> pixels = linePixels(a, b);
        const int dx = b.x - a.x;
        const int dy = b.y - a.y;
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        ASSERT_EQ(static_cast<int>(pixels.size()), std::max(std::abs(dx), std::abs(dy)));
        // Both ends fell on the same point. front() and back() below need at least one pixel.
        if (pixels.empty()) {
            continue;
        }
        ASSERT_EQ(pixels.front(), a);
        const PixelPoint last = pixels.back();
        ASSERT_LE(std::max(std::abs(b.x - last.x), std::abs(b.y - last.y)), 1);
        for (std::size_t k = 0; k < pixels.size(); ++k) {
            const PixelPoint p = pixels[k];
            // Distance from the true line along the shorter axis, at most half a pixel.
            const long along = xMajor ? p.x - a.x : p.y - a.y;
            const long across = xMajor ? p.y - a.y : p.x - a.x;
            const long major = xMajor ? dx : dy;
            const long minor = xMajor ? dy : dx;
            // The half-pixel bound multiplied out, so that it stays in whole numbers. For a line
            // from (0,0) to (5,2), at 3 columns along the true height is 1.2: a pixel at height 1
            // gives |2*1*5 - 2*3*2| = 2, within 5, while height 2 gives |20 - 12| = 8 and fails.
            ASSERT_LE(std::labs(2 * across * major - 2 * along * minor), std::labs(major));
            if (k > 0) {
                const PixelPoint q = pixels[k - 1];
                ASSERT_EQ(std::abs(xMajor ? p.x - q.x : p.y - q.y), 1);
                ASSERT_LE(std::abs(xMajor ? p.y - q.y : p.x - q.x), 1);
            }
        }
    }
}

TEST(SurfaceLine, GridLineCoversTheSurfaceWithoutItsEndPoint) {
    Surface surface(289, 289);
    // The end is left out, so it has to be 289, one past the last column, for the line to reach
    // column 288. The second line does the same downwards.
    surface.Line(0, 6, 289, 6, BlackColour);
    surface.Line(6, 0, 6, 289, BlackColour);
    for (int y = 0; y < 289; ++y) {
        for (int x = 0; x < 289; ++x) {
            ASSERT_EQ(surface.Point(x, y), x == 6 || y == 6 ? BlackColour : WhiteColour)
                << x << "," << y;
        }
    }
}

TEST(SurfaceLine, LineInsideLeavesItsEndPointOut) {
    Surface surface = surfaceOf({".....", "....."});
    surface.Line(0, 1, 3, 1, BlackColour);
    EXPECT_EQ(gridOf(surface), (Grid{".....", "###.."}));
}

TEST(SurfaceLine, LineIsClippedAtTheEdges) {
    Surface surface = surfaceOf({"....", "....", "...."});
    surface.Line(-2, -2, 6, 6, BlackColour);
    // Drawn after the diagonal, which had also marked (2,2), so the copy pen leaves that pixel
    // red. The ends lie far outside and must neither stop the line nor shift it.
    surface.Line(-100000, 2, 100000, 2, packColour(255, 0, 0));
    EXPECT_EQ(gridOf(surface), (Grid{"#...", ".#..", "rrrr"}));
}

// Rows and columns take a shorter way than the point-by-point walk; they must come out the
// same, pixel for pixel, in every pen, whichever way they run and wherever the surface cuts them.
struct PenCase {
    const char* label;
    int drawMode;
    int drawStyle;
};

const PenCase Pens[] = {
    {"copy", DrawModeCopyPen, DrawStyleSolid},
    {"xor", DrawModeXorPen, DrawStyleSolid},
    {"dotted copy", DrawModeCopyPen, DrawStyleDot},
    {"dotted xor", DrawModeXorPen, DrawStyleDot},
};

Surface withPen(const Surface& original, const PenCase& pen) {
    Surface surface = original;
    surface.DrawMode = pen.drawMode;
    surface.DrawStyle = pen.drawStyle;
    return surface;
}

struct StraightLine {
    int x1, y1, x2, y2;
};

// lineByPoints is the yardstick and Line the call under test; both start from equal copies with
// the same pen. A failed ASSERT returns from this helper only, so a caller goes on to its next
// line.
void expectLineAsWalked(const Surface& original, const StraightLine& l, PackedColour colour) {
    for (const PenCase& pen : Pens) {
        Surface fast = withPen(original, pen);
        Surface walked = withPen(original, pen);
        fast.Line(l.x1, l.y1, l.x2, l.y2, colour);
        walked.lineByPoints(l.x1, l.y1, l.x2, l.y2, colour);
        ASSERT_EQ(fast.pixels(), walked.pixels())
            << pen.label << " (" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ") on "
            << original.width() << "x" << original.height();
    }
}

TEST(SurfaceLine, RowsAndColumnsMatchThePointByPointWalkAtTheEdges) {
    const Surface original = noisySurface(9, 7, 3);
    const int w = original.width();
    const int h = original.height();
    std::vector<StraightLine> lines;
    // Every start and end around and across each edge, in both directions.
    const int xs[] = {-3, -1, 0, 1, 4, w - 2, w - 1, w, w + 1, w + 5};
    // On the 9 by 7 surface the values lie before, on and after both edges. Ten fixed positions
    // times ten starts times ten ends make 1000 rows and as many columns, among them lines whose
    // start and end are equal, which must draw as little as the walk does.
    const int ys[] = {-3, -1, 0, 1, 3, h - 2, h - 1, h, h + 1, h + 5};
    for (const int y : ys)
        for (const int a : xs)
            for (const int b : xs)
                lines.push_back({a, y, b, y});
    for (const int x : xs)
        for (const int a : ys)
            for (const int b : ys)
                lines.push_back({x, a, x, b});
    // Colours beyond twenty-four bits must be cut the same way too.
    for (const PackedColour colour : {BlackColour, packColour(12, 200, 99), PackedColour{-1}}) {
        for (const StraightLine& l : lines)
            expectLineAsWalked(original, l, colour);
    }
}

TEST(SurfaceLine, RandomRowsAndColumnsMatchThePointByPointWalk) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> side(1, 40);
    for (int round = 0; round < 300; ++round) {
        const Surface original = noisySurface(side(random), side(random), round);
        std::uniform_int_distribution<int> x(-20, original.width() + 20);
        std::uniform_int_distribution<int> y(-20, original.height() + 20);
        const PackedColour colour = static_cast<PackedColour>(random() & 0xFFFFFF);
        const int a = x(random);
        const int b = y(random);
        // Row and column share their start (a, b). The ranges reach 20 pixels past the surface on
        // each side, so a line may begin, end or lie wholly outside.
        expectLineAsWalked(original, {a, b, x(random), b}, colour);
        expectLineAsWalked(original, {a, b, a, y(random)}, colour);
    }
}

// Far-off ends cannot be walked in a test's time; the part on the surface is all that counts.
TEST(SurfaceLine, RowsAndColumnsFromFarOffDrawOnlyThePartOnTheSurface) {
    const Surface original = noisySurface(6, 5, 4);
    // Each near line starts and ends just outside where its far line does, or at the same inner
    // point, so both cross the same pixels. From INT_MIN to -1 is an odd distance, 2147483647, so
    // dots counted from the start of the line would fall on other pixels; they must depend on the
    // place on the surface. The last pair lies above the surface and draws nothing.
    const struct {
        StraightLine far;
        StraightLine near;
    } cases[] = {
        {{INT_MIN, 2, INT_MAX, 2}, {-1, 2, 7, 2}},
        {{INT_MAX, 2, INT_MIN, 2}, {7, 2, -1, 2}},
        {{3, INT_MIN, 3, INT_MAX}, {3, -1, 3, 6}},
        {{3, INT_MAX, 3, INT_MIN}, {3, 6, 3, -1}},
        {{INT_MIN, 1, 4, 1}, {-1, 1, 4, 1}},
        {{INT_MAX, 1, 2, 1}, {7, 1, 2, 1}},
        {{2, INT_MIN, 2, 3}, {2, -1, 2, 3}},
        {{2, INT_MAX, 2, 3}, {2, 6, 2, 3}},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MIN}, {-1, -1, 7, -1}},
    };
    for (const auto& c : cases) {
        for (const PenCase& pen : Pens) {
            Surface fast = withPen(original, pen);
            Surface walked = withPen(original, pen);
            fast.Line(c.far.x1, c.far.y1, c.far.x2, c.far.y2, packColour(1, 2, 3));
            walked.lineByPoints(c.near.x1, c.near.y1, c.near.x2, c.near.y2, packColour(1, 2, 3));
            EXPECT_EQ(fast.pixels(), walked.pixels())
                << pen.label << " (" << c.far.x1 << "," << c.far.y1 << ")-(" << c.far.x2 << ","
                << c.far.y2 << ")";
        }
    }
}

struct BoxCase {
    int x1, y1, x2, y2;
    Grid expected;
};

const Grid Blank = {"......", "......", "......", "......", "......"};

// Unlike a line, a box includes its second corner. With corners (-1,-1) and (6,5) all four sides
// lie just outside the 6 by 5 surface, so nothing shows; with (5,4) the right and bottom sides
// come into view. The INT_MIN to INT_MAX boxes have a width that does not fit an int, and their
// sides must still be clipped correctly.
const BoxCase BoxCases[] = {
    {1, 1, 4, 3, {"......", ".####.", ".#..#.", ".####.", "......"}},
    {4, 3, 1, 1, {"......", ".####.", ".#..#.", ".####.", "......"}},
    {1, 3, 4, 1, {"......", ".####.", ".#..#.", ".####.", "......"}},
    {4, 1, 1, 3, {"......", ".####.", ".#..#.", ".####.", "......"}},
    {2, 2, 2, 2, {"......", "......", "..#...", "......", "......"}},
    {1, 2, 4, 2, {"......", "......", ".####.", "......", "......"}},
    {3, 4, 3, 0, {"...#..", "...#..", "...#..", "...#..", "...#.."}},
    {0, 0, 1, 1, {"##....", "##....", "......", "......", "......"}},
    {-1, -1, 6, 5, {"......", "......", "......", "......", "......"}},
    {-1, -1, 5, 4, {".....#", ".....#", ".....#", ".....#", "######"}},
    {-3, 1, 2, 8, {"......", "###...", "..#...", "..#...", "..#..."}},
    {INT_MIN, 1, 2, INT_MAX, {"......", "###...", "..#...", "..#...", "..#..."}},
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {"......", "......", "......", "......", "......"}},
};

TEST(SurfaceBox, OutlinesIncludeBothCornersWhateverTheirOrder) {
    for (const BoxCase& c : BoxCases) {
        Surface surface = surfaceOf(Blank);
        surface.Line(c.x1, c.y1, c.x2, c.y2, BlackColour, LineShape::Box);
        EXPECT_EQ(gridOf(surface), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

// The outline worked out pixel by pixel: both corners in, each pixel met once, in every pen.
TEST(SurfaceBox, MatchesTheOutlineWorkedOutPixelByPixel) {
    std::mt19937 random(13);
    std::uniform_int_distribution<int> side(1, 20);
    for (int round = 0; round < 300; ++round) {
        const Surface original = noisySurface(side(random), side(random), round);
        std::uniform_int_distribution<int> x(-8, original.width() + 8);
        std::uniform_int_distribution<int> y(-8, original.height() + 8);
        const int x1 = x(random), y1 = y(random), x2 = x(random), y2 = y(random);
        const PackedColour colour = static_cast<PackedColour>(random() & 0xFFFFFF);
        for (const PenCase& pen : Pens) {
            Surface drawn = withPen(original, pen);
            drawn.Line(x1, y1, x2, y2, colour, LineShape::Box);
            Surface expected = original;
            for (int py = 0; py < original.height(); ++py) {
                for (int px = 0; px < original.width(); ++px) {
                    const bool across = px >= std::min(x1, x2) && px <= std::max(x1, x2);
                    const bool down = py >= std::min(y1, y2) && py <= std::max(y1, y2);
                    // A pixel belongs to the outline if it is on the top or bottom row within the
                    // columns, or on the left or right column within the rows. A corner satisfies
                    // both halves but is still visited once, so xor changes it once.
                    const bool outline =
                        (across && (py == y1 || py == y2)) || (down && (px == x1 || px == x2));
                    // Dots sit where x + y is even, measured on the surface and not from a corner
                    // of the box.
                    const bool inked = pen.drawStyle != DrawStyleDot || (px + py) % 2 == 0;
                    if (!outline || !inked)
                        continue;
                    PackedColour& pixel = expected.pixelRef(px, py);
                    // The mask is applied after either pen, so a result keeps to twenty-four bits
                    // whatever the operands.
                    pixel = (pen.drawMode == DrawModeXorPen ? pixel ^ colour : colour) & 0xFFFFFF;
                }
            }
            ASSERT_EQ(drawn.pixels(), expected.pixels())
                << pen.label << " (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
        }
    }
}

TEST(SurfaceBox, XorBoxMeetsEachPixelOnceAndTwiceRestores) {
    for (const BoxCase& c : BoxCases) {
        Surface surface = surfaceOf(Blank);
        surface.DrawMode = DrawModeXorPen;
        // White xor white is black, so each pixel met once shows as # on the blank surface and the
        // grids of the copy pen can be used again. A corner drawn by two sides would turn back to
        // white and leave a gap. The same box once more turns black back to white.
        surface.Line(c.x1, c.y1, c.x2, c.y2, WhiteColour, LineShape::Box);
        EXPECT_EQ(gridOf(surface), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        surface.Line(c.x1, c.y1, c.x2, c.y2, WhiteColour, LineShape::Box);
        EXPECT_EQ(gridOf(surface), Blank) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST(SurfaceBox, DottedXorBoxTwiceRestoresEvenWithCornersSwapped) {
    const Surface original = noisySurface(40, 30, 1);
    Surface surface = original;
    surface.DrawMode = DrawModeXorPen;
    surface.DrawStyle = DrawStyleDot;
    surface.Line(3, 4, 30, 21, WhiteColour, LineShape::Box);
    // Without this check a box that draws nothing would also pass the comparison after the second
    // call.
    EXPECT_NE(surface.pixels(), original.pixels());
    surface.Line(30, 21, 3, 4, WhiteColour, LineShape::Box);
    EXPECT_EQ(surface.pixels(), original.pixels());
}

TEST(SurfaceBox, DottedOutlineTouchesOnlyEveryOtherPixel) {
    Surface surface = surfaceOf(Blank);
    surface.DrawMode = DrawModeXorPen;
    surface.DrawStyle = DrawStyleDot;
    surface.Line(1, 1, 4, 3, WhiteColour, LineShape::Box);
    // With dots where x + y is even, the top row keeps columns 1 and 3, the middle row keeps only
    // its right side at column 4, and the bottom row repeats the top.
    EXPECT_EQ(gridOf(surface), (Grid{"......", ".#.#..", "....#.", ".#.#..", "......"}));
}

TEST(SurfaceLine, DottedXorLineTwiceRestores) {
    const Surface original = noisySurface(30, 30, 2);
    Surface surface = original;
    surface.DrawMode = DrawModeXorPen;
    surface.DrawStyle = DrawStyleDot;
    surface.Line(2, 3, 27, 19, WhiteColour);
    EXPECT_NE(surface.pixels(), original.pixels());
    surface.Line(2, 3, 27, 19, WhiteColour);
    EXPECT_EQ(surface.pixels(), original.pixels());
}

TEST(SurfaceBox, XorKeepsPixelsToTwentyFourBits) {
    Surface surface = surfaceOf({"..", ".."});
    surface.DrawMode = DrawModeXorPen;
    // The colour -1 has all its bits set. White xor -1 leaves bits above the twenty-fourth, and
    // only when they are cut off does the pixel equal black.
    surface.Line(0, 0, 1, 1, -1, LineShape::FilledBox);
    EXPECT_EQ(gridOf(surface), (Grid{"##", "##"}));
}

TEST(SurfaceFilledBox, FillsTheRectangleIncludingBothCornersInAnyOrder) {
    const Grid expected = {"......", ".####.", ".####.", ".####.", "......"};
    const int corners[][4] = {{1, 1, 4, 3}, {4, 3, 1, 1}, {1, 3, 4, 1}, {4, 1, 1, 3}};
    for (const auto& c : corners) {
        Surface surface = surfaceOf(Blank);
        surface.DrawStyle = DrawStyleDot; // a fill stays solid
        surface.Line(c[0], c[1], c[2], c[3], BlackColour, LineShape::FilledBox);
        EXPECT_EQ(gridOf(surface), expected) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
    }
}

TEST(SurfaceFilledBox, IsClippedAndXorTwiceRestores) {
    const Surface original = noisySurface(7, 5, 3);
    Surface surface = original;
    surface.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, BlackColour, LineShape::FilledBox);
    EXPECT_EQ(surface.pixels(), Pixels(35, BlackColour));

    // Wholly beside the surface, on every side, and with the surface between its corners' rows.
    const int outside[][4] = {{-9, 1, -1, 3},
                              {7, 1, 12, 3},
                              {1, -9, 5, -1},
                              {1, 5, 5, 9},
                              {INT_MIN, INT_MIN, -1, -1},
                              {7, 5, INT_MAX, INT_MAX}};
    for (const auto& c : outside) {
        surface = original;
        surface.Line(c[0], c[1], c[2], c[3], BlackColour, LineShape::FilledBox);
        EXPECT_EQ(surface.pixels(), original.pixels()) << c[0] << "," << c[1];
    }

    // Assigning the original restores the drawing state as well as the pixels, so xor has to be
    // set after it. The second box names its corners in the opposite order and must still meet the
    // same pixels.
    surface = original;
    surface.DrawMode = DrawModeXorPen;
    surface.Line(-3, 2, 20, 9, WhiteColour, LineShape::FilledBox);
    surface.Line(20, 9, -3, 2, WhiteColour, LineShape::FilledBox);
    EXPECT_EQ(surface.pixels(), original.pixels());
}

TEST(SurfacePixels, PSetCopiesWhateverTheDrawMode) {
    Surface surface = surfaceOf({"...", "..."});
    surface.DrawMode = DrawModeXorPen;
    surface.PSet(1, 0, packColour(255, 0, 0));
    // Under xor the second call would cancel the first and leave white; a copy stays red.
    surface.PSet(1, 0, packColour(255, 0, 0));
    surface.PSet(3, 0, BlackColour);
    surface.PSet(-1, 1, BlackColour);
    EXPECT_EQ(gridOf(surface), (Grid{".r.", "..."}));
}

TEST(SurfacePixels, PointOutsideIsMinusOne) {
    const Surface surface(3, 2, BlackColour);
    const PixelPoint outside[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT_MIN, INT_MAX}};
    // -1 cannot be confused with a stored colour, since pixels keep to twenty-four bits. x = 3 and
    // y = 2 are the first positions past the edges, and (2,1) checked below is the last one
    // inside.
    for (const PixelPoint p : outside) {
        EXPECT_EQ(surface.Point(p.x, p.y), -1) << p.x << "," << p.y;
    }
    EXPECT_EQ(surface.Point(2, 1), BlackColour);
}

TEST(SurfacePixels, ClsPaintsTheBackColour) {
    Surface surface = noisySurface(4, 3, 4);
    surface.BackColor = TransparentColour;
    surface.Cls();
    EXPECT_EQ(surface.pixels(), Pixels(12, TransparentColour));
}

Image letters(const Grid& grid) {
    Image image(static_cast<int>(grid[0].size()), static_cast<int>(grid.size()));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.at(x, y) =
                colourOf(grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
        }
    }
    return image;
}

TEST(SurfacePicture, SetPictureStartsAtTheCornerWithBackColourElsewhere) {
    Surface surface = surfaceOf({"####", "####", "####"});
    surface.BackColor = WhiteColour;
    surface.setPicture(letters({"ab", "cd"}));
    EXPECT_EQ(gridOf(surface), (Grid{"ab..", "cd..", "...."}));
    surface.setPicture(letters({"abcdef", "hijklm", "nopqrs", "tuvwxy"}));
    EXPECT_EQ(gridOf(surface), (Grid{"abcd", "hijk", "nopq"}));
}

// The surface takes the picture's own storage at the picture's size, so a large picture is
// held once; the colours are masked as setPicture masks them.
TEST(SurfacePicture, TakePictureKeepsThePicturesStorage) {
    Surface surface = surfaceOf({"####", "####", "####"});
    Image image = letters({"abc", "def"});
    image.at(1, 1) |= 0xFF000000u;
    // The address is noted before the move, while the image still owns its storage; finding it
    // again in the surface shows that no copy was made. The surface also changes from 4 by 3 to 3
    // by 2, where setPicture would keep its size.
    const PackedColour* storage = image.pixels.data();
    int calls = 0;
    surface.onChanged = [&calls](const ChangedArea&) { ++calls; };
    surface.takePicture(std::move(image));
    EXPECT_EQ(surface.pixels().data(), storage);
    EXPECT_EQ(gridOf(surface), (Grid{"abc", "def"}));
    EXPECT_EQ(calls, 1);
}

TEST(SurfacePicture, PaintPictureIsClippedToImageAndSurface) {
    const Image image = letters({"abcd", "efhi", "jklm", "nopq"});
    struct Case {
        int dx, dy, w, h, sx, sy;
        Grid expected;
    };
    // Cutting one side must shift the other with it. With target -1 and source column 2, column 2
    // falls off the left edge, column 3 lands on x = 0 and column 4 is not in the image, giving d
    // and i. With source (-1,-2), the image's first pixel lands on (1,2). A source past the image
    // or a width of 0 paints nothing.
    const Case cases[] = {
        {0, 0, 2, 2, 1, 1, {"fh.", "kl.", "..."}},  {1, 1, 9, 9, 0, 0, {"...", ".ab", ".ef"}},
        {-1, 1, 3, 3, 2, 0, {"...", "d..", "i.."}}, {0, 0, 3, 3, -1, -2, {"...", "...", ".ab"}},
        {0, 0, 3, 3, 4, 0, {"...", "...", "..."}},  {0, 0, 0, 3, 0, 0, {"...", "...", "..."}},
    };
    for (const Case& c : cases) {
        Surface surface = surfaceOf({"...", "...", "..."});
        testsupport::paintPicture(surface, image, c.dx, c.dy, c.w, c.h, c.sx, c.sy);
        EXPECT_EQ(gridOf(surface), c.expected)
            << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy;
    }
}

TEST(SurfaceNotification, OnlyWhatShowsAtOnceTellsTheView) {
    struct Case {
        const char* name;
        std::function<void(Surface&, Surface&)> operation;
        int expected;
    };
    const Case cases[] = {
        {"Line", [](Surface& s, Surface&) { s.Line(0, 0, 3, 3, BlackColour); }, 1},
        {"Box", [](Surface& s, Surface&) { s.Line(0, 0, 3, 3, BlackColour, LineShape::Box); }, 1},
        {"PSet", [](Surface& s, Surface&) { s.PSet(1, 1, BlackColour); }, 1},
        {"Cls", [](Surface& s, Surface&) { s.Cls(); }, 1},
        {"setPicture", [](Surface& s, Surface&) { s.setPicture(Image(2, 2)); }, 1},
        {"PaintPicture",
         [](Surface& s, Surface&) { testsupport::paintPicture(s, Image(2, 2), 0, 0, 2, 2, 0, 0); },
         1},
        {"Refresh", [](Surface& s, Surface&) { s.Refresh(); }, 1},
        {"BitBlt", [](Surface& s, Surface& o) { BitBlt(s, 0, 0, 2, 2, o, 0, 0, SRCCOPY); }, 0},
        {"StretchBlt",
         [](Surface& s, Surface& o) { StretchBlt(s, 0, 0, 4, 4, o, 0, 0, 2, 2, SRCCOPY); }, 0},
        {"ExtFloodFill", [](Surface& s, Surface&) { ExtFloodFill(s, 0, 0, WhiteColour); }, 0},
        {"Point", [](Surface& s, Surface&) { (void)s.Point(0, 0); }, 0},
    };
    for (const Case& c : cases) {
        Surface surface(4, 4);
        Surface other(4, 4, BlackColour);
        surface.FillColor = BlackColour;
        int calls = 0;
        surface.onChanged = [&calls](const ChangedArea&) { ++calls; };
        // Both surfaces add to the same counter, so a source that reported being read would be
        // noticed too. A box counts once, not once for each side.
        other.onChanged = [&calls](const ChangedArea&) { ++calls; };
        c.operation(surface, other);
        EXPECT_EQ(calls, c.expected) << c.name;
    }
}

TEST(SurfaceNotification, NoListenerIsFine) {
    // onChanged is empty here, and calling an empty std::function throws, so the surface has to
    // look before it calls.
    Surface surface(2, 2);
    surface.Line(0, 0, 1, 1, BlackColour);
    surface.Refresh();
    EXPECT_EQ(surface.Point(0, 0), BlackColour);
}

// A surface whose pixels and every drawing-state field differ from a fresh one.
Surface drawnSurface() {
    Surface surface(3, 2, BlackColour);
    surface.PSet(1, 1, WhiteColour);
    surface.DrawMode = DrawModeXorPen;
    surface.DrawStyle = DrawStyleDot;
    surface.FillColor = packColour(1, 2, 3);
    surface.FillStyle = 1;
    surface.BackColor = packColour(4, 5, 6);
    surface.Enabled = false;
    return surface;
}

// Compares field by field, so a further drawing-state field needs a line here and an unusual value
// in drawnSurface(); otherwise a copy that drops it still passes.
void expectSameButListener(const Surface& copy, const Surface& original) {
    EXPECT_EQ(copy.width(), original.width());
    EXPECT_EQ(copy.height(), original.height());
    EXPECT_EQ(copy.pixels(), original.pixels());
    EXPECT_EQ(copy.DrawMode, original.DrawMode);
    EXPECT_EQ(copy.DrawStyle, original.DrawStyle);
    EXPECT_EQ(copy.FillColor, original.FillColor);
    EXPECT_EQ(copy.FillStyle, original.FillStyle);
    EXPECT_EQ(copy.BackColor, original.BackColor);
    EXPECT_EQ(copy.Enabled, original.Enabled);
}

struct CopyCase {
    const char* name;
    // Makes a surface from `original`, either new in `fresh` or assigned to `target`, which has
    // a listener of its own.
    std::function<Surface&(Surface& original, Surface& target, std::optional<Surface>& fresh)> make;
    bool targetKeepsItsListener;
};

TEST(SurfaceCopy, NeverCarriesTheOriginalsListener) {
    using Fresh = std::optional<Surface>;
    const CopyCase cases[] = {
        {"copy", [](Surface& o, Surface&, Fresh& f) -> Surface& { return f.emplace(o); }, false},
        {"move", [](Surface& o, Surface&, Fresh& f) -> Surface& { return f.emplace(std::move(o)); },
         false},
        {"copy assignment", [](Surface& o, Surface& t, Fresh&) -> Surface& { return t = o; }, true},
        {"move assignment",
         [](Surface& o, Surface& t, Fresh&) -> Surface& { return t = std::move(o); }, true},
    };
    for (const CopyCase& c : cases) {
        Fresh fresh;
        Surface original = drawnSurface();
        // Built separately rather than copied from the original, because the move cases may leave
        // the original without its pixels.
        const Surface expected = drawnSurface();
        int originalCalls = 0;
        int targetCalls = 0;
        original.onChanged = [&originalCalls](const ChangedArea&) { ++originalCalls; };
        Surface target(5, 5);
        target.onChanged = [&targetCalls](const ChangedArea&) { ++targetCalls; };

        Surface& made = c.make(original, target, fresh);
        expectSameButListener(made, expected);
        // The assignment itself is a change the target's view must show.
        EXPECT_EQ(targetCalls, c.targetKeepsItsListener ? 1 : 0) << c.name;
        made.Refresh();
        EXPECT_EQ(originalCalls, 0) << c.name;
        // The target hears the assignment and then the Refresh, which makes 2. A surface made new
        // in fresh has no listener, so its Refresh reaches nobody, neither the original's counter
        // nor the target's.
        EXPECT_EQ(targetCalls, c.targetKeepsItsListener ? 2 : 0) << c.name;
        EXPECT_EQ(static_cast<bool>(made.onChanged), c.targetKeepsItsListener) << c.name;
    }
}

TEST(SurfaceCopy, SelfAssignmentKeepsEverything) {
    Surface surface = drawnSurface();
    int calls = 0;
    surface.onChanged = [&calls](const ChangedArea&) { ++calls; };
    // The alias names the same object, so the next line is a true self-assignment. The single call
    // counted at the end is the Refresh: assigning a surface to itself reports no change.
    Surface& alias = surface;
    surface = alias;
    expectSameButListener(surface, drawnSurface());
    surface.Refresh();
    EXPECT_EQ(calls, 1);
}

// A surface holds no storage until it is drawn on; every operation must see it exactly as the
// same surface with its pixels in memory.
struct BlankCase {
    const char* name;
    std::function<void(Surface&)> apply;
};

TEST(SurfaceStorage, AnUndrawnSurfaceActsAsOneFullOfItsClearingColour) {
    const Surface other = noisySurface(5, 4, 7);
    const Surface blankSource(5, 4, GreyColour);
    Image picture(3, 2, colourOf('r'));
    const std::vector<BlankCase> cases = {
        {"nothing", [](Surface&) {}},
        {"xor pixel through a line",
         [](Surface& s) {
             s.DrawMode = DrawModeXorPen;
             s.Line(1, 1, 5, 1, colourOf('b'));
         }},
        {"dotted xor box",
         [](Surface& s) {
             s.DrawMode = DrawModeXorPen;
             s.DrawStyle = DrawStyleDot;
             s.Line(0, 0, 6, 4, colourOf('g'), LineShape::Box);
         }},
        {"filled box", [](Surface& s) { s.Line(2, 1, 4, 3, colourOf('r'), LineShape::FilledBox); }},
        {"pset", [](Surface& s) { s.PSet(3, 2, colourOf('b')); }},
        {"cls in a new colour",
         [](Surface& s) {
             s.BackColor = colourOf('g');
             s.Cls();
         }},
        {"cls in a new colour, then a pixel",
         [](Surface& s) {
             s.BackColor = colourOf('g');
             s.Cls();
             s.PSet(0, 0, colourOf('r'));
         }},
        {"resize in a new colour",
         [](Surface& s) {
             s.BackColor = colourOf('b');
             s.resize(3, 9);
         }},
        {"bitblt a drawn picture in",
         [&other](Surface& s) { BitBlt(s, 1, 1, 5, 4, other, 0, 0, SRCAND); }},
        {"bitblt from an undrawn one",
         [&blankSource](Surface& s) { BitBlt(s, 0, 0, 5, 4, blankSource, 0, 0, SRCPAINT); }},
        {"bitblt within itself", [](Surface& s) { BitBlt(s, 2, 1, 4, 3, s, 0, 0, SRCCOPY); }},
        {"stretchblt",
         [&other](Surface& s) { StretchBlt(s, 0, 0, 6, 4, other, 1, 1, 3, 2, SRCPAINT); }},
        {"flood fill of the clearing colour",
         [](Surface& s) {
             s.FillColor = colourOf('r');
             ExtFloodFill(s, 2, 2, s.Point(2, 2));
         }},
        {"set picture", [&picture](Surface& s) { s.setPicture(picture); }},
        {"paint picture",
         [&picture](Surface& s) { testsupport::paintPicture(s, picture, 4, 3, 3, 2, 0, 0); }},
        {"copied", [](Surface& s) { s = Surface(s); }},
    };
    for (const BlankCase& c : cases) {
        SCOPED_TRACE(c.name);
        Surface lazy(7, 5, GreyColour);
        Surface stored(7, 5, GreyColour);
        // The order matters. lazy is asked through holdsPixels(), which leaves it without storage,
        // while the call of pixels() on stored is what gives that one its memory. From here on the
        // two differ in nothing but where their colour is kept.
        EXPECT_FALSE(lazy.holdsPixels());
        ASSERT_EQ(stored.pixels().size(), 35U);
        ASSERT_TRUE(stored.holdsPixels());
        c.apply(lazy);
        c.apply(stored);
        ASSERT_EQ(lazy.width(), stored.width());
        ASSERT_EQ(lazy.height(), stored.height());
        // Compared through Point first, since asking lazy for pixels() would give it storage and
        // hide a fault in reading a surface without any. pixels() comes last for that reason.
        for (int y = 0; y < stored.height(); ++y)
            for (int x = 0; x < stored.width(); ++x)
                ASSERT_EQ(lazy.Point(x, y), stored.Point(x, y)) << x << "," << y;
        EXPECT_EQ(testsupport::imageOf(lazy).pixels, testsupport::imageOf(stored).pixels);
        EXPECT_EQ(lazy.pixels(), stored.pixels());
    }
}

TEST(SurfaceStorage, OnlyDrawingGivesASurfaceStorageAndResizingTakesItAway) {
    Surface surface(640, 480);
    const Surface copy = surface;
    surface.Cls();
    EXPECT_EQ(surface.Point(639, 479), WhiteColour);
    // Reading a single point or the whole image must not create storage, and neither must Cls,
    // which only needs the clearing colour to be remembered.
    EXPECT_EQ(testsupport::imageOf(surface).pixels.size(), 640U * 480U);
    EXPECT_FALSE(surface.holdsPixels());
    EXPECT_FALSE(copy.holdsPixels());
    surface.PSet(1, 1, BlackColour);
    EXPECT_TRUE(surface.holdsPixels());
    EXPECT_FALSE(copy.holdsPixels());
    // Resizing drops the drawn pixels, so (1,1), black a moment ago, reads as the background
    // again.
    surface.resize(2, 2);
    EXPECT_FALSE(surface.holdsPixels());
    EXPECT_EQ(surface.Point(1, 1), WhiteColour);
}

struct RasterCase {
    RasterOp op;
    PackedColour expected;
};

TEST(BitBltTest, CombinesPackedValuesBitwise) {
    const PackedColour target = 0x00F0F0;
    const PackedColour source = 0x0FFF00;
    for (const RasterCase c : {RasterCase{SRCCOPY, 0x0FFF00}, RasterCase{SRCAND, 0x00F000},
                               RasterCase{SRCPAINT, 0x0FFFF0}}) {
        Surface to(1, 1, target);
        const Surface from(1, 1, source);
        BitBlt(to, 0, 0, 1, 1, from, 0, 0, c.op);
        EXPECT_EQ(to.Point(0, 0), c.expected) << std::hex << c.op;
    }
}

TEST(BitBltTest, TransparentPasteByMaskAndPaint) {
    // The usual see-through paste: AND a mask (white where the picture is see-through), then
    // OR the picture with black where it is see-through.
    Surface target = surfaceOf({"abc", "def"});
    const Surface mask = surfaceOf({"#.#", ".##"});
    const Surface picture = surfaceOf({"r#g", "#bb"});
    // The order cannot be turned round: where the mask is black, an AND after the OR would wipe
    // out the picture as well. At (1,0) the white mask keeps b and the black picture adds nothing;
    // at (0,0) the black mask clears a and the picture puts r there.
    BitBlt(target, 0, 0, 3, 2, mask, 0, 0, SRCAND);
    BitBlt(target, 0, 0, 3, 2, picture, 0, 0, SRCPAINT);
    EXPECT_EQ(gridOf(target), (Grid{"rbg", "dbb"}));
}

TEST(BitBltTest, IsClippedToBothSurfaces) {
    const Surface source = surfaceOf({"abc", "def", "hij"});
    struct Case {
        int x, y, w, h, sx, sy;
        Grid expected;
    };
    // What is cut from one rectangle is cut from the other, so pixels keep their partners. In the
    // first case y = -1 loses the source's top row and its second row lands on y = 0. In the
    // fourth the source starts at (-1,-1), so its first real pixel, a, lands on (2,2), not on
    // (1,1).
    const Case cases[] = {
        {2, -1, 3, 3, 0, 0, {"..de", "..hi", "....", "...."}},
        {-1, -1, 9, 9, 0, 0, {"ef..", "ij..", "....", "...."}},
        {0, 0, 4, 4, 1, 1, {"ef..", "ij..", "....", "...."}},
        {1, 1, 2, 2, -1, -1, {"....", "....", "..a.", "...."}},
        {0, 0, 3, 3, 3, 0, {"....", "....", "....", "...."}},
    };
    for (const Case& c : cases) {
        Surface target = surfaceOf({"....", "....", "....", "...."});
        BitBlt(target, c.x, c.y, c.w, c.h, source, c.sx, c.sy, SRCCOPY);
        EXPECT_EQ(gridOf(target), c.expected)
            << c.x << "," << c.y << " from " << c.sx << "," << c.sy;
    }
}

TEST(BitBltTest, OverlappingCopyWithinOneSurface) {
    struct Case {
        int x, y, w, h, sx, sy;
        Grid expected;
    };
    const Case cases[] = {
        {1, 0, 3, 2, 0, 0, {"aabc", "eefh"}},
        {0, 0, 3, 2, 1, 0, {"bcdd", "fhii"}},
        {0, 1, 4, 1, 0, 0, {"abcd", "abcd"}},
        {0, 0, 4, 1, 0, 1, {"efhi", "efhi"}},
    };
    for (const Case& c : cases) {
        Surface surface = surfaceOf({"abcd", "efhi"});
        // The result must be as if the source had been read completely before writing. Copied from
        // left to right in place, the row abcd moved one column right would become aaaa instead of
        // aabc.
        BitBlt(surface, c.x, c.y, c.w, c.h, surface, c.sx, c.sy, SRCCOPY);
        EXPECT_EQ(gridOf(surface), c.expected)
            << c.x << "," << c.y << " from " << c.sx << "," << c.sy;
    }
}

TEST(StretchBltTest, SixfoldEnlargementMakesSolidBlocks) {
    Surface source(96, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 96; ++x) {
            source.pixelRef(x, y) =
                packColour(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7);
        }
    }
    Surface target(289, 289, TransparentColour);
    StretchBlt(target, 0, 0, 288, 288, source, 48, 0, 48, 48, SRCCOPY);
    for (int y = 0; y < 289; ++y) {
        for (int x = 0; x < 289; ++x) {
            // 288 / 48 is 6, so target (13, 20) shows source (48 + 2, 3). Each source pixel has
            // its own colour, made from its x and y, so a block taken from a neighbour fails.
            // Column and row 288 lie outside the target rectangle and keep their colour.
            const PackedColour expected =
                x < 288 && y < 288 ? source.Point(48 + x / 6, y / 6) : TransparentColour;
            ASSERT_EQ(target.Point(x, y), expected) << x << "," << y;
        }
    }
}

TEST(StretchBltTest, IsClippedAndCombines) {
    const Surface source = surfaceOf({"ab", "cd"});
    Surface target = surfaceOf({"....", "....", "....", "...."});
    // Each source pixel is two wide and two high. The left half of the first block falls off at x
    // = -1, leaving one column of a and two of b, and the bottom row of c and d falls off at y =
    // 4.
    StretchBlt(target, -1, 1, 4, 4, source, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(gridOf(target), (Grid{"....", "abb.", "abb.", "cdd."}));

    Surface anded(2, 2, 0x00FF00);
    StretchBlt(anded, 0, 0, 2, 2, Surface(1, 1, 0x0FF0F0), 0, 0, 1, 1, SRCAND);
    EXPECT_EQ(anded.pixels(), Pixels(4, 0x00F000));
}

TEST(StretchBltTest, SourceRectangleReachingPastTheSourceLeavesThoseTargetPixels) {
    struct Case {
        int sx, sy, sw, sh;
        Grid expected;
    };
    // The enlargement follows the rectangle that was asked for, not the part inside the source.
    // With sx = -1 and two columns stretched to four, the left two target columns belong to the
    // missing column and stay, and a fills the right two; cutting first would spread a over all
    // four.
    const Case cases[] = {
        {-1, 0, 2, 1, {"..aa", "..aa"}},
        {1, 1, 2, 1, {"dd..", "dd.."}},
        {0, 1, 2, 2, {"ccdd", "...."}},
        {2, 0, 2, 2, {"....", "...."}},
    };
    for (const Case& c : cases) {
        const Surface source = surfaceOf({"ab", "cd"});
        Surface target = surfaceOf({"....", "...."});
        StretchBlt(target, 0, 0, 4, 2, source, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
        EXPECT_EQ(gridOf(target), c.expected) << c.sx << "," << c.sy;
    }
}

// Each target pixel worked out on its own, the way the enlargement is defined: rows that show
// the same source row must still be combined with their own target pixels.
TEST(StretchBltTest, MatchesThePixelByPixelEnlargementInEveryOperation) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> small(1, 8);
    std::uniform_int_distribution<int> offset(-6, 6);
    for (int round = 0; round < 200; ++round) {
        const Surface source = noisySurface(small(random), small(random), round);
        const Surface original = noisySurface(small(random) * 3, small(random) * 3, round + 1000);
        const int sw = small(random);
        const int sh = small(random);
        // A whole multiple of the source size, from 1 to 8 times, so each source pixel covers a
        // full block. Width and height get their factors separately.
        const int w = sw * small(random);
        const int h = sh * small(random);
        const int x = offset(random);
        const int y = offset(random);
        const int sx = offset(random) / 2;
        const int sy = offset(random) / 2;
        for (const RasterOp op : {SRCCOPY, SRCAND, SRCPAINT}) {
            Surface target = original;
            StretchBlt(target, x, y, w, h, source, sx, sy, sw, sh, op);
            Surface expected = original;
            for (int j = 0; j < h; ++j) {
                for (int i = 0; i < w; ++i) {
                    // Whole-number division picks the source pixel: with sw = 3 and w = 6, columns
                    // 0 to 5 read source columns 0, 0, 1, 1, 2, 2. Point gives -1 outside the
                    // source, and such a target pixel is left alone.
                    const PackedColour from = source.Point(sx + i * sw / w, sy + j * sh / h);
                    if (from == -1 || !expected.contains(x + i, y + j))
                        continue;
                    PackedColour& pixel = expected.pixelRef(x + i, y + j);
                    pixel = op == SRCCOPY ? from : op == SRCAND ? pixel & from : pixel | from;
                }
            }
            ASSERT_EQ(target.pixels(), expected.pixels())
                << "round " << round << " op " << std::hex << op;
        }
    }
}

TEST(StretchBltTest, EnlargingWithinOneSurfaceReadsTheSourceFirst) {
    Surface surface = surfaceOf({"ab..", "....", "....", "...."});
    // The target covers its own source. Writing a to column 1 before b has been read from there
    // would lose b and give a row of a.
    StretchBlt(surface, 0, 0, 4, 2, surface, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(gridOf(surface), (Grid{"aabb", "aabb", "....", "...."}));
}

const Grid Pockets = {
    "r.r.r", "r.r.r", "r...r", "rrrrr", "..r..",
};

TEST(FloodRegion, FollowsTheRegionRoundCornersAsSpans) {
    const Surface surface = surfaceOf(Pockets);
    // A span is a row with its first and last column, both included, and the spans come sorted by
    // row and then column. The start in the right slot reaches the left one through row 2, which
    // joins them as the single span 1 to 3. The pocket at the bottom left is a region of its own.
    EXPECT_EQ(floodRegion(surface, 3, 0),
              (std::vector<Span>{{0, 1, 1}, {0, 3, 3}, {1, 1, 1}, {1, 3, 3}, {2, 1, 3}}));
    EXPECT_EQ(floodRegion(surface, 0, 4), (std::vector<Span>{{4, 0, 1}}));
    EXPECT_TRUE(floodRegion(surface, 5, 0).empty());
    EXPECT_TRUE(floodRegion(surface, -1, 2).empty());
}

TEST(FloodRegion, DiagonalNeighboursAreNotConnected) {
    const Surface surface = surfaceOf({".#", "#."});
    EXPECT_EQ(floodRegion(surface, 0, 0), (std::vector<Span>{{0, 0, 0}}));
}

TEST(FloodRegion, SpiralIsFollowedToItsEnd) {
    // The white path runs round the outside and then inwards, so following it means moving left
    // and up as well as right and down. All the white in the grid belongs to that one path.
    const Grid spiral = {
        ".........", "########.", ".......#.", ".#####.#.", ".#...#.#.",
        ".#.###.#.", ".#.....#.", ".#######.", ".........",
    };
    Surface surface = surfaceOf(spiral);
    surface.FillColor = packColour(0, 255, 0);
    ExtFloodFill(surface, 0, 0, WhiteColour, FLOODFILLSURFACE);
    Grid expected = spiral;
    for (std::string& row : expected) {
        for (char& c : row) {
            c = c == '.' ? 'g' : c;
        }
    }
    EXPECT_EQ(gridOf(surface), expected);
}

TEST(ExtFloodFillTest, FillsTheConnectedRegionButNotAnIsland) {
    Surface surface = surfaceOf(Pockets);
    surface.FillColor = packColour(0, 255, 0);
    ExtFloodFill(surface, 1, 2, WhiteColour, FLOODFILLSURFACE);
    EXPECT_EQ(gridOf(surface), (Grid{"rgrgr", "rgrgr", "rgggr", "rrrrr", "..r.."}));
}

TEST(ExtFloodFillTest, FillWithTheRegionsOwnColourEndsAndChangesNothing) {
    Surface surface = surfaceOf(Pockets);
    surface.FillColor = WhiteColour;
    // Filled pixels still look like unfilled ones here, so a fill that relied on the changed
    // colour to know where it had been would not end. The larger surface repeats this with 289 *
    // 289 = 83521 pixels.
    ExtFloodFill(surface, 1, 2, WhiteColour, FLOODFILLSURFACE);
    EXPECT_EQ(gridOf(surface), Pockets);

    Surface large(289, 289);
    large.FillColor = WhiteColour;
    ExtFloodFill(large, 144, 144, WhiteColour, FLOODFILLSURFACE);
    EXPECT_EQ(large.pixels(), Pixels(289 * 289, WhiteColour));
}

TEST(ExtFloodFillTest, StartOfAnotherColourOrOutsideDoesNothing) {
    for (const PixelPoint start : {PixelPoint{0, 0}, PixelPoint{-1, 0}, PixelPoint{5, 4}}) {
        Surface surface = surfaceOf(Pockets);
        surface.FillColor = packColour(0, 255, 0);
        ExtFloodFill(surface, start.x, start.y, WhiteColour, FLOODFILLSURFACE);
        EXPECT_EQ(gridOf(surface), Pockets) << start.x << "," << start.y;
    }
}

TEST(ExtFloodFillTest, BorderFillStopsAtTheBorderColour) {
    Surface surface = surfaceOf({"......", ".rrrr.", ".r.#r.", ".rrrr.", "......"});
    surface.FillColor = packColour(0, 255, 0);
    // Here the colour names the border, not the region. Anything else inside counts as fillable,
    // so the black pixel at (3,2) is painted along with the white one at (2,2), and the closed red
    // ring keeps the outside as it was.
    ExtFloodFill(surface, 2, 2, packColour(255, 0, 0), FLOODFILLBORDER);
    EXPECT_EQ(gridOf(surface), (Grid{"......", ".rrrr.", ".rggr.", ".rrrr.", "......"}));
}

} // namespace
} // namespace sheetcore
