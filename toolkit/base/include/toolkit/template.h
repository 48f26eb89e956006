#pragma once

#include "sheetcore/sheetfile.h"
#include "toolkit/host.h"

#include <string>

namespace toolkit {

// Reads the template into `sheet` and `palette` and gives its picture as the sheet view shows
// it. A plain sheet file's picture is exactly its sheet in its palette, so the picture reader
// (and the image plugins it loads) is asked only for a file of another layout, which it reads
// before the sheet reader. Throws what the readers throw.
inline sheetcore::Image readTemplate(Host& host, const std::string& path, sheetcore::Sheet& sheet,
                                     sheetcore::Palette& palette) {
    if (sheetcore::isPlainSheetFile(path)) {
        sheetcore::readSheetFile(path, sheet, palette);
        return sheetcore::sheetPicture(sheet, palette);
    }
    sheetcore::Image picture = host.loadPicture(path);
    sheetcore::readSheetFile(path, sheet, palette);
    return picture;
}

} // namespace toolkit
