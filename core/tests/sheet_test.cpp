/*
 * Tests the search for the nearest palette colour and the copying of cells between a sheet and a
 * buffer. A table fixes the rules for ties, exact matches and extreme distances; random palettes
 * then hold nearestPaletteIndex to a plain search over all entries and PaletteMatcher to the same
 * answer. The copy tests start from a sheet whose pixels depend on their position, so that a stray
 * write shows up.
 */
#include "sheetcore/sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace sheetcore {
namespace {

Palette filledPalette(Rgb colour) {
    Palette palette;
    palette.fill(colour);
    return palette;
}

// The name ends up in the test's name, so it must be unique and made of letters, digits and
// underscores.
struct NearestCase {
    const char* name;
    std::vector<std::pair<int, Rgb>> entries; // set on a palette of white
    Rgb query;
    int expected;
};

class NearestTest : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestTest, FindsTheExpectedEntry) {
    const NearestCase& c = GetParam();
    // Entries a case does not set stay white and still compete. The dark queries keep them out of
    // the way: {5, 5, 0} is 250 + 250 + 255 = 755 from white.
    Palette palette = filledPalette({255, 255, 255});
    for (const auto& [index, colour] : c.entries) {
        palette[static_cast<std::size_t>(index)] = colour;
    }
    EXPECT_EQ(nearestPaletteIndex(palette, c.query.red, c.query.green, c.query.blue), c.expected);
}

// Distance is the sum of the absolute channel differences, and the lowest index wins a tie. In the
// first case {5, 5, 0} is 5 + 5 = 10 from both entries, so 3 is taken. In ChannelsCountSeparately
// entry 1 is 200 away and entry 2 only 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestTest,
    testing::Values(
        NearestCase{"EquallyFarFrom3And7Gives3", {{3, {10, 0, 0}}, {7, {0, 10, 0}}}, {5, 5, 0}, 3},
        NearestCase{
            "LowerIndexWinsWhateverItsColour", {{3, {0, 10, 0}}, {7, {10, 0, 0}}}, {5, 5, 0}, 3},
        NearestCase{"FirstOfTwoExactMatches", {{5, {1, 2, 3}}, {9, {1, 2, 3}}}, {1, 2, 3}, 5},
        NearestCase{
            "ExactMatchBeatsNearerLowerEntry", {{2, {1, 2, 4}}, {200, {1, 2, 3}}}, {1, 2, 3}, 200},
        NearestCase{"CloserLaterEntryReplacesEarlierOne",
                    {{4, {0, 0, 50}}, {250, {0, 0, 20}}},
                    {0, 0, 0},
                    250},
        // Differences taken on bytes would wrap 0 - 200 to 56 and pick entry 1.
        NearestCase{"DifferencesDoNotWrap", {{1, {200, 0, 0}}, {2, {0, 0, 60}}}, {0, 0, 0}, 2},
        NearestCase{
            "ChannelsCountSeparately", {{1, {100, 100, 100}}, {2, {130, 0, 0}}}, {100, 0, 0}, 2},
        // Every entry at the greatest distance, 765, is still taken against the start bound.
        NearestCase{"AllEntriesAsFarAsPossibleGivesEntry0", {}, {0, 0, 0}, 0},
        NearestCase{"WhiteMatchesEntry0OfAWhitePalette", {}, {255, 255, 255}, 0}),
    [](const testing::TestParamInfo<NearestCase>& info) { return info.param.name; });

TEST(NearestPaletteIndex, AgreesWithTheLowestIndexAtTheSmallestDistance) {
    // The fixed seed repeats the same colours on each run, so a failure can be reproduced.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    auto randomColour = [&] {
        // Values in braces are evaluated from left to right, so the draws go to red, green and
        // blue in that order.
        return Rgb{static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
                   static_cast<std::uint8_t>(byte(random))};
    };
    for (int round = 0; round < 20; ++round) {
        Palette palette;
        // Each channel becomes 0, 64, 128 or 192; a draw of 200 gives 200 / 64 * 64 = 192. That
        // allows 64 colours for 256 entries, so duplicates are certain.
        for (Rgb& entry : palette) {
            // Few distinct values make ties and exact matches common.
            entry = Rgb{static_cast<std::uint8_t>(byte(random) / 64 * 64),
                        static_cast<std::uint8_t>(byte(random) / 64 * 64),
                        static_cast<std::uint8_t>(byte(random) / 64 * 64)};
        }
        // Built only after the palette is filled, and the palette then stays unchanged for all
        // queries of the round.
        const PaletteMatcher matcher(palette);
        for (int query = 0; query < 200; ++query) {
            // Odd queries take a colour from the palette, so the smallest distance is 0 and the
            // first of its duplicates must be found.
            const Rgb colour =
                query % 2 == 0 ? randomColour() : palette[static_cast<std::size_t>(byte(random))];
            const int result = nearestPaletteIndex(palette, colour.red, colour.green, colour.blue);
            // The range is checked first because the result is used as an index below.
            ASSERT_GE(result, 0);
            ASSERT_LE(result, 255);
            ASSERT_EQ(matcher.nearest(colour.red, colour.green, colour.blue), result);
            auto distance = [&](int i) {
                const Rgb& e = palette[static_cast<std::size_t>(i)];
                // The bytes are widened to int before subtracting, so a negative difference
                // survives until abs.
                return std::abs(e.red - colour.red) + std::abs(e.green - colour.green) +
                       std::abs(e.blue - colour.blue);
            };
            for (int i = 0; i < 256; ++i) {
                // Entries below the result must be strictly farther, while those from the result
                // on may tie. Together this proves it is the lowest index at the smallest
                // distance.
                if (i < result) {
                    ASSERT_GT(distance(i), distance(result)) << "entry " << i;
                } else {
                    ASSERT_GE(distance(i), distance(result)) << "entry " << i;
                }
            }
        }
    }
}

TEST(PaletteColour, GivesTheEntryAsItIs) {
    Palette palette = filledPalette({0, 0, 0});
    palette[255] = {1, 2, 3};
    EXPECT_EQ(paletteColour(palette, 255), (Rgb{1, 2, 3}));
}

// A sheet whose every pixel tells where it came from.
std::uint8_t sheetMark(int x, int y) {
    // The remainder keeps marks between 0 and 198, so the fill value 201 cannot be mistaken for
    // one. Neighbours in a row differ, which makes a shifted copy visible.
    return static_cast<std::uint8_t>((x * 7 + y * 13) % 199);
}

Sheet markedSheet() {
    Sheet sheet;
    for (int y = 0; y < SheetHeight; ++y) {
        for (int x = 0; x < SheetWidth; ++x) {
            sheet.at(x, y) = sheetMark(x, y);
        }
    }
    return sheet;
}

TEST(CellCopy, BufferToTheLastCellWritesOnlyItsSquare) {
    Sheet sheet = markedSheet();
    CellBuffer buffer;
    buffer.fill(201);
    copyBufferToCell(buffer, {12, 1}, sheet);
    for (int y = 0; y < SheetHeight; ++y) {
        for (int x = 0; x < SheetWidth; ++x) {
            // Cells are 48 pixels square: column 12 starts at 12 * 48 = 576 and ends at 623, and
            // row 1 covers 48 to 95.
            const bool inCell = x >= 576 && x <= 623 && y >= 48 && y <= 95;
            ASSERT_EQ(sheet.at(x, y), inCell ? 201 : sheetMark(x, y)) << x << "," << y;
        }
    }
}

TEST(CellCopy, CellOutsideTheGridCopiesNothing) {
    // One step past each edge: columns end at 12 and rows at 1, and negative values must be
    // refused as well.
    for (const Cell cell : {Cell{13, 0}, Cell{0, 2}, Cell{-1, 0}, Cell{0, -1}}) {
        Sheet sheet = markedSheet();
        CellBuffer buffer;
        buffer.fill(7);
        copyBufferToCell(buffer, cell, sheet);
        EXPECT_EQ(sheet, markedSheet());
        copyCellToBuffer(sheet, cell, buffer);
        // A copy would have brought in marks that differ from pixel to pixel, so a buffer still
        // full of 7 was not written.
        for (const std::uint8_t v : buffer.pixels)
            ASSERT_EQ(v, 7);
    }
}

} // namespace
} // namespace sheetcore
