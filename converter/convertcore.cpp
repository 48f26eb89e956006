/*
 * Turns a 64 x 128 block of character art into palette indices, written into a sheet at one and a
 * half times the size and at its own size. The Convert overloads differ in where the pixels come
 * from and all end in convertPixels, which takes them two by two and blends the colours between
 * neighbours. Blends and plain colours go through a ColourCache, a hash table over the palette
 * matcher that convertPixels ties to the palette before its first lookup. Blocks that cross a
 * picture's edge are first copied and filled out by blockFromPicture, while those wholly inside
 * can be read in place.
 */
#include "convertcore.h"

#include <algorithm>
#include <vector>

namespace convertcore {

using sheetcore::BlackColour;
using sheetcore::PackedColour;
using sheetcore::Palette;
using sheetcore::Sheet;
using sheetcore::TransparentColour;

namespace {

// Keeps the low 24 bits of a raster pixel. A masked colour can never equal the cache's Empty key,
// which has all bits set.
constexpr PackedColour ColourMask = 0xFFFFFF;

// The row of enlarged cells; the own-size copies sit in the row above, flush with its bottom.
constexpr int EnlargedTop = 48;
// 16 + 32 rows end at 48, where the enlarged cells begin.
constexpr int OwnSizeTop = 16;
// Centres a 32-pixel frame in a 48-pixel cell, leaving 8 pixels on either side.
constexpr int OwnSizeInset = 8;
constexpr int FrameColumns = 2;
constexpr int FrameRows = 4;

// The lowest index whose entry is exactly the colour, else the fallback.
std::uint8_t exactIndex(const Palette& palette, PackedColour colour, std::uint8_t fallback) {
    for (int i = 0; i < 256; ++i) {
        if (sheetcore::packColour(palette[static_cast<std::size_t>(i)]) == colour) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return fallback;
}

// Rounds to nearest, with an exact half going to the even quotient. For a divisor of 4, 10 gives 2
// remainder 2, a tie that stays at 2, while 14 gives 3 remainder 2 and goes up to 4. Expects a sum
// that is not negative and a quotient that fits a byte.
std::uint8_t roundedQuotient(int sum, int divisor) {
    int quotient = sum / divisor;
    const int twiceRemainder = 2 * (sum % divisor);
    if (twiceRemainder > divisor || (twiceRemainder == divisor && (quotient & 1) != 0)) {
        ++quotient;
    }
    return static_cast<std::uint8_t>(quotient);
}

} // namespace

// Starts with 4096 empty slots and a matcher for the zero-filled palette_. The matcher is built
// from palette_, so palette_ has to stay declared before it in the class.
ColourCache::ColourCache()
    : matcher_(palette_), mask_((std::size_t{1} << FirstSlotBits) - 1),
      keys_(std::size_t{1} << FirstSlotBits, Empty), values_(std::size_t{1} << FirstSlotBits, 0) {}

// Compares the palettes by content, so calling this for each block of a run costs one comparison
// and keeps the answers as long as the palette is the same.
void ColourCache::usePalette(const Palette& palette) {
    if (palette == palette_) {
        return;
    }
    palette_ = palette;
    matcher_ = sheetcore::PaletteMatcher(palette_);
    // Clearing the keys is enough, since a value is read only behind a matching key. The table
    // keeps whatever size it has grown to.
    std::fill(keys_.begin(), keys_.end(), Empty);
    count_ = 0;
}

// Called by nearest() on a miss. The slot must be the empty one where that search stopped,
// otherwise later searches for this colour would not find it.
std::uint8_t ColourCache::matchAndKeep(PackedColour colour, std::size_t slot) {
    const sheetcore::Rgb rgb = sheetcore::unpackColour(colour);
    const auto index = static_cast<std::uint8_t>(matcher_.nearest(rgb.red, rgb.green, rgb.blue));
    keys_[slot] = colour;
    values_[slot] = index;
    // Kept at most half full, so a search always meets an empty slot soon.
    if (++count_ * 2 > keys_.size()) {
        // With 4096 slots the 2049th colour is the first to get here. The entries move, so the
        // slot number means nothing afterwards and the result is returned from the local index.
        grow();
    }
    return index;
}

// Doubles the table and places the entries anew, because a colour's slot depends on the table
// size. Both new vectors are allocated before a member changes, so running out of memory leaves
// the table as it was. The count stays the same.
void ColourCache::grow() {
    std::vector<PackedColour> oldKeys(keys_.size() * 2, Empty);
    std::vector<std::uint8_t> oldValues(values_.size() * 2, 0);
    oldKeys.swap(keys_);
    oldValues.swap(values_);
    // slotOf takes the top slotBits_ bits of the hash, so this and mask_ must both match the new
    // size before the first entry is placed.
    ++slotBits_;
    mask_ = keys_.size() - 1;
    for (std::size_t i = 0; i < oldKeys.size(); ++i) {
        if (oldKeys[i] == Empty) {
            continue;
        }
        std::size_t slot = slotOf(oldKeys[i]);
        // The old keys are all different, so only a free slot is looked for, with no test for an
        // equal key.
        while (keys_[slot] != Empty) {
            slot = (slot + 1) & mask_;
        }
        keys_[slot] = oldKeys[i];
        values_[slot] = oldValues[i];
    }
}

// Each frame row fills two neighbouring 48-pixel cells, so the four origins are multiples of 96
// and together cover x 0 to 383. The argument is not checked and must be 0 to 3.
int frameRowOrigin(int frameRow) {
    static constexpr int Origins[FrameRows] = {96, 288, 0, 192};
    return Origins[frameRow];
}

bool writtenByConvert(int x, int y) {
    constexpr int enlargedRight = FrameRows * FrameColumns * sheetcore::CellSize; // 384
    if (x < 0 || x >= enlargedRight || y < 0 || y >= sheetcore::SheetHeight) {
        return false;
    }
    if (y >= EnlargedTop) {
        return true;
    }
    // At x = 60 the offset in the cell is 12, within 8 to 39, so rows 16 to 47 are written there.
    // At x = 50 it is 2, which lies in the margin.
    const int inCell = x % sheetcore::CellSize;
    return y >= OwnSizeTop && inCell >= OwnSizeInset && inCell < OwnSizeInset + FrameSize;
}

std::uint8_t averageOfTwo(int a, int b) {
    return roundedQuotient(a + b, 2);
}

std::uint8_t averageOfFour(int a, int b, int c, int d) {
    return roundedQuotient(a + b + c + d, 4);
}

// The cache lasts for this one call. A run over many blocks does better to keep its own and pass
// it in.
void Convert(const SourceBlock& block, const Palette& palette, std::int16_t outlineMode,
             Sheet& sheet) {
    ColourCache cache;
    Convert(block, palette, outlineMode, sheet, cache);
}

namespace {

// The three channels of a colour 16 bits apart, so that the sum of up to four colours and its
// rounding are worked out for all channels at once, none spilling into the next.
using Channels = std::uint64_t;
constexpr Channels LowestBits = 0x0000'0001'0001'0001;
// After a right shift, the low bits of one channel land at the top of the field below it. This
// mask removes them.
constexpr Channels ChannelBytes = 0x0000'00FF'00FF'00FF;

// 0x123456 becomes 0x0012'0034'0056. Four channels add up to at most 1020, which fits the 16 bits
// each has.
Channels channels(PackedColour colour) {
    const auto c = static_cast<Channels>(static_cast<std::uint32_t>(colour));
    return (c & 0xFF) | ((c & 0xFF00) << 8) | ((c & 0xFF0000) << 16);
}

PackedColour packedChannels(Channels c) {
    return static_cast<PackedColour>((c & 0xFF) | ((c >> 8) & 0xFF00) | ((c >> 16) & 0xFF0000));
}

// averageOfTwo of every channel: the half, one more where an odd sum has an odd half.
PackedColour meanOfTwo(Channels sum) {
    // A sum of 5 has the even half 2 and stays there, while 7 has the odd half 3 and becomes 4.
    // The largest sum, 510, gives 255, so no channel overflows its byte.
    return packedChannels(((sum >> 1) & ChannelBytes) + (sum & (sum >> 1) & LowestBits));
}

// averageOfFour of every channel: the quarter, one more for a remainder of 3, and for one of 2
// where the quarter is odd.
PackedColour meanOfFour(Channels sum) {
    // Bit 1 of the sum tells a remainder of 2 or 3, bit 0 tells 3 from 2, and bit 2 is the lowest
    // bit of the quarter. So 10 gives 2, 11 gives 3 and 14 gives 4.
    return packedChannels(((sum >> 2) & ChannelBytes) +
                          ((sum >> 1) & (sum | (sum >> 2)) & LowestBits));
}

// `pixel(x, y)` is the block's colour at (x, y), wherever the block is held.
template <class Pixel>
void convertPixels(const Pixel& pixel, const Palette& palette, std::int16_t outlineMode,
                   Sheet& sheet, ColourCache& cache) {
    // The top-left pixel sets the background for all eight frames. Pixels of that colour inside a
    // figure become background too, as do pixels that already hold TransparentColour.
    const PackedColour keyColour = pixel(0, 0);
    const std::uint8_t transparentIndex = exactIndex(palette, TransparentColour, 31);
    const std::uint8_t blackIndex = exactIndex(palette, BlackColour, 0);
    const bool clear = outlineMode == ClearOutline;
    // Must come before the first nearest() below, or the cache would answer for the palette of an
    // earlier call.
    cache.usePalette(palette);

    for (int i = 0; i < FrameRows; ++i) {
        for (int j = 0; j < FrameColumns; ++j) {
            const int frameLeft = frameRowOrigin(i) + sheetcore::CellSize * j;
            // Each 2 x 2 group becomes 3 x 3 pixels, so 32 source pixels fill a 48-pixel cell. The
            // group at k = 6 starts at column 9 of the enlarged cell and column 6 of the own-size
            // copy.
            for (int k = 0; k < FrameSize; k += 2) {
                for (int l = 0; l < FrameSize; l += 2) {
                    const int x = FrameSize * j + k;
                    const int y = FrameSize * i + l;
                    // P, Q, R, S at positions 0, 1, 2, 3.
                    PackedColour colour[4] = {pixel(x, y), pixel(x + 1, y), pixel(x, y + 1),
                                              pixel(x + 1, y + 1)};
                    // Done before any comparison or blend, so the rules below see one background
                    // colour, and it is TransparentColour that enters the means, not the picture's
                    // key colour.
                    for (PackedColour& c : colour) {
                        if (c == keyColour) {
                            c = TransparentColour;
                        }
                    }

                    // The corners p, q, r, s, the edges between them and the centre, as they
                    // lie in the enlarged 3 x 3 pixels, row by row.
                    std::uint8_t* enlarged =
                        &sheet.at(frameLeft + 3 * (k / 2), EnlargedTop + 3 * (l / 2));
                    std::uint8_t* own = &sheet.at(frameLeft + OwnSizeInset + k, OwnSizeTop + l);
                    auto put = [enlarged, own](std::uint8_t p, std::uint8_t pq, std::uint8_t q,
                                               std::uint8_t pr, std::uint8_t centre,
                                               std::uint8_t qs, std::uint8_t r, std::uint8_t rs,
                                               std::uint8_t s) {
                        enlarged[0] = p;
                        enlarged[1] = pq;
                        enlarged[2] = q;
                        enlarged[sheetcore::SheetWidth] = pr;
                        enlarged[sheetcore::SheetWidth + 1] = centre;
                        enlarged[sheetcore::SheetWidth + 2] = qs;
                        enlarged[2 * sheetcore::SheetWidth] = r;
                        enlarged[2 * sheetcore::SheetWidth + 1] = rs;
                        enlarged[2 * sheetcore::SheetWidth + 2] = s;
                        own[0] = p;
                        own[1] = q;
                        own[sheetcore::SheetWidth] = r;
                        own[sheetcore::SheetWidth + 1] = s;
                    };

                    // Most groups are one colour, background above all. Every mean of equal
                    // colours is that colour, so the rules below come down to these, with one
                    // match at most for all nine pixels.
                    if (colour[0] == colour[1] && colour[0] == colour[2] &&
                        colour[0] == colour[3]) {
                        const PackedColour only = colour[0];
                        const bool background = only == TransparentColour;
                        const bool black = only == BlackColour;
                        if (clear && background) {
                            const std::uint8_t t = transparentIndex;
                            put(t, t, t, t, t, t, t, t, t);
                        } else if (clear && black) {
                            const std::uint8_t b = blackIndex;
                            // Differs from the corner index when the palette has no exact black:
                            // corners and centre then take the fallback 0, the edges the nearest
                            // entry.
                            const std::uint8_t e = cache.nearest(only);
                            put(b, e, b, e, b, e, b, e, b);
                        } else {
                            const std::uint8_t m = cache.nearest(only);
                            const std::uint8_t c = background ? transparentIndex
                                                   : black    ? blackIndex
                                                              : m;
                            // In the blurred mode only the corners of a background or black group
                            // take the fixed index. Its edges and centre are matched like any
                            // other colour.
                            put(c, m, c, m, m, m, c, m, c);
                        }
                        continue;
                    }

                    auto isBackground = [&](int n) { return colour[n] == TransparentColour; };
                    auto isBlack = [&](int n) { return colour[n] == BlackColour; };
                    // Spread out once here, as each colour enters two edges and may enter the
                    // centre.
                    const Channels sum[4] = {channels(colour[0]), channels(colour[1]),
                                             channels(colour[2]), channels(colour[3])};

                    auto corner = [&](int n) -> std::uint8_t {
                        if (isBackground(n)) {
                            return transparentIndex;
                        }
                        if (isBlack(n)) {
                            return blackIndex;
                        }
                        return cache.nearest(colour[n]);
                    };
                    auto edge = [&](int a, int b) -> std::uint8_t {
                        // One background end is enough to make the edge transparent, so in the
                        // clear mode no edge pixel mixes a figure's colour with the background.
                        if (clear && (isBackground(a) || isBackground(b))) {
                            return transparentIndex;
                        }
                        return cache.nearest(meanOfTwo(sum[a] + sum[b]));
                    };
                    auto centre = [&]() -> std::uint8_t {
                        if (clear) {
                            // A black diagonal stays joined; a background side stays open.
                            if ((isBlack(0) && isBlack(3)) || (isBlack(1) && isBlack(2))) {
                                return blackIndex;
                            }
                            // Every side shares a pixel with each diagonal, so this test and the
                            // one above cannot both hold. A single background corner, or two on a
                            // diagonal, falls through to the mean even in the clear mode.
                            if ((isBackground(0) && isBackground(1)) ||
                                (isBackground(0) && isBackground(2)) ||
                                (isBackground(1) && isBackground(3)) ||
                                (isBackground(2) && isBackground(3))) {
                                return transparentIndex;
                            }
                        }
                        return cache.nearest(meanOfFour(sum[0] + sum[1] + sum[2] + sum[3]));
                    };

                    put(corner(0), edge(0, 1), corner(1), edge(0, 2), centre(), edge(1, 3),
                        corner(2), edge(2, 3), corner(3));
                }
            }
        }
    }
}

} // namespace

// The block's colours are used without masking, so they must carry nothing above the low 24 bits
// to compare equal to the key, black and transparent colours.
void Convert(const SourceBlock& block, const Palette& palette, std::int16_t outlineMode,
             Sheet& sheet, ColourCache& cache) {
    convertPixels([&block](int x, int y) { return block.at(x, y); }, palette, outlineMode, sheet,
                  cache);
}

void Convert(const PictureArea& picture, int column, int row, const Palette& palette,
             std::int16_t outlineMode, Sheet& sheet, ColourCache& cache) {
    const long left = static_cast<long>(column) * BlockWidth;
    const long top = static_cast<long>(row) * BlockHeight;
    // In a picture 640 pixels wide, column 9 ends exactly at 576 + 64 = 640 and is inside, while
    // column 10 is not.
    const bool inside = column >= 0 && row >= 0 && left + BlockWidth <= picture.width &&
                        top + BlockHeight <= picture.height;
    if (!inside) {
        Convert(blockFromPicture(picture, column, row), palette, outlineMode, sheet, cache);
        return;
    }
    // Formed only once the block is known to be inside. The lambda reads through this pointer
    // without bounds checks.
    const PackedColour* origin = &picture.at(static_cast<int>(left), static_cast<int>(top));
    const auto stride = static_cast<std::size_t>(picture.stride);
    convertPixels(
        [origin, stride](int x, int y) {
            return origin[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] &
                   ColourMask;
        },
        palette, outlineMode, sheet, cache);
}

bool blockInsideImage(const sheetcore::Image& image, int column, int row) {
    const long left = static_cast<long>(column) * BlockWidth;
    const long top = static_cast<long>(row) * BlockHeight;
    return column >= 0 && row >= 0 && left + BlockWidth <= image.width &&
           top + BlockHeight <= image.height;
}

// An Image has no gaps between its rows, so its width serves as the stride. The area only borrows
// the pixels for the length of the call.
SourceBlock blockFromImage(const sheetcore::Image& image, int column, int row) {
    return blockFromPicture(
        PictureArea{image.pixels.data(), image.width, image.width, image.height}, column, row);
}

SourceBlock blockFromPicture(const PictureArea& image, int column, int row) {
    const long left = static_cast<long>(column) * BlockWidth;
    const long top = static_cast<long>(row) * BlockHeight;
    auto inImage = [&](long x, long y) {
        return x >= 0 && y >= 0 && x < image.width && y < image.height;
    };
    // Blocks lie on a fixed grid, so when the first pixel is outside the picture, the whole block
    // is, and it comes out entirely TransparentColour.
    const PackedColour keyColour =
        inImage(left, top) ? image.at(static_cast<int>(left), static_cast<int>(top)) & ColourMask
                           : TransparentColour;
    SourceBlock block;
    const bool inside = column >= 0 && row >= 0 && left + BlockWidth <= image.width &&
                        top + BlockHeight <= image.height;
    if (inside) {
        for (int y = 0; y < BlockHeight; ++y) {
            const PackedColour* from = &image.at(static_cast<int>(left), static_cast<int>(top) + y);
            PackedColour* to = &block.at(0, y);
            for (int x = 0; x < BlockWidth; ++x) {
                to[x] = from[x] & ColourMask;
            }
        }
        return block;
    }
    // In a picture 100 pixels wide, column 1 starts at 64, so x 0 to 35 come from the picture and
    // 36 to 63 get the key colour.
    for (int y = 0; y < BlockHeight; ++y) {
        for (int x = 0; x < BlockWidth; ++x) {
            block.at(x, y) =
                inImage(left + x, top + y)
                    ? image.at(static_cast<int>(left + x), static_cast<int>(top + y)) & ColourMask
                    : keyColour;
        }
    }
    return block;
}

} // namespace convertcore
