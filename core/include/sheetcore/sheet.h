#pragma once

#include "sheetcore/colour.h"

#include <array>
#include <cstdint>

namespace sheetcore {

inline constexpr int SheetWidth = 640;
inline constexpr int SheetHeight = 96;
inline constexpr int CellSize = 48;
// Whole cells only: the columns right of the last cell (624 ... 639) belong to none.
inline constexpr int CellColumns = SheetWidth / CellSize;
inline constexpr int CellRows = SheetHeight / CellSize;

// Palette indices, (x, y) with y = 0 the top row as shown on screen.
struct Sheet {
    std::array<std::uint8_t, SheetWidth * SheetHeight> pixels{};

    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * SheetWidth + x)]; }
    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * SheetWidth + x)];
    }
    friend bool operator==(const Sheet&, const Sheet&) = default;
};

using Palette = std::array<Rgb, 256>;

// A cell of the sheet by (column 0..12, row 0..1); also the type of SelectedCell.
struct Cell {
    std::int16_t column = 0;
    std::int16_t row = 0;
    friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

struct CellBuffer {
    std::array<std::uint8_t, CellSize * CellSize> pixels{};

    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * CellSize + x)]; }
    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * CellSize + x)];
    }
    void fill(std::uint8_t index) { pixels.fill(index); }
    friend bool operator==(const CellBuffer&, const CellBuffer&) = default;
};

Rgb paletteColour(const Palette& palette, std::int16_t index);

// First exact match, else the lowest index at the smallest sum of channel distances.
std::int16_t nearestPaletteIndex(const Palette& palette, std::uint8_t red, std::uint8_t green,
                                 std::uint8_t blue);

// The same search for many colours against one palette: the palette is laid out once, channel
// by channel, so that every search compares all entries side by side. It holds a copy, so a
// later change of the palette needs a new matcher.
class PaletteMatcher {
  public:
    explicit PaletteMatcher(const Palette& palette);
    std::int16_t nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;

  private:
    alignas(16) std::array<std::uint8_t, 256> reds_{};
    alignas(16) std::array<std::uint8_t, 256> greens_{};
    alignas(16) std::array<std::uint8_t, 256> blues_{};
};

// Copies between one cell of the sheet and a buffer. A cell outside the 13 x 2 grid copies
// nothing, so the 16 columns right of the last cell are never touched.
void copyCellToBuffer(const Sheet& sheet, Cell cell, CellBuffer& buffer);
void copyBufferToCell(const CellBuffer& buffer, Cell cell, Sheet& sheet);

} // namespace sheetcore
