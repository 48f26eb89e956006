#pragma once

// The editor's tooltips. The texts of the controls that always mean the same, and the texts of
// the palette slots, the picker's cells and the sheet view, which depend on the colour or the
// cell under the pointer. Free of Qt, so that they can be checked without a window.

#include "geometry.h"
#include "sheetcore/colour.h"
#include "sheetcore/sheet.h"

#include <array>
#include <string>

namespace zelkin::tips {

// The tools' texts stand in the editor's tool rows, beside the rest of each tool.
inline constexpr const char* LoadCell = "選択したセルを、作業中のキャンバスに読み込みます";
inline constexpr const char* RegisterCell = "作業中のキャンバスの絵を、選択したセルに登録します";
inline constexpr const char* SwitchCanvas = "切替：もう一方のキャンバスで作業します";

// "色番号 31（赤 255・緑 0・青 128、透明色）": a palette entry as the user meets it.
inline std::string colourText(int index, sheetcore::Rgb colour) {
    std::string text = "色番号 " + std::to_string(index) + "（赤 " + std::to_string(colour.red) +
                       "・緑 " + std::to_string(colour.green) + "・青 " +
                       std::to_string(colour.blue);
    if (sheetcore::packColour(colour) == sheetcore::TransparentColour)
        text += "、透明色";
    return text + "）";
}

// Slot 0 to 9 of the palette bar, holding palette entry `index` of that colour.
inline std::string paletteSlot(int slot, int index, sheetcore::Rgb colour) {
    return "パレット " + std::to_string(slot) + "：" + colourText(index, colour) +
           "\n左クリックで描画色、右クリックで背景色、Shift＋クリックで色を選び直します";
}

// A cell of the colour picker.
inline std::string pickerCell(int index, sheetcore::Rgb colour) {
    return colourText(index, colour) + "\nクリックで、この色をパレットに入れます";
}

// The sheet view with the pointer at (x, y) of its picture.
inline std::string sheetView(int x, int y) {
    const sheetcore::Cell cell = sheetCellAt(x, y);
    return "セル " + std::to_string(cell.column) + ", " + std::to_string(cell.row) +
           "\nクリックで、このセルを選択します";
}

} // namespace zelkin::tips
