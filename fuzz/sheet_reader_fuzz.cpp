// The sheet reader on any bytes: it may refuse them, but never read out of bounds, loop or leave
// the sheet with indices it did not take from the file.

#include "memory_file.h"
#include "sheetcore/error.h"
#include "sheetcore/sheetfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    const std::string& path = file.hold(data, size);
    sheetcore::Sheet sheet;
    sheetcore::Palette palette{};
    try {
        sheetcore::readSheetFile(path, sheet, palette);
        // What was read must write back as a whole sheet file.
        if (sheetcore::encodeSheetFile(sheet, palette).size() != sheetcore::SheetFileSize)
            std::abort();
    } catch (const sheetcore::Error&) {
    }
    return 0;
}
