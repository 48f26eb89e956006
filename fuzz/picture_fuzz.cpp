// The converter's picture path on any bytes: the loader (every format Qt reads, and our checks
// for damaged pictures and bombs), the block taken from the picture and its conversion in both
// outline modes.

#include "convertcore.h"
#include "memory_file.h"
#include "sheetcore/error.h"
#include "toolkit/picture.h"

#include <QCoreApplication>
#include <QImageReader>

#include <cstdlib>

namespace {

sheetcore::Palette palette() {
    sheetcore::Palette p{};
    for (int i = 0; i < 256; ++i)
        p[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i * 37),
                                          static_cast<std::uint8_t>(i * 11),
                                          static_cast<std::uint8_t>(255 - i)};
    p[7] = {255, 0, 128};
    p[9] = {0, 0, 0};
    return p;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The format plugins are found through the application object.
    static QCoreApplication app(*argc, *argv);
    // Within the fuzzer's memory limit; the loader never lowers it.
    QImageReader::setAllocationLimit(256);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    static const sheetcore::Palette colours = palette();
    const std::string& path = file.hold(data, size);
    sheetcore::Image image;
    try {
        image = toolkit::loadPictureFile(path);
    } catch (const sheetcore::Error&) {
        return 0;
    }
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) *
                                                    static_cast<std::size_t>(image.height))
        std::abort();
    // The first block and the one at the far corner, which reaches past the picture's edges.
    const int lastColumn = (image.width - 1) / convertcore::BlockWidth;
    const int lastRow = (image.height - 1) / convertcore::BlockHeight;
    for (const auto& [column, row] : {std::pair{0, 0}, std::pair{lastColumn, lastRow}}) {
        const convertcore::SourceBlock block = convertcore::blockFromImage(image, column, row);
        for (const std::int16_t mode : {convertcore::ClearOutline, convertcore::BlurredOutline}) {
            sheetcore::Sheet sheet;
            convertcore::Convert(block, colours, mode, sheet);
        }
    }
    return 0;
}
