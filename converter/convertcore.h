#pragma once

// The conversion of one ＲＰＧツクール character block into sheet cells, free of any window so
// that morvand and the batch command share it and tests can call it directly.

#include "sheetcore/colour.h"
#include "sheetcore/image.h"
#include "sheetcore/sheet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace convertcore {

inline constexpr int BlockWidth = 64;
inline constexpr int BlockHeight = 128;
inline constexpr int FrameSize = 32;

// OutlineMode values: the option buttons of the mode window.
inline constexpr std::int16_t BlurredOutline = 0; // "黒の外輪郭を曖昧にする。"
inline constexpr std::int16_t ClearOutline = 1; // "黒の外輪郭を明瞭にする。", the default

// 64 x 128 colours, (x, y) from the top-left; eight 32 x 32 frames in two columns, four rows.
struct SourceBlock {
    std::array<sheetcore::PackedColour, BlockWidth * BlockHeight> pixels{};

    sheetcore::PackedColour& at(int x, int y) {
        return pixels[static_cast<std::size_t>(y * BlockWidth + x)];
    }
    sheetcore::PackedColour at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * BlockWidth + x)];
    }
    void fill(sheetcore::PackedColour colour) { pixels.fill(colour); }
    friend bool operator==(const SourceBlock&, const SourceBlock&) = default;
};

// The palette index nearest to each colour asked about so far. Matching a colour against the
// palette is most of a conversion's work, and the blocks of one picture share their colours, so
// one of these kept across the blocks of a run matches each colour once. It answers for one
// palette at a time: given another, it forgets what it knew. Not for two threads at once.
class ColourCache {
  public:
    ColourCache();

    // Makes the answers those of this palette.
    void usePalette(const sheetcore::Palette& palette);
    // The lowest index at the smallest distance (as sheetcore::nearestPaletteIndex).
    std::uint8_t nearest(sheetcore::PackedColour colour) {
        std::size_t slot = slotOf(colour);
        while (keys_[slot] != Empty) {
            if (keys_[slot] == colour) {
                return values_[slot];
            }
            slot = (slot + 1) & mask_;
        }
        return matchAndKeep(colour, slot);
    }
    std::size_t size() const { return count_; }

  private:
    static constexpr sheetcore::PackedColour Empty = -1;
    static constexpr int FirstSlotBits = 12;

    std::size_t slotOf(sheetcore::PackedColour colour) const {
        return (static_cast<std::uint32_t>(colour) * 2654435761u) >> (32 - slotBits_);
    }
    std::uint8_t matchAndKeep(sheetcore::PackedColour colour, std::size_t slot);
    void grow();

    sheetcore::Palette palette_{};
    sheetcore::PaletteMatcher matcher_;
    int slotBits_ = FirstSlotBits;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
    std::vector<sheetcore::PackedColour> keys_;
    std::vector<std::uint8_t> values_;
};

// Writes every frame of the block into the sheet twice: enlarged to a whole cell of the lower
// cell row and at its own size in the cell above. Pixels outside that set keep their indices.
void Convert(const SourceBlock& block, const sheetcore::Palette& palette, std::int16_t outlineMode,
             sheetcore::Sheet& sheet);
// The same, matching colours through `cache`, which may be kept from block to block.
void Convert(const SourceBlock& block, const sheetcore::Palette& palette, std::int16_t outlineMode,
             sheetcore::Sheet& sheet, ColourCache& cache);

// Sheet x of the left edge of the cells that frame row 0..3 starts at.
int frameRowOrigin(int frameRow);

// True for the sheet pixels Convert writes, whatever the block.
bool writtenByConvert(int x, int y);

// Per channel (a + b) / 2 and (a + b + c + d) / 4, an exact half going to the even neighbour.
std::uint8_t averageOfTwo(int a, int b);
std::uint8_t averageOfFour(int a, int b, int c, int d);

// The block whose top-left pixel is image pixel (64 * column, 128 * row). Where the block reaches
// past the image's right or bottom edge it holds the block's key colour, so the missing area
// converts to background: the colour of its pixel (0, 0) when that lies in the image, otherwise
// TransparentColour.
SourceBlock blockFromImage(const sheetcore::Image& image, int column, int row);

// The top-left width x height pixels of a larger raster whose rows are `stride` pixels apart.
struct PictureArea {
    const sheetcore::PackedColour* pixels = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
    const sheetcore::PackedColour& at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                      static_cast<std::size_t>(x)];
    }
};

// blockFromImage for a picture that is part of another raster, such as the picture box that
// shows it.
SourceBlock blockFromPicture(const PictureArea& picture, int column, int row);

// Convert of blockFromPicture(picture, column, row), reading a block that lies wholly inside the
// picture where it is instead of copying it out first.
void Convert(const PictureArea& picture, int column, int row, const sheetcore::Palette& palette,
             std::int16_t outlineMode, sheetcore::Sheet& sheet, ColourCache& cache);

// Whether the block starting at (64 * column, 128 * row) lies wholly inside the image.
bool blockInsideImage(const sheetcore::Image& image, int column, int row);

} // namespace convertcore
