#pragma once

// Whole bitmaps of a sheet's 640 x 96 pixels in the layouts that are not the sheet's own
// (fewer bits a pixel, run-length coded, a short palette), as other painting programs save
// them: complete files that the picture loader takes and the sheet reader cannot fill a sheet
// from.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct OtherLayout {
    const char* name;
    std::uint16_t bitsPerPixel;
    std::uint32_t compression; // 0 none, 1 RLE8, 2 RLE4
    std::uint32_t colours;     // palette entries
};

inline const std::vector<OtherLayout>& otherLayouts() {
    static const std::vector<OtherLayout> layouts = {
        {"OneBit", 1, 0, 2},      {"FourBits", 4, 0, 16},        {"RunLength8", 8, 1, 256},
        {"RunLength4", 4, 2, 16}, {"TwoColourPalette", 8, 0, 2},
    };
    return layouts;
}

inline std::vector<std::uint8_t> otherLayoutBitmap(const OtherLayout& layout) {
    constexpr int Width = 640;
    constexpr int Height = 96;
    std::vector<std::uint8_t> pixels;
    if (layout.compression == 0) {
        const int stride = (Width * layout.bitsPerPixel + 31) / 32 * 4;
        for (int y = 0; y < Height; ++y)
            for (int i = 0; i < stride; ++i)
                pixels.push_back(
                    static_cast<std::uint8_t>((i * 7 + y) & (layout.colours == 2 ? 1 : 0xFF)));
    } else {
        // Runs of 255 + 255 + 130 pixels a row, an end of line after each, an end of bitmap.
        const bool rle4 = layout.compression == 2;
        for (int y = 0; y < Height; ++y) {
            for (int run = 0; run < 3; ++run) {
                pixels.push_back(run == 2 ? 130 : 255);
                pixels.push_back(static_cast<std::uint8_t>(rle4 ? 0x12 * (run + 1) : y + run));
            }
            pixels.push_back(0);
            pixels.push_back(0);
        }
        pixels.push_back(0);
        pixels.push_back(1);
    }
    const std::uint32_t offset = 54 + 4 * layout.colours;
    std::vector<std::uint8_t> out;
    auto le = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    out.push_back('B');
    out.push_back('M');
    le(offset + static_cast<std::uint32_t>(pixels.size()), 4);
    le(0, 4);
    le(offset, 4);
    le(40, 4);
    le(Width, 4);
    le(Height, 4);
    le(1, 2);
    le(layout.bitsPerPixel, 2);
    le(layout.compression, 4);
    le(static_cast<std::uint32_t>(pixels.size()), 4);
    le(2835, 4);
    le(2835, 4);
    le(layout.colours, 4);
    le(0, 4);
    for (std::uint32_t i = 0; i < layout.colours; ++i)
        le(i * 0x010101u * (255 / (layout.colours - 1)), 4);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace testsupport
