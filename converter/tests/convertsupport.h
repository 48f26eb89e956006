#pragma once

// The names the conversion tests all speak in, and the palettes they share.

#include "convertcore.h"
#include "sheetcore/sheet.h"

#include <cstdint>
#include <random>

namespace converttests {

using convertcore::Convert;
using convertcore::SourceBlock;
using sheetcore::packColour;
using sheetcore::PackedColour;
using sheetcore::Palette;
using sheetcore::Rgb;
using sheetcore::Sheet;

// Every entry drawn from a seeded generator, so that a failure comes back the same.
inline Palette randomPalette(unsigned seed) {
    std::mt19937 random(seed);
    Palette palette;
    for (Rgb& entry : palette) {
        entry = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                 static_cast<std::uint8_t>(random())};
    }
    return palette;
}

} // namespace converttests
