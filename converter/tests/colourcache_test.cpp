/*
 * Checks that a ColourCache changes no result, whether it is reached through Convert or asked
 * directly. The reference is a conversion without a kept cache in the first test and a plain
 * palette scan in the others. Each test keeps one cache while the palette changes under it,
 * because an answer kept for an earlier palette is the error most likely to slip through. Direct
 * questions need usePalette first.
 */
#include "convertcore.h"
#include "convertsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

using namespace converttests;
using convertcore::ColourCache;

Palette tiedRandomPalette(unsigned seed) {
    Palette palette = randomPalette(seed);
    // Entries that tie, so that the lowest index must win.
    palette[200] = palette[17];
    // Exact entries for the pink and the black, next to the random ones, so that both colours have
    // a match at distance 0.
    palette[31] = Rgb{255, 0, 128};
    palette[0] = Rgb{0, 0, 0};
    return palette;
}

// A character on the key colour: many colours, black outlines, runs of background.
SourceBlock characterBlock(unsigned seed) {
    std::mt19937 random(seed);
    SourceBlock block;
    const PackedColour key = packColour(30, 60, 90);
    for (int y = 0; y < convertcore::BlockHeight; ++y) {
        for (int x = 0; x < convertcore::BlockWidth; ++x) {
            // The pattern repeats every 32 pixels, once per frame, with distances taken from the
            // frame's middle. Pixel (0, 0) gives 256 + 256 = 512 and is background; pixel (16, 16)
            // gives 0 and gets a random colour.
            const int dx = x % 32 - 16;
            const int dy = y % 32 - 16;
            const int d = dx * dx + dy * dy;
            if (d > 150) {
                block.at(x, y) = key;
            } else if (d > 120) {
                block.at(x, y) = sheetcore::BlackColour;
            } else {
                block.at(x, y) = static_cast<PackedColour>(random() & 0xFFFFFF);
            }
        }
    }
    return block;
}

// One cache kept across blocks, palettes and modes gives exactly what a fresh conversion gives.
TEST(ColourCache, KeptAcrossBlocksAndPalettesChangesNoResult) {
    const Palette palettes[2] = {tiedRandomPalette(1), tiedRandomPalette(2)};
    const Sheet blank{};
    ColourCache cache;
    // Source, palette and mode change at different rates, so a source returns under other
    // settings: source 0 comes as block 0 (first palette, blurred), block 5 (first, clear) and
    // block 10 (second, clear).
    for (unsigned block = 0; block < 12; ++block) {
        const SourceBlock source = characterBlock(block % 5);
        const Palette& palette = palettes[(block / 2) % 2];
        const std::int16_t mode =
            block % 3 == 0 ? convertcore::BlurredOutline : convertcore::ClearOutline;
        Sheet expected = blank;
        Convert(source, palette, mode, expected);
        Sheet cached = blank;
        Convert(source, palette, mode, cached, cache);
        EXPECT_TRUE(cached == expected) << "block " << block;
    }
}

TEST(ColourCache, AnswersAsThePaletteScanForManyMoreColoursThanItFirstHolds) {
    const Palette first = tiedRandomPalette(3);
    const Palette second = tiedRandomPalette(4);
    ColourCache cache;
    std::mt19937 random(5);
    std::vector<PackedColour> colours(40000);
    for (PackedColour& colour : colours)
        colour = static_cast<PackedColour>(random() & 0xFFFFFF);
    // Going back to the first palette shows that nothing kept for the second one survives the
    // change.
    for (const Palette* palette : {&first, &second, &first}) {
        cache.usePalette(*palette);
        // Twice, so that the second pass answers from what the first kept.
        for (int pass = 0; pass < 2; ++pass) {
            for (const PackedColour colour : colours) {
                const Rgb rgb = sheetcore::unpackColour(colour);
                ASSERT_EQ(cache.nearest(colour),
                          sheetcore::nearestPaletteIndex(*palette, rgb.red, rgb.green, rgb.blue))
                    << std::hex << colour;
            }
        }
    }
    // Six passes over the colours may leave at most one entry per colour; entries piling up per
    // palette or per question would exceed this.
    EXPECT_LE(cache.size(), colours.size());
}

TEST(ColourCache, StartsWithAnAllBlackPaletteLikeAnyOther) {
    const Palette black{};
    ColourCache cache;
    cache.usePalette(black);
    // All entries are equally far from the colour, so the lowest index wins.
    EXPECT_EQ(cache.nearest(packColour(200, 10, 10)), 0);
    const Palette other = tiedRandomPalette(6);
    cache.usePalette(other);
    const Rgb rgb = sheetcore::unpackColour(packColour(200, 10, 10));
    EXPECT_EQ(cache.nearest(packColour(200, 10, 10)),
              sheetcore::nearestPaletteIndex(other, rgb.red, rgb.green, rgb.blue));
}

} // namespace
