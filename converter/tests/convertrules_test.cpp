/*
 * Runs each Convert overload on generated palettes and blocks and compares the whole sheet with
 * the one plainConvert builds from scanPalette, firstEntry and meanColour. rulesCases pairs every
 * palette builder with every block builder, and the parameterised test takes each pair through
 * both outline modes: without a caller's cache, with a kept one, in place inside a larger raster,
 * and past that raster's picture edge. The kept ColourCache comes from sharedCache and lives
 * across cases, so its contents depend on which cases ran before. A last test puts the cache's own
 * answers directly against scanPalette.
 */
#include "convertcore.h"
#include "convertsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

// The conversion against a plain transcription of its rules: every pixel worked out on its own,
// channel by channel, and matched by scanning the whole palette. Whatever shortcuts the
// conversion takes must give the same sheet, ties between palette entries included.

namespace {

using namespace converttests;
using convertcore::BlockHeight;
using convertcore::BlockWidth;
using convertcore::ColourCache;
using sheetcore::TransparentColour;

// The first exact entry, else the lowest index at the smallest sum of channel distances.
std::uint8_t scanPalette(const Palette& palette, PackedColour colour) {
    const Rgb c = sheetcore::unpackColour(colour);
    // The largest possible distance is 3 * 255 = 765, so this start value lets entry 0 be taken
    // whatever its colour.
    int best = 1 << 20;
    int found = 0;
    for (int i = 0; i < 256; ++i) {
        const Rgb e = palette[static_cast<std::size_t>(i)];
        const int d =
            std::abs(e.red - c.red) + std::abs(e.green - c.green) + std::abs(e.blue - c.blue);
        // Strictly less keeps the earlier of two equal entries. With (0, 0, 0) at index 0 and (32,
        // 0, 0) at index 1, the colour (16, 0, 0) is 16 away from both and gets 0. An exact entry
        // scores 0, which no later entry can beat.
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return static_cast<std::uint8_t>(found);
}

// Matches exactly or not at all: a colour that is merely close gives the fallback index, where
// scanPalette would give the nearest entry.
std::uint8_t firstEntry(const Palette& palette, PackedColour colour, std::uint8_t otherwise) {
    for (int i = 0; i < 256; ++i) {
        if (packColour(palette[static_cast<std::size_t>(i)]) == colour)
            return static_cast<std::uint8_t>(i);
    }
    return otherwise;
}

// Round half to even.
int mean(int sum, int count) {
    // For a sum of 5 over 2 the quotient is 2 with remainder 1, an exact half, and 2 is even, so
    // it stays 2. For 7 over 2 the quotient 3 is odd and becomes 4. Over 4, a sum of 10 gives 2
    // and 14 gives 4. The odd test relies on sums that are not negative.
    int quotient = sum / count;
    const int remainder = sum % count;
    if (2 * remainder > count || (2 * remainder == count && quotient % 2 == 1))
        ++quotient;
    return quotient;
}

// The list must not be empty, since its size is the divisor. Red is taken from the low byte, then
// green and blue; bits above the low 24 do not enter the mean.
PackedColour meanColour(const std::vector<PackedColour>& colours) {
    int red = 0;
    int green = 0;
    int blue = 0;
    for (const PackedColour c : colours) {
        red += c & 255;
        green += (c >> 8) & 255;
        blue += (c >> 16) & 255;
    }
    const int n = static_cast<int>(colours.size());
    return packColour(static_cast<std::uint8_t>(mean(red, n)),
                      static_cast<std::uint8_t>(mean(green, n)),
                      static_cast<std::uint8_t>(mean(blue, n)));
}

// The sheet is taken by value, so the caller's copy stays as it was, and pixels outside the
// written areas come back unchanged.
Sheet plainConvert(const SourceBlock& block, const Palette& palette, std::int16_t mode,
                   Sheet sheet) {
    // Background and black pixels get fixed indices that are looked up once, not matched by
    // distance. A palette without these exact colours gives 31 and 0, even if another entry lies
    // closer.
    const std::uint8_t transparent = firstEntry(palette, TransparentColour, 31);
    const std::uint8_t black = firstEntry(palette, sheetcore::BlackColour, 0);
    const bool clear = mode == convertcore::ClearOutline;
    // The top left pixel of the whole block decides the background for all eight frames, not just
    // for the first.
    const PackedColour key = block.at(0, 0);
    // Left edge of each frame row on the sheet. Rows 0 to 3 of the block land at 96, 288, 0 and
    // 192, and the second frame of a row 48 further right, so row 1, column 1 starts at 336.
    const int origins[4] = {96, 288, 0, 192};
    for (int frameRow = 0; frameRow < 4; ++frameRow) {
        for (int frameColumn = 0; frameColumn < 2; ++frameColumn) {
            const int left = origins[frameRow] + 48 * frameColumn;
            for (int k = 0; k < 32; k += 2) {
                for (int l = 0; l < 32; l += 2) {
                    PackedColour c[4];
                    for (int n = 0; n < 4; ++n) {
                        // The group is numbered 0 and 1 along the top, 2 and 3 along the bottom: n
                        // % 2 steps right and n / 2 steps down.
                        c[n] = block.at(32 * frameColumn + k + n % 2, 32 * frameRow + l + n / 2);
                        // From here on the key is the background colour itself, so a blurred mean
                        // mixes in that colour and not the key's. Pixels that already had the
                        // background colour count as background too.
                        if (c[n] == key)
                            c[n] = TransparentColour;
                    }
                    auto background = [&](int n) { return c[n] == TransparentColour; };
                    // Tested after the key was replaced, so in a block whose key is black no pixel
                    // counts as black.
                    auto isBlack = [&](int n) { return c[n] == sheetcore::BlackColour; };
                    auto corner = [&](int n) {
                        return background(n) ? transparent
                               : isBlack(n)  ? black
                                             : scanPalette(palette, c[n]);
                    };
                    auto edge = [&](int a, int b) {
                        // With a clear outline, one background pixel is enough to make the point
                        // between the two transparent.
                        if (clear && (background(a) || background(b)))
                            return transparent;
                        // Two black pixels are also matched by distance here. Their mean is black,
                        // but if the palette has no exact black the result can differ from the
                        // fixed index that the corners use.
                        return scanPalette(palette, meanColour({c[a], c[b]}));
                    };
                    // Mean of all four pixels, which stands in blurred mode and wherever neither
                    // of the clear outline's two exceptions applies.
                    std::uint8_t centre =
                        scanPalette(palette, meanColour({c[0], c[1], c[2], c[3]}));
                    // A black diagonal keeps an outline joined, while two background pixels side
                    // by side open the centre up. Each side of the group shares a pixel with both
                    // diagonals, so the two conditions cannot hold together and their order does
                    // not matter. Background on a single pixel or only on a diagonal leaves the
                    // mean in place.
                    if (clear && ((isBlack(0) && isBlack(3)) || (isBlack(1) && isBlack(2))))
                        centre = black;
                    else if (clear &&
                             ((background(0) && background(1)) ||
                              (background(0) && background(2)) ||
                              (background(1) && background(3)) || (background(2) && background(3))))
                        centre = transparent;
                    // Each 2 x 2 group becomes 3 x 3, so a frame of 32 grows to 48. The last
                    // group, k = 30, covers columns 45 to 47 of its frame.
                    const int X = left + 3 * (k / 2);
                    const int Y = 48 + 3 * (l / 2);
                    // The first index is the row. Corners keep the source pixels, and the points
                    // between them come from the two neighbours on that side.
                    const std::uint8_t enlarged[3][3] = {{corner(0), edge(0, 1), corner(1)},
                                                         {edge(0, 2), centre, edge(1, 3)},
                                                         {corner(2), edge(2, 3), corner(3)}};
                    for (int dy = 0; dy < 3; ++dy) {
                        for (int dx = 0; dx < 3; ++dx)
                            sheet.at(X + dx, Y + dy) = enlarged[dy][dx];
                    }
                    // The frame is also written at its own size, 8 pixels in from the left so that
                    // its 32 columns sit in the middle of the 48, in rows 16 to 47 above the
                    // enlarged one.
                    for (int n = 0; n < 4; ++n)
                        sheet.at(left + 8 + k + n % 2, 16 + l + n / 2) = corner(n);
                }
            }
        }
    }
    return sheet;
}

// Palettes.

// Entries in pairs and on a coarse grid, so that many colours lie exactly as far from two or
// more entries, with duplicates of the same colour at higher indices.
Palette tiedPalette() {
    Palette palette;
    for (std::size_t i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>((i % 8) * 32);
        const auto w = static_cast<std::uint8_t>(((i / 8) % 8) * 32);
        palette[i] = {v, w, static_cast<std::uint8_t>((i / 64) * 64)};
    }
    // Entry 200 repeats entry 3, 250 repeats 31, and 5 repeats the black at index 0, so a search
    // that settles on a later copy shows up as a wrong index.
    palette[200] = palette[3];
    palette[31] = Rgb{255, 0, 128};
    palette[250] = Rgb{255, 0, 128};
    palette[5] = Rgb{0, 0, 0};
    return palette;
}

// Black and the background colour missing: their fixed indices fall back, while the means of
// black still go to the nearest entry.
Palette paletteWithoutBlackOrPink() {
    Palette palette = randomPalette(11);
    for (Rgb& entry : palette) {
        // Clears out exact matches that the random palette might hold by chance, because one of
        // them would keep firstEntry from falling back.
        if (packColour(entry) == 0 || packColour(entry) == TransparentColour)
            entry = Rgb{1, 2, 3};
    }
    palette[0] = Rgb{9, 9, 9};
    // Only 7 away from the background colour, so a match by distance has a close candidate here
    // while firstEntry still has to give 31.
    palette[7] = Rgb{250, 1, 129};
    return palette;
}

// Every entry the same colour: every match is index 0.
Palette flatPalette() {
    // Neither fixed colour is present, so background pixels still become 31 and only black and
    // matched colours become 0.
    Palette palette;
    palette.fill(Rgb{100, 100, 100});
    return palette;
}

// Black and the background colour first found at higher indices than a copy further on.
Palette repeatedFixedColours() {
    Palette palette = randomPalette(12);
    // Copies of both fixed colours follow at 90 and 91 and must never be chosen. Entry 17 repeats
    // 120 in the same way for an ordinary colour.
    palette[40] = Rgb{0, 0, 0};
    palette[41] = Rgb{255, 0, 128};
    palette[90] = Rgb{0, 0, 0};
    palette[91] = Rgb{255, 0, 128};
    palette[17] = palette[120];
    return palette;
}

// Blocks.

constexpr PackedColour Key = packColour(30, 60, 90);

// Only the low 24 bits are kept, so the top byte is clear.
PackedColour randomColour(std::mt19937& random) {
    return static_cast<PackedColour>(random() & 0xFFFFFF);
}

// A character on the key colour: gradients, black outlines, runs of background.
SourceBlock characterBlock(unsigned frameShift) {
    SourceBlock block;
    for (int y = 0; y < BlockHeight; ++y) {
        for (int x = 0; x < BlockWidth; ++x) {
            const int fx = x % 32;
            const int fy = y % 32;
            const int frame = static_cast<int>((x / 32 + y / 32 + frameShift) % 7);
            // An upright ellipse around the frame's centre: filled below 120, a black ring from
            // 120 to 149, key outside. The corner (0, 0) scores 768, so the block's first pixel is
            // the key. Within the fill, all channel values stay below 256.
            const int d = (fx - 16) * (fx - 16) * 2 + (fy - 16) * (fy - 16);
            if (d < 120)
                block.at(x, y) = packColour(static_cast<std::uint8_t>(40 + 20 * frame + 3 * fy),
                                            static_cast<std::uint8_t>(90 + 2 * fx),
                                            static_cast<std::uint8_t>(200 - 4 * fy));
            else if (d < 150)
                block.at(x, y) = sheetcore::BlackColour;
            else
                block.at(x, y) = Key;
        }
    }
    return block;
}

// Every pixel its own colour.
SourceBlock noiseBlock(unsigned seed) {
    std::mt19937 random(seed);
    SourceBlock block;
    // The key is simply the random colour of the first pixel, so background hardly occurs.
    for (PackedColour& pixel : block.pixels)
        pixel = randomColour(random);
    return block;
}

// Squares of one colour, of sizes that both fill and straddle the 2 x 2 groups, drawn from a
// few colours: the key, black, the background colour (which is not the key here) and others.
SourceBlock patchBlock(unsigned seed) {
    std::mt19937 random(seed);
    const PackedColour colours[] = {Key,
                                    sheetcore::BlackColour,
                                    TransparentColour,
                                    packColour(16, 16, 16),
                                    packColour(48, 32, 0),
                                    randomColour(random),
                                    randomColour(random)};
    SourceBlock block;
    block.fill(Key);
    // Later patches paint over earlier ones, and parts beyond the block's edge are cut off. A
    // patch that covers (0, 0) makes its own colour the key for the whole block.
    for (int patch = 0; patch < 300; ++patch) {
        const int size = 1 + static_cast<int>(random() % 6);
        const int left = static_cast<int>(random() % BlockWidth);
        const int top = static_cast<int>(random() % BlockHeight);
        const PackedColour colour = colours[random() % std::size(colours)];
        for (int y = top; y < std::min(top + size, BlockHeight); ++y) {
            for (int x = left; x < std::min(left + size, BlockWidth); ++x)
                block.at(x, y) = colour;
        }
    }
    return block;
}

// Colours on and between the tied palette's grid, whose means fall on ties too.
SourceBlock gridBlock(unsigned seed) {
    std::mt19937 random(seed);
    SourceBlock block;
    for (PackedColour& pixel : block.pixels) {
        pixel = packColour(static_cast<std::uint8_t>((random() % 16) * 16),
                           static_cast<std::uint8_t>((random() % 16) * 16 + random() % 2),
                           static_cast<std::uint8_t>((random() % 8) * 32));
    }
    // This colour is not on the grid, so the first pixel is the only background in the block.
    block.at(0, 0) = Key;
    return block;
}

// Holds builders instead of finished data, so a palette or block is made only when its test runs.
struct RulesCase {
    std::string name;
    std::function<Palette()> palette;
    std::function<SourceBlock()> block;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const RulesCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<RulesCase> rulesCases() {
    const std::vector<std::pair<std::string, std::function<Palette()>>> palettes = {
        {"random", [] { return randomPalette(3); }},  {"tied", tiedPalette},
        {"noBlackOrPink", paletteWithoutBlackOrPink}, {"flat", flatPalette},
        {"repeatedFixed", repeatedFixedColours},
    };
    // Blocks of one single colour are background throughout, since their first pixel sets the key.
    const std::vector<std::pair<std::string, std::function<SourceBlock()>>> blocks = {
        {"character", [] { return characterBlock(0); }},
        {"characterShifted", [] { return characterBlock(3); }},
        {"noise", [] { return noiseBlock(4); }},
        {"patches", [] { return patchBlock(5); }},
        {"morePatches", [] { return patchBlock(6); }},
        {"grid", [] { return gridBlock(7); }},
        {"allKey",
         [] {
             SourceBlock block;
             block.fill(Key);
             return block;
         }},
        {"allBlack", [] { return SourceBlock{}; }},
    };
    // Five palettes times eight blocks give 40 cases, with names such as tied_noise. GoogleTest
    // needs these names to be unique and free of spaces and punctuation.
    std::vector<RulesCase> cases;
    for (const auto& [paletteName, palette] : palettes) {
        for (const auto& [blockName, block] : blocks)
            cases.push_back({paletteName + "_" + blockName, palette, block});
    }
    return cases;
}

class ConvertRules : public testing::TestWithParam<RulesCase> {};

// Also with one cache for all cases, as a run keeps it from block to block and from palette to
// palette.
ColourCache& sharedCache() {
    // Built on first use and kept until the program ends. An answer left over from another case's
    // palette would show up as a sheet that differs.
    static ColourCache cache;
    return cache;
}

TEST_P(ConvertRules, EveryPathGivesThePlainRulesSheet) {
    const Palette palette = GetParam().palette();
    const SourceBlock block = GetParam().block();
    // A pattern instead of a blank sheet, so that a write outside the converted areas is noticed:
    // expected keeps the pattern there.
    Sheet base;
    for (std::size_t n = 0; n < base.pixels.size(); ++n)
        base.pixels[n] = static_cast<std::uint8_t>(n % 253);

    for (const std::int16_t mode : {convertcore::ClearOutline, convertcore::BlurredOutline}) {
        const Sheet expected = plainConvert(block, palette, mode, base);

        Sheet fresh = base;
        Convert(block, palette, mode, fresh);
        EXPECT_TRUE(fresh == expected) << "mode " << mode;

        Sheet kept = base;
        Convert(block, palette, mode, kept, sharedCache());
        EXPECT_TRUE(kept == expected) << "kept cache, mode " << mode;

        // The block in place inside a larger raster whose top bytes are not colour.
        constexpr int Column = 2;
        // The stride is wider than the picture, so stepping from row to row by the picture's width
        // would read the wrong pixels. The filler around the block would likewise show up if a
        // read strayed.
        constexpr int Row = 1;
        constexpr int Stride = 5 * BlockWidth + 3;
        std::vector<PackedColour> raster(static_cast<std::size_t>(Stride) * 3 * BlockHeight,
                                         packColour(1, 2, 3));
        for (int y = 0; y < BlockHeight; ++y) {
            for (int x = 0; x < BlockWidth; ++x) {
                const auto at = static_cast<std::size_t>((Row * BlockHeight + y) * Stride +
                                                         Column * BlockWidth + x);
                // The first pixel, which sets the key, gets a set top byte while its right
                // neighbour does not. Comparing whole values would miss background pixels of the
                // same colour, so the top byte has to be ignored.
                raster[at] = static_cast<PackedColour>(static_cast<std::uint32_t>(block.at(x, y)) |
                                                       ((x + y) % 3 == 0 ? 0xFF000000u : 0u));
            }
        }
        const convertcore::PictureArea picture{raster.data(), Stride, 4 * BlockWidth + 1,
                                               3 * BlockHeight};
        Sheet inPlace = base;
        Convert(picture, Column, Row, palette, mode, inPlace, sharedCache());
        EXPECT_TRUE(inPlace == expected) << "in place, mode " << mode;

        // A block reaching past the picture's edge goes the way of blockFromPicture.
        Sheet edge = base;
        // The picture is 4 * BlockWidth + 1 wide, so only the first column of this block lies
        // inside it. The raster still has memory further right, so reading too far would give
        // wrong pixels and not necessarily a crash.
        Convert(picture, 4, 2, palette, mode, edge, sharedCache());
        EXPECT_TRUE(edge ==
                    plainConvert(convertcore::blockFromPicture(picture, 4, 2), palette, mode, base))
            << "past the edge, mode " << mode;
    }
}

// The case name becomes the last part of the test name, so one pairing can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Table, ConvertRules, testing::ValuesIn(rulesCases()),
                         [](const auto& info) { return info.param.name; });

// The cache's answers against the scan, for colours near and between entries that tie.
TEST(ColourCacheRules, AnswersAsTheScanForTiesAndDuplicates) {
    const std::vector<Palette> palettes = {tiedPalette(), repeatedFixedColours(), flatPalette(),
                                           paletteWithoutBlackOrPink(), randomPalette(8)};
    std::mt19937 random(9);
    std::vector<PackedColour> colours;
    for (int n = 0; n < 20000; ++n) {
        // The values 16 * 16 and 8 * 32 are 256 and wrap to 0 in a byte, and a green of 0 less 1
        // wraps to 255. The other greens lie on a multiple of 16 or just below it, at a tie or one
        // step off it.
        colours.push_back(packColour(static_cast<std::uint8_t>((random() % 17) * 16),
                                     static_cast<std::uint8_t>((random() % 17) * 16 - random() % 2),
                                     static_cast<std::uint8_t>((random() % 9) * 32)));
        colours.push_back(randomColour(random));
    }
    ColourCache cache;
    for (const Palette& palette : palettes) {
        // Has to come before the lookups for each palette. The same cache goes through all five,
        // so answers for the previous palette must not survive this call.
        cache.usePalette(palette);
        // The second pass asks for the same colours again, so remembered answers are checked as
        // well as freshly found ones.
        for (int pass = 0; pass < 2; ++pass) {
            for (const PackedColour colour : colours)
                ASSERT_EQ(cache.nearest(colour), scanPalette(palette, colour))
                    << std::hex << colour;
        }
    }
}

} // namespace
