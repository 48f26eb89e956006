#include "sheetcore/sheet.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sheetcore {

Rgb paletteColour(const Palette& palette, std::int16_t index) {
    // Callers pass 0..255; wrapping keeps a stray value inside the table.
    return palette[static_cast<std::uint8_t>(index)];
}

PaletteMatcher::PaletteMatcher(const Palette& palette) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
        reds_[i] = palette[i].red;
        greens_[i] = palette[i].green;
        blues_[i] = palette[i].blue;
    }
}

// The scan keeps the first exact match, else the first entry at the smallest distance. That
// is the lowest index among the entries at the smallest distance, since an exact match is a
// distance of 0: so all 256 distances can be worked out side by side and the first minimum
// taken, with the same result as the scan.
std::int16_t PaletteMatcher::nearest(std::uint8_t red, std::uint8_t green,
                                     std::uint8_t blue) const {
#if defined(__SSE2__)
    const __m128i r = _mm_set1_epi8(static_cast<char>(red));
    const __m128i g = _mm_set1_epi8(static_cast<char>(green));
    const __m128i b = _mm_set1_epi8(static_cast<char>(blue));
    const __m128i zero = _mm_setzero_si128();
    auto absDiff = [](__m128i x, __m128i y) {
        return _mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x));
    };
    alignas(16) std::array<std::int16_t, 256> distances;
    __m128i smallest = _mm_set1_epi16(1000);
    for (std::size_t i = 0; i < 256; i += 16) {
        const __m128i dr = absDiff(_mm_load_si128(reinterpret_cast<const __m128i*>(&reds_[i])), r);
        const __m128i dg =
            absDiff(_mm_load_si128(reinterpret_cast<const __m128i*>(&greens_[i])), g);
        const __m128i db = absDiff(_mm_load_si128(reinterpret_cast<const __m128i*>(&blues_[i])), b);
        const __m128i low =
            _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(dr, zero), _mm_unpacklo_epi8(dg, zero)),
                          _mm_unpacklo_epi8(db, zero));
        const __m128i high =
            _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(dr, zero), _mm_unpackhi_epi8(dg, zero)),
                          _mm_unpackhi_epi8(db, zero));
        _mm_store_si128(reinterpret_cast<__m128i*>(&distances[i]), low);
        _mm_store_si128(reinterpret_cast<__m128i*>(&distances[i + 8]), high);
        smallest = _mm_min_epi16(smallest, _mm_min_epi16(low, high));
    }
    smallest = _mm_min_epi16(smallest, _mm_shuffle_epi32(smallest, _MM_SHUFFLE(1, 0, 3, 2)));
    smallest = _mm_min_epi16(smallest, _mm_shuffle_epi32(smallest, _MM_SHUFFLE(2, 3, 0, 1)));
    smallest = _mm_min_epi16(smallest, _mm_shufflelo_epi16(smallest, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m128i best = _mm_shuffle_epi32(_mm_shufflelo_epi16(smallest, 0), 0);
    for (std::size_t i = 0; i < 256; i += 8) {
        const __m128i d = _mm_load_si128(reinterpret_cast<const __m128i*>(&distances[i]));
        const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(d, best));
        if (hits != 0)
            return static_cast<std::int16_t>(
                i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits))) / 2);
    }
    return 0;
#else
    // 1000 lies above the greatest possible distance (3 * 255), so entry 0 always sets a result.
    std::int16_t best = 1000;
    std::int16_t result = 0;
    for (int i = 0; i < 256; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int d =
            std::abs(reds_[at] - red) + std::abs(greens_[at] - green) + std::abs(blues_[at] - blue);
        if (d == 0)
            return static_cast<std::int16_t>(i);
        if (d < best) {
            best = static_cast<std::int16_t>(d);
            result = static_cast<std::int16_t>(i);
        }
    }
    return result;
#endif
}

std::int16_t nearestPaletteIndex(const Palette& palette, std::uint8_t red, std::uint8_t green,
                                 std::uint8_t blue) {
    return PaletteMatcher(palette).nearest(red, green, blue);
}

namespace {

bool cellOnSheet(Cell cell) {
    return cell.column >= 0 && cell.column < CellColumns && cell.row >= 0 && cell.row < CellRows;
}

// Visits each pixel row of a cell with the place of its first pixel in the sheet and its row in
// the buffer. A cell outside the grid would otherwise run into the columns 624..639 that belong
// to no cell, or past the sheet.
template <typename Visit> void forEachCellRow(Cell cell, Visit visit) {
    if (!cellOnSheet(cell)) {
        return;
    }
    const int left = cell.column * CellSize;
    const int top = cell.row * CellSize;
    for (int y = 0; y < CellSize; ++y) {
        visit(left, top + y, y);
    }
}

} // namespace

// Whole rows at a time: byte-wide element-by-element copies cannot be vectorised, since the
// compiler must assume the sheet and the buffer overlap.
void copyCellToBuffer(const Sheet& sheet, Cell cell, CellBuffer& buffer) {
    forEachCellRow(cell, [&](int sx, int sy, int y) {
        std::copy_n(sheet.pixels.data() + sy * SheetWidth + sx, CellSize, &buffer.at(0, y));
    });
}

void copyBufferToCell(const CellBuffer& buffer, Cell cell, Sheet& sheet) {
    forEachCellRow(cell, [&](int sx, int sy, int y) {
        std::copy_n(buffer.pixels.data() + y * CellSize, CellSize, &sheet.at(sx, sy));
    });
}

} // namespace sheetcore
