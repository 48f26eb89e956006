/*
 * Checks Convert, its averaging functions and the cutting of blocks from images against values
 * worked out by hand. Most conversion cases draw a few pixels on a block of background, convert it
 * with a small palette and compare single sheet pixels; group and own turn block positions into
 * sheet positions for them. The palette has exact entries for the colours and blends that matter,
 * so an index tells which rule produced it. Further tests pin down which sheet pixels a conversion
 * writes and that nothing of an earlier conversion remains there.
 */
#include "convertcore.h"
#include "convertsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace converttests;
using convertcore::BlurredOutline;
using convertcore::ClearOutline;

// The cases draw from column 2 on and so leave block pixel (0, 0) as background; the two that want
// another key refill the whole block first.
constexpr PackedColour Key = packColour(30, 60, 90);
constexpr PackedColour Black = 0;
constexpr PackedColour Pink = sheetcore::TransparentColour;
constexpr PackedColour Blue = packColour(0, 0, 255);

// Indices of the test palette; every other entry is a green far from all test colours.
constexpr int WhiteAt = 0;
// Black is not at index 0, so a real match for black differs from the index 0 that Convert gives
// when the palette has no black.
constexpr int BlackAt = 5;
constexpr int PinkAt = 9;
constexpr int BlackPinkAt = 12; // (128, 0, 64), halfway from black to pink
constexpr int PinkBlueAt = 13;  // (128, 0, 192), the mean of two pinks and two blues
constexpr int BlueAt = 14;
constexpr int GreyAt = 40;  // (1,1,1), (2,2,2), (3,3,3), (4,4,4) at 40..43
constexpr int FrameAt = 50; // a colour per frame at 50..57
constexpr int Filler = 1;   // the lowest green, nearest to nothing the tests use
// The index for background when the palette has no pink. Entry 31 is one of the greens here, so no
// search for a nearest colour could return it.
constexpr int NoPinkFallback = 31;

Palette testPalette() {
    Palette p;
    p.fill(Rgb{0, 255, 0});
    p[WhiteAt] = {255, 255, 255};
    p[BlackAt] = {0, 0, 0};
    p[PinkAt] = {255, 0, 128};
    p[BlackPinkAt] = {128, 0, 64};
    p[PinkBlueAt] = {128, 0, 192};
    p[BlueAt] = {0, 0, 255};
    for (int n = 0; n < 4; ++n) {
        const auto v = static_cast<std::uint8_t>(n + 1);
        p[GreyAt + n] = {v, v, v};
    }
    for (int n = 0; n < 8; ++n) {
        // Must stay equal to frameColour(n), so that each frame's colour is matched exactly: n = 7
        // gives (170, 100, 150) in both.
        p[FrameAt + n] = {static_cast<std::uint8_t>(100 + 10 * n), 100, 150};
    }
    return p;
}

Palette paletteWithoutPink() {
    Palette p = testPalette();
    // Overwriting the entry with a green removes pink and leaves the indices of the other entries
    // as they are.
    p[PinkAt] = p[Filler];
    return p;
}

Palette paletteWithoutBlack() {
    Palette p = testPalette();
    // With black gone, the entry nearest to it is (1, 1, 1) at GreyAt, at distance 3.
    p[BlackAt] = p[Filler];
    return p;
}

PackedColour grey(int n) {
    return packColour(n, n, n);
}
PackedColour frameColour(int n) {
    return packColour(100 + 10 * n, 100, 150);
}

// One sheet pixel and the palette index it must hold after the conversion.
struct Expect {
    int x;
    int y;
    int index;
};

// One row of the table. The draw function changes a block that is already background, and expects
// lists the sheet pixels to look at.
struct ConvertCase {
    std::string name;
    Palette palette;
    std::int16_t mode;
    std::function<void(SourceBlock&)> draw; // on a block filled with Key
    std::vector<Expect> expects;
    // Negative means no such check, since 0 is a valid index.
    int everyWritten = -1; // when set, the index of every pixel Convert writes
};

// GoogleTest finds this by its name and the argument's namespace, so it has to stay in the
// namespace of ConvertCase.
void PrintTo(const ConvertCase& c, std::ostream* os) {
    *os << c.name;
}

// The 3 x 3 target of the group whose P is block pixel (k, l) of frame (0, 0), row by row.
std::vector<Expect> group(int k, int l, std::vector<int> nine) {
    // Frame (0, 0) goes to the third cell, whose left edge is 2 * 48 = 96, and its enlarged copy
    // starts at row 48. Two block pixels become three sheet pixels, so the group at (2, 0) starts
    // at (99, 48). k and l are meant to be even; an odd one falls into the group it belongs to.
    const int X = 96 + 3 * (k / 2);
    const int Y = 48 + 3 * (l / 2);
    std::vector<Expect> out;
    for (int n = 0; n < 9; ++n) {
        // n runs along the rows: 0, 2, 6 and 8 are the corners P, Q, R and S, the odd numbers are
        // the edges between two corners, and 4 is the centre.
        out.push_back({X + n % 3, Y + n / 3, nine[static_cast<std::size_t>(n)]});
    }
    return out;
}

// The own-size copy of block pixel (x, y) of frame (0, 0).
Expect own(int x, int y, int index) {
    // The 32 pixel copy stands in the middle of the 48 pixel cell, 8 pixels in from its left edge:
    // 96 + 8 = 104. Its rows 16 to 47 end just above the enlarged copy.
    return {104 + x, 16 + y, index};
}

std::vector<Expect> join(std::vector<std::vector<Expect>> parts) {
    std::vector<Expect> out;
    for (auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// A group of four pixels of frame (0, 0) with P at (k, l).
void setGroup(SourceBlock& b, int k, int l, PackedColour p, PackedColour q, PackedColour r,
              PackedColour s) {
    // P and Q are the upper pair, R and S the lower one. With even k and l the four pixels share
    // one 3 x 3 target.
    b.at(k, l) = p;
    b.at(k + 1, l) = q;
    b.at(k, l + 1) = r;
    b.at(k + 1, l + 1) = s;
}

// Short forms for the tables: the index of a background pixel, then that of a black outline pixel.
constexpr int T = PinkAt;
constexpr int K = BlackAt;

std::vector<ConvertCase> cases() {
    std::vector<ConvertCase> c;
    c.push_back({"UniformBlockIsBackgroundClear",
                 testPalette(),
                 ClearOutline,
                 [](SourceBlock&) {},
                 {},
                 PinkAt});
    // The averages of background are the pink itself, matched exactly.
    c.push_back({"UniformBlockIsBackgroundBlurred",
                 testPalette(),
                 BlurredOutline,
                 [](SourceBlock&) {},
                 {},
                 PinkAt});
    // In clear mode the edges and centres between background pixels are background too, not
    // averages, so all written pixels get the fallback.
    c.push_back({"NoPinkEntryGivesIndex31",
                 paletteWithoutPink(),
                 ClearOutline,
                 [](SourceBlock&) {},
                 {},
                 NoPinkFallback});
    // Corners are copies of background pixels and take the fallback, while edges and centre are
    // averaged colours and go through the search for the nearest entry. Distance is the sum of the
    // channel differences: from pink to (128, 0, 64) it is 127 + 0 + 64 = 191.
    c.push_back(
        {"NoPinkEntryBlurredCornersStill31", paletteWithoutPink(), BlurredOutline,
         // The averages are pink itself, whose nearest entries are the two at
         // distance 191; the lower wins.
         [](SourceBlock&) {},
         group(0, 0,
               {31, BlackPinkAt, 31, BlackPinkAt, BlackPinkAt, BlackPinkAt, 31, BlackPinkAt, 31})});
    c.push_back({"NoBlackEntry", paletteWithoutBlack(), ClearOutline,
                 [](SourceBlock& b) { setGroup(b, 2, 0, Black, Black, Black, Black); },
                 // Corners and the joined diagonal take index 0 (white here); averaged edges
                 // the nearest colour to black, (1, 1, 1).
                 join({group(2, 0, {0, GreyAt, 0, GreyAt, 0, GreyAt, 0, GreyAt, 0}),
                       {own(2, 0, 0), own(3, 0, 0), own(2, 1, 0), own(3, 1, 0)}})});
    // Being the key outranks being the outline colour: the black pixels come out as background,
    // and the edges and the centre beside them close to background as well.
    c.push_back({"BlackKeyMakesBlackBackground", testPalette(), ClearOutline,
                 [](SourceBlock& b) {
                     b.fill(Black);
                     setGroup(b, 2, 0, Blue, Black, Black, Black);
                 },
                 join({group(2, 0, {BlueAt, T, T, T, T, T, T, T, T}),
                       group(0, 0, {T, T, T, T, T, T, T, T, T})})});
    // The key enters the averages as pink, not as its own black. One blue and three pinks give red
    // 765 / 4 = 191.25 -> 191 and blue (255 + 3 * 128) / 4 = 159.75 -> 160.
    c.push_back({"BlackKeyBlurredEdgesAveragePink", testPalette(), BlurredOutline,
                 [](SourceBlock& b) {
                     b.fill(Black);
                     setGroup(b, 2, 0, Blue, Black, Black, Black);
                 },
                 // Blue with pink: (128, 0, 192); the four: (191, 0, 160), 95 from
                 // (128, 0, 192) and 96 from pink.
                 group(2, 0, {BlueAt, PinkBlueAt, T, PinkBlueAt, PinkBlueAt, T, T, T, T})});
    // Two black pixels that touch only at a corner get a black centre, without which the enlarged
    // outline would break there. The edges each touch a background pixel and stay background.
    c.push_back({"DiagonalPairStaysJoinedClear", testPalette(), ClearOutline,
                 [](SourceBlock& b) { setGroup(b, 2, 0, Black, Key, Key, Black); },
                 join({group(2, 0, {K, T, T, T, K, T, T, T, K}),
                       {own(2, 0, K), own(3, 0, T), own(2, 1, T), own(3, 1, K)}})});
    // The mirrored pair, so that Q with R joins as P with S does.
    c.push_back({"OtherDiagonalStaysJoinedClear", testPalette(), ClearOutline,
                 [](SourceBlock& b) { setGroup(b, 2, 0, Key, Black, Black, Key); },
                 group(2, 0, {T, T, K, T, K, T, K, T, T})});
    // Blurred mode has no such joining: the centre is the plain average of two blacks and two
    // pinks, (128, 0, 64), the same as on the edges.
    c.push_back(
        {"DiagonalPairBlurred", testPalette(), BlurredOutline,
         [](SourceBlock& b) { setGroup(b, 2, 0, Black, Key, Key, Black); },
         group(2, 0,
               {K, BlackPinkAt, T, BlackPinkAt, BlackPinkAt, BlackPinkAt, T, BlackPinkAt, K})});
    // The line stays one pixel wide when enlarged. P and R are black and so is the edge between
    // them, while Q and S are a whole side of background and close the centre.
    c.push_back({"OnePixelLineClear", testPalette(), ClearOutline,
                 [](SourceBlock& b) {
                     for (int y = 0; y < 32; ++y) {
                         b.at(2, y) = Black;
                     }
                 },
                 [] {
                     std::vector<Expect> e;
                     // The 32 rows of the frame fill the 48 rows from 48 to 95, so the loop also
                     // shows that the line has no gap where two groups meet.
                     for (int y = 48; y < 96; ++y) {
                         e.push_back({99, y, K});
                         e.push_back({100, y, T});
                         e.push_back({101, y, T});
                     }
                     for (int y = 0; y < 32; ++y) {
                         e.push_back(own(2, y, K));
                         e.push_back(own(3, y, T));
                     }
                     return e;
                 }()});
    // Here the line gets a soft right side: the middle column is black averaged with pink, (128,
    // 0, 64).
    c.push_back({"OnePixelLineBlurred", testPalette(), BlurredOutline,
                 [](SourceBlock& b) {
                     for (int y = 0; y < 32; ++y) {
                         b.at(2, y) = Black;
                     }
                 },
                 join({group(2, 0, {K, BlackPinkAt, T, K, BlackPinkAt, T, K, BlackPinkAt, T}),
                       // The group left of the line is background through and through.
                       group(0, 0, {T, T, T, T, T, T, T, T, T})})});
    // One background corner closes the two edges beside it but is no whole side, so the centre is
    // averaged: red 255 / 4 = 63.75 -> 64 and blue (128 + 3 * 255) / 4 = 223.25 -> 223.
    c.push_back({"PinkThatIsNotTheKeyIsBackground", testPalette(), ClearOutline,
                 [](SourceBlock& b) { setGroup(b, 2, 0, Pink, Blue, Blue, Blue); },
                 // The centre (64, 0, 223) lies 95 from (128, 0, 192) and 96 from blue.
                 group(2, 0, {T, T, BlueAt, T, PinkBlueAt, BlueAt, BlueAt, BlueAt, BlueAt})});
    // Background on opposite corners only closes no side: the centre averages the pinks in.
    c.push_back({"BackgroundDiagonalAveragesClear", testPalette(), ClearOutline,
                 [](SourceBlock& b) { setGroup(b, 2, 0, Key, Blue, Blue, Key); },
                 group(2, 0, {T, T, BlueAt, T, PinkBlueAt, T, BlueAt, T, T})});
    // A side is two neighbouring corners, and if both are background the centre is too. The five
    // groups lie next to each other, so their centres are three sheet pixels apart, from x = 100
    // to x = 112. The last group has no background and shows that its centre is still averaged.
    c.push_back({"BackgroundSideClosesCentreClear",
                 testPalette(),
                 ClearOutline,
                 [](SourceBlock& b) {
                     setGroup(b, 2, 0, Key, Key, Blue, Blue);    // P and Q
                     setGroup(b, 4, 0, Key, Blue, Key, Blue);    // P and R
                     setGroup(b, 6, 0, Blue, Key, Blue, Key);    // Q and S
                     setGroup(b, 8, 0, Blue, Blue, Key, Key);    // R and S
                     setGroup(b, 10, 0, Blue, Blue, Blue, Blue); // none
                 },
                 {{100, 49, T}, {103, 49, T}, {106, 49, T}, {109, 49, T}, {112, 49, BlueAt}}});
    // Grey n is at index GreyAt + n - 1, so a value of 2 is expected as GreyAt + 1.
    c.push_back({"HalvesRoundToEven", testPalette(), BlurredOutline,
                 [](SourceBlock& b) { setGroup(b, 4, 0, grey(1), grey(2), grey(3), grey(4)); },
                 // P-Q 1.5 -> 2, P-R 2, Q-S 3, R-S 3.5 -> 4, centre 10 / 4 = 2.5 -> 2.
                 join({group(4, 0,
                             {GreyAt, GreyAt + 1, GreyAt + 1, GreyAt + 1, GreyAt + 1, GreyAt + 2,
                              GreyAt + 2, GreyAt + 3, GreyAt + 3}),
                       {own(4, 0, GreyAt), own(5, 0, GreyAt + 1), own(4, 1, GreyAt + 2),
                        own(5, 1, GreyAt + 3)}})});
    // Only the centres are checked. The sums 6, 7 and 9 divided by 4 are 1.5, 1.75 and 2.25, which
    // all round to 2.
    c.push_back({"QuartersRoundToNearest",
                 testPalette(),
                 ClearOutline,
                 [](SourceBlock& b) {
                     setGroup(b, 4, 0, grey(1), grey(2), grey(1), grey(2)); // 6 -> 2
                     setGroup(b, 6, 0, grey(1), grey(2), grey(2), grey(2)); // 7 -> 2
                     setGroup(b, 8, 0, grey(2), grey(2), grey(2), grey(3)); // 9 -> 2
                 },
                 {{103, 49, GreyAt + 1}, {106, 49, GreyAt + 1}, {109, 49, GreyAt + 1}}});
    c.push_back({"EveryFrameInItsCells", testPalette(), ClearOutline,
                 [](SourceBlock& b) {
                     for (int i = 0; i < 4; ++i) {
                         for (int j = 0; j < 2; ++j) {
                             // One pixel in each frame, in a colour of its own, so that a frame
                             // written to the wrong cell shows by its index.
                             b.at(32 * j + 2, 32 * i + 2) = frameColour(2 * i + j);
                         }
                     }
                 },
                 [] {
                     // Frame (i, j) -> cell column, as the cells are listed for the sheet.
                     const int cellOf[4][2] = {{2, 3}, {6, 7}, {0, 1}, {4, 5}};
                     std::vector<Expect> e;
                     for (int i = 0; i < 4; ++i) {
                         for (int j = 0; j < 2; ++j) {
                             // Frame (2, 1) as an example: cell 1 starts at 48 and the index is 50
                             // + 2 * 2 + 1 = 55, expected at (51, 51) in the enlarged copy and at
                             // (58, 18) in the own-size one. The first pixel of each copy must be
                             // background.
                             const int left = 48 * cellOf[i][j];
                             const int index = FrameAt + 2 * i + j;
                             e.push_back({left + 3, 51, index});
                             e.push_back({left + 8 + 2, 16 + 2, index});
                             e.push_back({left, 48, T});
                             e.push_back({left + 8, 16, T});
                         }
                     }
                     return e;
                 }()});
    return c;
}

class ConvertCases : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertCases, WritesTheExpectedIndices) {
    const ConvertCase& tc = GetParam();
    SourceBlock block;
    block.fill(Key);
    tc.draw(block);
    Sheet sheet;
    // No case expects index 200, so a pixel that Convert leaves out cannot pass by chance.
    sheet.pixels.fill(200);
    Convert(block, tc.palette, tc.mode, sheet);
    for (const Expect& e : tc.expects) {
        EXPECT_EQ(sheet.at(e.x, e.y), e.index) << "sheet pixel (" << e.x << ", " << e.y << ")";
    }
    if (tc.everyWritten >= 0) {
        for (int y = 0; y < sheetcore::SheetHeight; ++y) {
            for (int x = 0; x < sheetcore::SheetWidth; ++x) {
                if (convertcore::writtenByConvert(x, y)) {
                    ASSERT_EQ(sheet.at(x, y), tc.everyWritten) << "(" << x << ", " << y << ")";
                }
            }
        }
    }
}

// The case names become test names and so must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Table, ConvertCases, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// Which pixels a call writes, found by converting onto two differently filled sheets: the
// written ones agree, the others keep their fill.
TEST(Convert, WritesExactlyTheEnlargedRowAndTheOwnSizeAreas) {
    SourceBlock block;
    for (std::size_t n = 0; n < block.pixels.size(); ++n) {
        // Varied colours across the whole block; the mask keeps them within 24 bits.
        block.pixels[n] = static_cast<PackedColour>((n * 2654435761u) & 0xFFFFFF);
    }
    Sheet low;
    Sheet high;
    high.pixels.fill(255);
    const Palette palette = testPalette();
    Convert(block, palette, ClearOutline, low);
    Convert(block, palette, ClearOutline, high);
    int written = 0;
    for (int y = 0; y < sheetcore::SheetHeight; ++y) {
        for (int x = 0; x < sheetcore::SheetWidth; ++x) {
            // Both conversions have the same input, so a pixel that differs afterwards still has
            // the fill of its sheet.
            const bool same = low.at(x, y) == high.at(x, y);
            ASSERT_EQ(same, convertcore::writtenByConvert(x, y)) << "(" << x << ", " << y << ")";
            written += same ? 1 : 0;
        }
    }
    // 48 x 384 enlarged pixels and eight own-size frames of 32 x 32.
    EXPECT_EQ(written, 48 * 384 + 8 * 32 * 32);
}

struct PixelSetCase {
    int x;
    int y;
    bool written;
};

class WrittenPixelSet : public ::testing::TestWithParam<PixelSetCase> {};

TEST_P(WrittenPixelSet, MatchesTheCellLayout) {
    const auto [x, y, written] = GetParam();
    EXPECT_EQ(convertcore::writtenByConvert(x, y), written) << "(" << x << ", " << y << ")";
}

// The points lie on both sides of the borders. The eight cells end at x = 383; the own-size frame
// of the first cell covers x 8 to 39 and y 16 to 47, and that of the last cell ends at 7 * 48 + 8
// + 31 = 375.
INSTANTIATE_TEST_SUITE_P(Table, WrittenPixelSet,
                         ::testing::Values(PixelSetCase{0, 48, true}, PixelSetCase{383, 95, true},
                                           PixelSetCase{384, 48, false},
                                           PixelSetCase{639, 95, false}, PixelSetCase{7, 16, false},
                                           PixelSetCase{8, 16, true}, PixelSetCase{39, 47, true},
                                           PixelSetCase{40, 47, false}, PixelSetCase{8, 15, false},
                                           PixelSetCase{104, 16, true}, PixelSetCase{375, 47, true},
                                           PixelSetCase{376, 47, false},
                                           PixelSetCase{200, 0, false}));

TEST(Convert, SecondConversionReplacesTheFirstCompletely) {
    const Palette palette = testPalette();
    SourceBlock first;
    for (std::size_t n = 0; n < first.pixels.size(); ++n) {
        first.pixels[n] = (n % 7 == 0) ? Black : frameColour(static_cast<int>(n % 8));
    }
    SourceBlock second;
    second.fill(Key);
    // Almost all of the second block is background. If Convert skipped background pixels, the
    // first conversion would show through in one sheet and the base in the other.
    second.at(10, 10) = Blue;
    Sheet base;
    for (std::size_t n = 0; n < base.pixels.size(); ++n) {
        // A pattern instead of one value, so that a pixel moved or changed outside the written
        // area shows in the comparison too.
        base.pixels[n] = static_cast<std::uint8_t>(n % 251);
    }
    Sheet twice = base;
    Convert(first, palette, BlurredOutline, twice);
    Convert(second, palette, BlurredOutline, twice);
    Sheet once = base;
    Convert(second, palette, BlurredOutline, once);
    EXPECT_EQ(twice, once);
}

// Holds two or four channel values; any size other than 2 is read as four.
struct AverageCase {
    std::vector<int> values;
    int expected;
};

void PrintTo(const AverageCase& c, std::ostream* os) {
    for (int v : c.values) {
        *os << v << ' ';
    }
    *os << "-> " << c.expected;
}

class Averages : public ::testing::TestWithParam<AverageCase> {};

TEST_P(Averages, RoundHalfToEven) {
    const AverageCase& tc = GetParam();
    const auto& v = tc.values;
    const int got = v.size() == 2 ? convertcore::averageOfTwo(v[0], v[1])
                                  : convertcore::averageOfFour(v[0], v[1], v[2], v[3]);
    EXPECT_EQ(got, tc.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Averages,
    ::testing::Values(AverageCase{{1, 2}, 2}, AverageCase{{2, 3}, 2}, AverageCase{{0, 255}, 128},
                      AverageCase{{255, 255}, 255}, AverageCase{{0, 1}, 0},
                      AverageCase{{1, 1, 2, 2}, 2}, AverageCase{{2, 2, 3, 3}, 2},
                      AverageCase{{1, 2, 2, 2}, 2}, AverageCase{{2, 2, 2, 3}, 2},
                      AverageCase{{0, 0, 1, 1}, 0}, AverageCase{{0, 1, 1, 1}, 1},
                      AverageCase{{255, 255, 255, 255}, 255}));

// Blocks cut from images.
sheetcore::Image numberedImage(int width, int height) {
    sheetcore::Image image(width, height);
    // Red is the column and green the row, so a block pixel tells where it was taken from. This
    // holds up to 256 x 256 pixels; beyond that the casts wrap around.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.at(x, y) =
                packColour(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7);
        }
    }
    return image;
}

// Blocks are 64 x 128, so column 2, row 1 starts at (128, 128). Block pixel (63, 127) is then the
// last pixel of the image, (191, 255).
TEST(BlockFromImage, TakesTheBlockAtItsColumnAndRow) {
    const sheetcore::Image image = numberedImage(192, 256);
    const SourceBlock block = convertcore::blockFromImage(image, 2, 1);
    EXPECT_EQ(block.at(0, 0), packColour(128, 128, 7));
    EXPECT_EQ(block.at(63, 127), packColour(191, 255, 7));
    EXPECT_EQ(block.at(5, 9), packColour(133, 137, 7));
}

// The block starts at (64, 128) and the image has only 36 columns and 12 rows left there. Pixel
// (35, 11) is the last one copied, and (36, 0) and (0, 12) are the first ones filled. The fill is
// the block's own first pixel.
TEST(BlockFromImage, FillsPastTheRightAndBottomEdgesWithTheKeyColour) {
    const sheetcore::Image image = numberedImage(100, 140);
    const SourceBlock block = convertcore::blockFromImage(image, 1, 1);
    const PackedColour key = packColour(64, 128, 7);
    EXPECT_EQ(block.at(0, 0), key);
    EXPECT_EQ(block.at(35, 11), packColour(99, 139, 7));
    EXPECT_EQ(block.at(36, 0), key);
    EXPECT_EQ(block.at(0, 12), key);
    EXPECT_EQ(block.at(63, 127), key);
}

// Column 1 starts at x = 64 and row 3 at y = 384, both past the edges. There is no first pixel to
// take a key from, so the fill is the pink.
TEST(BlockFromImage, BlockOutsideTheImageIsAllTransparentColour) {
    const sheetcore::Image image = numberedImage(64, 128);
    SourceBlock expected;
    expected.fill(Pink);
    EXPECT_EQ(convertcore::blockFromImage(image, 1, 0), expected);
    EXPECT_EQ(convertcore::blockFromImage(image, 0, 3), expected);
}

// The image is filled with a value whose low 24 bits are zero, so it must compare equal to plain
// black once cut out.
TEST(BlockFromImage, DropsAnythingAboveTheColourBits) {
    sheetcore::Image image(64, 128, static_cast<PackedColour>(0x7F000000));
    EXPECT_EQ(convertcore::blockFromImage(image, 0, 0).at(10, 10), Black);
}

struct InsideCase {
    int width;
    int height;
    int column;
    int row;
    bool inside;
};

class BlockInside : public ::testing::TestWithParam<InsideCase> {};

// Stricter than blockFromImage, which also takes blocks that stick out of the image.
TEST_P(BlockInside, OnlyWholeBlocks) {
    const InsideCase& tc = GetParam();
    EXPECT_EQ(
        convertcore::blockInsideImage(sheetcore::Image(tc.width, tc.height), tc.column, tc.row),
        tc.inside);
}

// A 640 x 384 image holds ten columns and three rows, so block (9, 2) ends exactly at its corner:
// 9 * 64 + 64 = 640 and 2 * 128 + 128 = 384. One pixel less in either direction, or a negative
// column, makes the answer false.
INSTANTIATE_TEST_SUITE_P(
    Table, BlockInside,
    ::testing::Values(InsideCase{64, 128, 0, 0, true}, InsideCase{63, 128, 0, 0, false},
                      InsideCase{64, 127, 0, 0, false}, InsideCase{640, 384, 9, 2, true},
                      InsideCase{640, 384, 10, 2, false}, InsideCase{640, 384, 9, 3, false},
                      InsideCase{640, 384, -1, 0, false}));

} // namespace
