#include "sheetcore/sheet.h"

#include <cstdlib>

namespace sheetcore {

Rgb paletteColour(const Palette& palette, std::int16_t index) {
    // Callers pass 0..255; wrapping keeps a stray value inside the table.
    return palette[static_cast<std::uint8_t>(index)];
}

std::int16_t nearestPaletteIndex(const Palette& palette, std::uint8_t red, std::uint8_t green,
                                 std::uint8_t blue) {
    // 1000 lies above the greatest possible distance (3 * 255), so entry 0 always sets a result.
    std::int16_t best = 1000;
    std::int16_t result = 0;
    for (int i = 0; i < 256; ++i) {
        const Rgb& entry = palette[static_cast<std::size_t>(i)];
        const int d = std::abs(int{red} - int{entry.red}) +
                      std::abs(int{green} - int{entry.green}) +
                      std::abs(int{blue} - int{entry.blue});
        if (d == 0) {
            return static_cast<std::int16_t>(i);
        }
        // Strictly less: of entries at the same distance the lowest index keeps the result.
        if (d < best) {
            best = static_cast<std::int16_t>(d);
            result = static_cast<std::int16_t>(i);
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
