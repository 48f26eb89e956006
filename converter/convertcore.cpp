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

constexpr PackedColour ColourMask = 0xFFFFFF;

// The row of enlarged cells; the own-size copies sit in the row above, flush with its bottom.
constexpr int EnlargedTop = 48;
constexpr int OwnSizeTop = 16;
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

std::uint8_t roundedQuotient(int sum, int divisor) {
    int quotient = sum / divisor;
    const int twiceRemainder = 2 * (sum % divisor);
    if (twiceRemainder > divisor || (twiceRemainder == divisor && (quotient & 1) != 0)) {
        ++quotient;
    }
    return static_cast<std::uint8_t>(quotient);
}

} // namespace

ColourCache::ColourCache()
    : matcher_(palette_), mask_((std::size_t{1} << FirstSlotBits) - 1),
      keys_(std::size_t{1} << FirstSlotBits, Empty), values_(std::size_t{1} << FirstSlotBits, 0) {}

void ColourCache::usePalette(const Palette& palette) {
    if (palette == palette_) {
        return;
    }
    palette_ = palette;
    matcher_ = sheetcore::PaletteMatcher(palette_);
    std::fill(keys_.begin(), keys_.end(), Empty);
    count_ = 0;
}

std::uint8_t ColourCache::matchAndKeep(PackedColour colour, std::size_t slot) {
    const sheetcore::Rgb rgb = sheetcore::unpackColour(colour);
    const auto index = static_cast<std::uint8_t>(matcher_.nearest(rgb.red, rgb.green, rgb.blue));
    keys_[slot] = colour;
    values_[slot] = index;
    // Kept at most half full, so a search always meets an empty slot soon.
    if (++count_ * 2 > keys_.size()) {
        grow();
    }
    return index;
}

void ColourCache::grow() {
    std::vector<PackedColour> oldKeys(keys_.size() * 2, Empty);
    std::vector<std::uint8_t> oldValues(values_.size() * 2, 0);
    oldKeys.swap(keys_);
    oldValues.swap(values_);
    ++slotBits_;
    mask_ = keys_.size() - 1;
    for (std::size_t i = 0; i < oldKeys.size(); ++i) {
        if (oldKeys[i] == Empty) {
            continue;
        }
        std::size_t slot = slotOf(oldKeys[i]);
        while (keys_[slot] != Empty) {
            slot = (slot + 1) & mask_;
        }
        keys_[slot] = oldKeys[i];
        values_[slot] = oldValues[i];
    }
}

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
    const int inCell = x % sheetcore::CellSize;
    return y >= OwnSizeTop && inCell >= OwnSizeInset && inCell < OwnSizeInset + FrameSize;
}

std::uint8_t averageOfTwo(int a, int b) {
    return roundedQuotient(a + b, 2);
}

std::uint8_t averageOfFour(int a, int b, int c, int d) {
    return roundedQuotient(a + b + c + d, 4);
}

void Convert(const SourceBlock& block, const Palette& palette, std::int16_t outlineMode,
             Sheet& sheet) {
    ColourCache cache;
    Convert(block, palette, outlineMode, sheet, cache);
}

void Convert(const SourceBlock& block, const Palette& palette, std::int16_t outlineMode,
             Sheet& sheet, ColourCache& cache) {
    const PackedColour keyColour = block.at(0, 0);
    const std::uint8_t transparentIndex = exactIndex(palette, TransparentColour, 31);
    const std::uint8_t blackIndex = exactIndex(palette, BlackColour, 0);
    const bool clear = outlineMode == ClearOutline;
    cache.usePalette(palette);
    auto nearest = [&cache](PackedColour colour) { return cache.nearest(colour); };

    for (int i = 0; i < FrameRows; ++i) {
        for (int j = 0; j < FrameColumns; ++j) {
            const int frameLeft = frameRowOrigin(i) + sheetcore::CellSize * j;
            for (int k = 0; k < FrameSize; k += 2) {
                for (int l = 0; l < FrameSize; l += 2) {
                    const int x = FrameSize * j + k;
                    const int y = FrameSize * i + l;
                    // P, Q, R, S at positions 0, 1, 2, 3.
                    PackedColour colour[4] = {block.at(x, y), block.at(x + 1, y),
                                              block.at(x, y + 1), block.at(x + 1, y + 1)};
                    int red[4];
                    int green[4];
                    int blue[4];
                    for (int n = 0; n < 4; ++n) {
                        if (colour[n] == keyColour) {
                            colour[n] = TransparentColour;
                        }
                        red[n] = colour[n] & 255;
                        green[n] = (colour[n] >> 8) & 255;
                        blue[n] = (colour[n] >> 16) & 255;
                    }
                    auto isBackground = [&](int n) { return colour[n] == TransparentColour; };
                    auto isBlack = [&](int n) { return colour[n] == BlackColour; };

                    auto corner = [&](int n) -> std::uint8_t {
                        if (isBackground(n)) {
                            return transparentIndex;
                        }
                        if (isBlack(n)) {
                            return blackIndex;
                        }
                        return nearest(colour[n]);
                    };
                    auto edge = [&](int a, int b) -> std::uint8_t {
                        if (clear && (isBackground(a) || isBackground(b))) {
                            return transparentIndex;
                        }
                        return nearest(sheetcore::packColour(averageOfTwo(red[a], red[b]),
                                                             averageOfTwo(green[a], green[b]),
                                                             averageOfTwo(blue[a], blue[b])));
                    };
                    auto centre = [&]() -> std::uint8_t {
                        if (clear) {
                            // A black diagonal stays joined; a background side stays open.
                            if ((isBlack(0) && isBlack(3)) || (isBlack(1) && isBlack(2))) {
                                return blackIndex;
                            }
                            if ((isBackground(0) && isBackground(1)) ||
                                (isBackground(0) && isBackground(2)) ||
                                (isBackground(1) && isBackground(3)) ||
                                (isBackground(2) && isBackground(3))) {
                                return transparentIndex;
                            }
                        }
                        return nearest(sheetcore::packColour(
                            averageOfFour(red[0], red[1], red[2], red[3]),
                            averageOfFour(green[0], green[1], green[2], green[3]),
                            averageOfFour(blue[0], blue[1], blue[2], blue[3])));
                    };

                    const int X = frameLeft + 3 * (k / 2);
                    const int Y = EnlargedTop + 3 * (l / 2);
                    const int ownX = frameLeft + OwnSizeInset + k;
                    const int ownY = OwnSizeTop + l;

                    const std::uint8_t p = corner(0);
                    sheet.at(X, Y) = p;
                    sheet.at(ownX, ownY) = p;
                    sheet.at(X + 1, Y) = edge(0, 1);
                    const std::uint8_t q = corner(1);
                    sheet.at(X + 2, Y) = q;
                    sheet.at(ownX + 1, ownY) = q;
                    sheet.at(X, Y + 1) = edge(0, 2);
                    sheet.at(X + 1, Y + 1) = centre();
                    sheet.at(X + 2, Y + 1) = edge(1, 3);
                    const std::uint8_t r = corner(2);
                    sheet.at(X, Y + 2) = r;
                    sheet.at(ownX, ownY + 1) = r;
                    sheet.at(X + 1, Y + 2) = edge(2, 3);
                    const std::uint8_t s = corner(3);
                    sheet.at(X + 2, Y + 2) = s;
                    sheet.at(ownX + 1, ownY + 1) = s;
                }
            }
        }
    }
}

bool blockInsideImage(const sheetcore::Image& image, int column, int row) {
    const long left = static_cast<long>(column) * BlockWidth;
    const long top = static_cast<long>(row) * BlockHeight;
    return column >= 0 && row >= 0 && left + BlockWidth <= image.width &&
           top + BlockHeight <= image.height;
}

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
