#pragma once

// The template the window tests start from: every cell filled with its own number (column + 13
// x row) and palette entry i as (i, 7, 9), so that each cell and entry can be told apart on
// screen.

#include "sheetcore/sheetfile.h"

#include <cstdint>
#include <filesystem>

namespace zelkin::testing {

inline sheetcore::Palette numberedPalette() {
    sheetcore::Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 7, 9};
    return palette;
}

inline sheetcore::Sheet numberedSheet() {
    sheetcore::Sheet sheet;
    for (int y = 0; y < sheetcore::SheetHeight; ++y)
        for (int x = 0; x < sheetcore::SheetWidth; ++x)
            sheet.at(x, y) = static_cast<std::uint8_t>(x / 48 + 13 * (y / 48));
    return sheet;
}

// base.bmp in `folder`, as the editor reads it at start-up.
inline void writeNumberedTemplate(const std::filesystem::path& folder) {
    sheetcore::writeSheetFile(folder / "base.bmp", numberedSheet(), numberedPalette());
}

} // namespace zelkin::testing
