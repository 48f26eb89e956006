#include "sheetcore/sheet.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace sheetcore {

Rgb paletteColour(const Palette& palette, std::int16_t index) {
    // Callers pass 0..255; wrapping keeps a stray value inside the table.
    return palette[static_cast<std::uint8_t>(index)];
}

namespace {

#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__)
// The channels of an entry lie three bytes apart; gathering them into vectors takes shuffles
// beyond the x86-64 baseline, so the loop is also built for newer processors and the best
// build is chosen when the program starts.
#define SHEETCORE_VECTOR_CLONES                                                                    \
    __attribute__((target_clones("default", "arch=x86-64-v2", "arch=x86-64-v3")))
#else
#define SHEETCORE_VECTOR_CLONES
#endif

constexpr int Block = 16;

// The distance of the colour to every entry, and the smallest distance in each block of
// entries. Kept apart from the search and its early exit so that both loops run on vectors.
SHEETCORE_VECTOR_CLONES
void paletteDistances(const std::uint8_t* bytes, std::uint8_t red, std::uint8_t green,
                      std::uint8_t blue, std::int16_t* distances, std::int16_t* blockNearest) {
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t r = bytes[3 * i];
        const std::uint8_t g = bytes[3 * i + 1];
        const std::uint8_t b = bytes[3 * i + 2];
        const int dr = r > red ? r - red : red - r;
        const int dg = g > green ? g - green : green - g;
        const int db = b > blue ? b - blue : blue - b;
        distances[i] = static_cast<std::int16_t>(dr + dg + db);
    }
    for (int block = 0; block < 256 / Block; ++block) {
        std::int16_t nearest = distances[Block * block];
        for (int k = 1; k < Block; ++k) {
            nearest = std::min(nearest, distances[Block * block + k]);
        }
        blockNearest[block] = nearest;
    }
}

} // namespace

std::int16_t nearestPaletteIndex(const Palette& palette, std::uint8_t red, std::uint8_t green,
                                 std::uint8_t blue) {
    static_assert(sizeof(Palette) == 3 * 256, "entries are packed red, green, blue bytes");
    std::array<std::uint8_t, sizeof(Palette)> bytes;
    std::memcpy(bytes.data(), palette.data(), bytes.size());
    std::array<std::int16_t, 256> distances;
    std::array<std::int16_t, 256 / Block> blockNearest;
    paletteDistances(bytes.data(), red, green, blue, distances.data(), blockNearest.data());

    // 1000 lies above the greatest possible distance (3 * 255), so entry 0 always sets a result.
    std::int16_t best = 1000;
    std::int16_t result = 0;
    for (int block = 0; block < 256 / Block; ++block) {
        // A block whose every distance is at least the best so far holds neither an exact
        // match nor a strictly nearer entry, so the scan would pass it by unchanged.
        if (blockNearest[static_cast<std::size_t>(block)] >= best) {
            continue;
        }
        for (int i = Block * block; i < Block * (block + 1); ++i) {
            const std::int16_t d = distances[static_cast<std::size_t>(i)];
            if (d == 0) {
                return static_cast<std::int16_t>(i);
            }
            // Strictly less: of entries at the same distance the lowest index keeps the result.
            if (d < best) {
                best = d;
                result = static_cast<std::int16_t>(i);
            }
        }
    }
    return result;
}

namespace {

void copyBuffer(const CellBuffer& from, CellBuffer& to) {
    to.pixels = from.pixels;
}

bool cellOnSheet(Cell cell) {
    return cell.column >= 0 && cell.column < CellColumns && cell.row >= 0 && cell.row < CellRows;
}

void sheetToBuffer(const Sheet& sheet, Cell cell, CellBuffer& buffer) {
    if (!cellOnSheet(cell)) {
        return;
    }
    const int left = cell.column * CellSize;
    const int top = cell.row * CellSize;
    for (int y = 0; y < CellSize; ++y) {
        for (int x = 0; x < CellSize; ++x) {
            buffer.at(x, y) = sheet.at(left + x, top + y);
        }
    }
}

void bufferToSheet(const CellBuffer& buffer, Cell cell, Sheet& sheet) {
    // A selection outside the cell grid would otherwise run into the columns 624..639 that
    // belong to no cell, or past the sheet.
    if (!cellOnSheet(cell)) {
        return;
    }
    const int left = cell.column * CellSize;
    const int top = cell.row * CellSize;
    for (int y = 0; y < CellSize; ++y) {
        for (int x = 0; x < CellSize; ++x) {
            sheet.at(left + x, top + y) = buffer.at(x, y);
        }
    }
}

} // namespace

void transferCell(SheetModel& model, std::int16_t kind) {
    switch (kind) {
    case SheetToEdit:
        sheetToBuffer(model.sheet, model.selectedCell, model.editBuffer);
        break;
    case SheetToSub:
        sheetToBuffer(model.sheet, model.selectedCell, model.subBuffer);
        break;
    case EditToSheet:
        bufferToSheet(model.editBuffer, model.selectedCell, model.sheet);
        break;
    case SubToSheet:
        bufferToSheet(model.subBuffer, model.selectedCell, model.sheet);
        break;
    case EditToUndo:
        copyBuffer(model.editBuffer, model.undoBuffer);
        break;
    case SubToUndo:
        copyBuffer(model.subBuffer, model.undoBuffer);
        break;
    case UndoToEdit:
        copyBuffer(model.undoBuffer, model.editBuffer);
        break;
    case UndoToSub:
        copyBuffer(model.undoBuffer, model.subBuffer);
        break;
    default:
        break;
    }
}

} // namespace sheetcore
