#include "sheetcore/sheetfile.h"

#include "message.h"
#include "sheetcore/atomicfile.h"
#include "sheetcore/error.h"
#include "sheetcore/files.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace sheetcore {

namespace {

using detail::joined;
using detail::quoted;

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::size_t HeadersSize = FileHeaderSize + InfoHeaderSize;
constexpr std::size_t PaletteOffset = HeadersSize;
constexpr std::size_t PaletteSize = 256 * 4;
// The row loops count in 16 bits; larger sizes cannot be walked.
constexpr std::int64_t LargestSide = 32768;

std::int32_t readInt32(const std::uint8_t* p) {
    const std::uint32_t value = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    return static_cast<std::int32_t>(value);
}

void putUint16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putUint32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

// The length a bitmap's own header asks for, when it says: uncompressed rows are padded to
// whole words; compressed data gives its size. Nullopt for a header that does not tell.
std::optional<std::int64_t> ownLength(const std::uint8_t* headers, std::int64_t width,
                                      std::int64_t height) {
    const auto u16 = [headers](std::size_t at) {
        return std::uint32_t{headers[at]} | std::uint32_t{headers[at + 1]} << 8;
    };
    const auto u32 = [headers](std::size_t at) {
        return static_cast<std::uint32_t>(readInt32(headers + at));
    };
    if (width < 1 || width > LargestSide || height < 0 || height > LargestSide)
        return std::nullopt;
    const std::int64_t pixelOffset = u32(10);
    const std::uint32_t bitsPerPixel = u16(28);
    const std::uint32_t compression = u32(30);
    const std::int64_t imageSize = u32(34);
    constexpr std::uint32_t Rgb = 0, BitFields = 3, AlphaBitFields = 6;
    if (compression == Rgb || compression == BitFields || compression == AlphaBitFields) {
        if (bitsPerPixel == 0 || bitsPerPixel > 32)
            return std::nullopt;
        const std::int64_t stride = (width * bitsPerPixel + 31) / 32 * 4;
        return pixelOffset + stride * height;
    }
    if (imageSize != 0)
        return pixelOffset + imageSize;
    // Compressed data whose size the header leaves out: the file's own size, where it gives
    // one; otherwise the header asks for nothing behind the pixels' start.
    const std::int64_t fileSize = u32(2);
    return fileSize > pixelOffset ? fileSize : pixelOffset;
}

} // namespace

void readSheetFile(const std::filesystem::path& path, Sheet& sheet, Palette& palette) {
    InputFile file(path);
    const std::int64_t length = file.length();

    std::uint8_t headers[HeadersSize];
    const std::size_t headerBytes = file.readAt(0, headers);
    // The fields are taken where a sheet has them, whatever the rest of the header says; but a
    // file that is no bitmap at all (a PNG, a text) and cannot be read so is refused as that,
    // not as a bitmap that was cut or is too large.
    const bool bitmap = headerBytes >= 2 && headers[0] == 'B' && headers[1] == 'M';
    const auto refuse = [&](const std::string& why, Reason reason) {
        if (!bitmap)
            throw Error(joined("Cannot read ", quoted(path), ": it is not a BMP file."),
                        Reason::NotAPicture);
        throw Error(joined("Cannot read ", quoted(path), ": ", why), reason);
    };
    if (headerBytes < HeadersSize)
        refuse("the file ends inside its header.", Reason::CutShort);
    const std::int64_t width = readInt32(headers + FileHeaderSize + 4);
    const std::int64_t height = readInt32(headers + FileHeaderSize + 8);

    std::uint8_t entries[PaletteSize];
    if (file.readAt(PaletteOffset, entries) < PaletteSize) {
        // A small picture of few colours or compressed ends here and still holds all it should.
        const std::optional<std::int64_t> own =
            ownLength(headers, width, height < 0 ? -height : height);
        refuse("the file ends inside its palette.",
               own && length >= *own ? Reason::NotASheetLayout : Reason::CutShort);
    }
    for (std::size_t i = 0; i < 256; ++i) {
        palette[i] = Rgb{entries[4 * i + 2], entries[4 * i + 1], entries[4 * i]};
    }

    if (width < 1 || width > LargestSide || height > LargestSide) {
        refuse(joined("its size of ", std::to_string(width), " x ", std::to_string(height),
                      " pixels is not supported."),
               Reason::UnsupportedSize);
    }
    if (height <= 0) {
        // Rows stored top-down are not taken: only the palette comes from such a file.
        return;
    }

    // Only the first 96 rows and 640 bytes of each are used, but every announced row must be
    // in the file; the real length says so without reading the rest.
    const std::int64_t announced = static_cast<std::int64_t>(SheetPixelOffset) + width * height;
    const std::int64_t usedRows = std::min<std::int64_t>(height, SheetHeight);
    const std::int64_t available =
        std::max<std::int64_t>(0, std::min(length, announced) - SheetPixelOffset);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(std::min(usedRows * width, available)));
    const std::size_t got = file.readAt(SheetPixelOffset, rows);
    const std::int64_t completeRows =
        std::min<std::int64_t>(usedRows, static_cast<std::int64_t>(got) / width);

    const std::int64_t usedBytes = std::min<std::int64_t>(width, SheetWidth);
    for (std::int64_t i = 0; i < completeRows; ++i) {
        const std::uint8_t* row = rows.data() + i * width;
        std::copy_n(row, usedBytes, sheet.pixels.data() + (SheetHeight - 1 - i) * SheetWidth);
    }

    if (length < announced || got < rows.size()) {
        // A bitmap that holds all its header asks for is whole, only not laid out as a sheet
        // (fewer bits a pixel, a short palette, compression): no cut has lost anything.
        const std::optional<std::int64_t> own = ownLength(headers, width, height);
        const bool whole = got == rows.size() && own && length >= *own;
        refuse(joined("the file ends before the ", std::to_string(height), " rows of ",
                      std::to_string(width), " pixels that its header announces."),
               whole ? Reason::NotASheetLayout : Reason::CutShort);
    }
}

bool isPlainSheetFile(const std::filesystem::path& path) {
    try {
        InputFile file(path);
        std::uint8_t h[HeadersSize];
        if (file.length() != SheetFileSize || file.readAt(0, h) < HeadersSize)
            return false;
        const auto u16 = [&h](std::size_t at) {
            return std::uint32_t{h[at]} | std::uint32_t{h[at + 1]} << 8;
        };
        const auto u32 = [&h](std::size_t at) {
            return static_cast<std::uint32_t>(readInt32(h + at));
        };
        const std::uint32_t coloursUsed = u32(46);
        return h[0] == 'B' && h[1] == 'M' && u32(10) == SheetPixelOffset &&
               u32(14) == InfoHeaderSize && u32(18) == SheetWidth && u32(22) == SheetHeight &&
               u16(26) == 1 && u16(28) == 8 && u32(30) == 0 &&
               (coloursUsed == 0 || coloursUsed == 256);
    } catch (const std::exception&) {
        return false; // whoever reads it next reports why
    }
}

Image sheetPicture(const Sheet& sheet, const Palette& palette) {
    Image picture(SheetWidth, SheetHeight);
    std::array<PackedColour, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = packColour(palette[i]);
    for (std::size_t i = 0; i < sheet.pixels.size(); ++i)
        picture.pixels[i] = colours[sheet.pixels[i]];
    return picture;
}

std::vector<std::uint8_t> encodeSheetFile(const Sheet& sheet, const Palette& palette) {
    std::vector<std::uint8_t> out;
    encodeSheetFile(sheet, palette, out);
    return out;
}

void encodeSheetFile(const Sheet& sheet, const Palette& palette, std::vector<std::uint8_t>& out) {
    out.clear();
    out.reserve(SheetFileSize);

    out.push_back('B');
    out.push_back('M');
    putUint32(out, SheetFileSize);
    putUint16(out, 0);
    putUint16(out, 0);
    putUint32(out, SheetPixelOffset);

    putUint32(out, InfoHeaderSize);
    putUint32(out, SheetWidth);
    putUint32(out, SheetHeight);
    putUint16(out, 1);
    putUint16(out, 8);
    for (int i = 0; i < 6; ++i) {
        putUint32(out, 0);
    }

    for (const Rgb& entry : palette) {
        out.push_back(entry.blue);
        out.push_back(entry.green);
        out.push_back(entry.red);
        out.push_back(0);
    }

    for (int y = SheetHeight - 1; y >= 0; --y) {
        const std::uint8_t* row = sheet.pixels.data() + y * SheetWidth;
        out.insert(out.end(), row, row + SheetWidth);
    }
}

void writeSheetFile(const std::filesystem::path& path, const Sheet& sheet, const Palette& palette) {
    writeFileAtomically(path, encodeSheetFile(sheet, palette));
}

} // namespace sheetcore
