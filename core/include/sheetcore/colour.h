/*
 * Packs three 8-bit channels into one integer and splits it again, usable in constant expressions.
 */
#pragma once

#include <cstdint>

namespace sheetcore {

// red + 256 * green + 65536 * blue, top byte 0: the form surfaces take and give.
using PackedColour = std::int32_t;

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr PackedColour packColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Each channel keeps to its own byte, so nothing carries and the largest sum, 16777215, stays
    // positive.
    return static_cast<PackedColour>(red) + 256 * static_cast<PackedColour>(green) +
           65536 * static_cast<PackedColour>(blue);
}

constexpr PackedColour packColour(Rgb c) { return packColour(c.red, c.green, c.blue); }

constexpr Rgb unpackColour(PackedColour value) {
    // The masks discard the top byte, so a value with bits set there does not pack back to itself.
    return Rgb{static_cast<std::uint8_t>(value & 255), static_cast<std::uint8_t>((value >> 8) & 255),
               static_cast<std::uint8_t>((value >> 16) & 255)};
}

// An ordinary colour value, so a pixel of exactly (255, 0, 128) cannot be told from it.
inline constexpr PackedColour TransparentColour = packColour(255, 0, 128); // 8388863
inline constexpr PackedColour BlackColour = 0;
inline constexpr PackedColour WhiteColour = packColour(255, 255, 255);
inline constexpr PackedColour GreyColour = packColour(192, 192, 192);

// Pins the channel order: with red and blue swapped the value would be 16711808 and the build
// would stop.
static_assert(TransparentColour == 8388863);

} // namespace sheetcore
