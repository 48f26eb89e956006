/*
 * Checks that the picture loader gives back exact colours and sizes for bitmaps, PNG and GIF, and
 * the right size for JPEG, and that it refuses unusable files with a message naming the file and
 * the cause. Bitmaps and GIFs are mostly encoded byte by byte here, so the expected pixels do not
 * depend on the writers in Qt. The fixture puts the bytes into a temporary folder and hands back
 * the path, which goes to the loader. Packed colours keep red in the lowest byte, and both the
 * encoder and the expected images rely on that.
 */
#include "toolkit/picture.h"

#include "sheetcore/error.h"
#include "sheetcore/sheetfile.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sheetcore {
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Image.
// It prints the size and at most 64 pixels, which keeps a failed comparison of large pictures
// readable.
void PrintTo(const Image& image, std::ostream* os) {
    *os << image.width << "x" << image.height << " {";
    for (std::size_t i = 0; i < image.pixels.size() && i < 64; ++i)
        *os << (i ? ", " : "") << image.pixels[i];
    *os << (image.pixels.size() > 64 ? ", ...}" : "}");
}
} // namespace sheetcore

namespace {

using sheetcore::packColour;
using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// Takes a signed 64-bit value so that a negative height comes out in two's complement: -4 becomes
// FC FF FF FF.
void put32(Bytes& b, std::int64_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// A BITMAPINFOHEADER bitmap written byte by byte, so the reader meets every depth and layout
// whether or not Qt's own writer produces it. For palette depths `pixels` holds indices, for
// 24 and 32 bits packed colours.
Bytes encodeBmp(int bpp, int width, int height, bool topDown, const std::vector<QRgb>& palette,
                const std::vector<std::uint32_t>& pixels, std::uint8_t fourthByte = 0) {
    // Rows are padded to whole groups of 32 bits: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32
    // = 3 groups, so 12 bytes.
    const int stride = ((width * bpp + 31) / 32) * 4;
    // 54 bytes without a palette, 62 with two entries, 1078 with 256.
    const int offset = 14 + 40 + static_cast<int>(palette.size()) * 4;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    put32(b, offset + stride * height);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, width);
    // A negative height is how a bitmap says that its first stored row is the top one.
    put32(b, topDown ? -height : height);
    put16(b, 1);
    put16(b, bpp);
    put32(b, 0);
    put32(b, stride * height);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, static_cast<std::int64_t>(palette.size()));
    put32(b, 0);
    // Palette entries are stored as blue, green, red and a fourth byte, the reverse of the order
    // in a GIF table.
    for (QRgb c : palette) {
        b.push_back(static_cast<std::uint8_t>(qBlue(c)));
        b.push_back(static_cast<std::uint8_t>(qGreen(c)));
        b.push_back(static_cast<std::uint8_t>(qRed(c)));
        b.push_back(0);
    }
    for (int row = 0; row < height; ++row) {
        // The caller lists pixels from the top row down in both layouts. A bottom-up file of 3
        // rows therefore stores rows 2, 1 and 0.
        const int y = topDown ? row : height - 1 - row;
        // Starts as zeros, because the 1-bit and 4-bit cases only OR their bits in and the padding
        // is never written.
        Bytes line(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = pixels[static_cast<std::size_t>(y * width + x)];
            switch (bpp) {
            case 1:
                // The leftmost pixel takes the highest bit: x = 10 lands in byte 1, shifted left
                // by 5.
                line[static_cast<std::size_t>(x / 8)] |=
                    static_cast<std::uint8_t>(v << (7 - x % 8));
                break;
            case 4:
                // Two pixels share a byte, the left one in the high half.
                line[static_cast<std::size_t>(x / 2)] |=
                    static_cast<std::uint8_t>(x % 2 == 0 ? v << 4 : v);
                break;
            case 8:
                line[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v);
                break;
            default: {
                // The packed value has blue in bits 16 to 23 and the file wants blue first, so
                // 0x123456 is stored as 12 34 56.
                const int bytes = bpp / 8;
                auto* p = &line[static_cast<std::size_t>(x * bytes)];
                p[0] = static_cast<std::uint8_t>((v >> 16) & 0xFF); // blue
                p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);  // green
                p[2] = static_cast<std::uint8_t>(v & 0xFF);         // red
                if (bytes == 4)
                    p[3] = fourthByte;
            }
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

class PictureFileTest : public testing::Test {
  protected:
    std::string path(const QString& name) const { return dir_.filePath(name).toStdString(); }
    // The file closes when it goes out of scope, so its bytes are flushed before the caller gets
    // the path.
    std::string write(const QString& name, const Bytes& bytes) const {
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path(name);
    }
    std::string save(const QString& name, const QImage& image, const char* format) const {
        EXPECT_TRUE(image.save(dir_.filePath(name), format));
        return path(name);
    }

    // Deletes the folder and its files when the test ends. googletest makes a new fixture for each
    // test, so fixed file names cannot collide.
    QTemporaryDir dir_;
};

// Distinct channels everywhere, so a swapped red and blue cannot pass.
QRgb paletteEntry(int i) {
    // Red and blue differ for every index: they could only meet if 24 * i were 195 modulo 256, and
    // 24 * i is even. The odd factor 37 also gives all 256 indices different reds. Index 1, for
    // example, is (42, 108, 213).
    return qRgb((i * 37 + 5) & 0xFF, (i * 91 + 17) & 0xFF, (i * 13 + 200) & 0xFF);
}

struct BmpCase {
    const char* name;
    int bpp;
    int width;
    int height;
    bool topDown;
};

// Joins the file helpers to the parameter by inheriting from both, which is why it uses
// WithParamInterface and not TestWithParam.
class BmpDepthTest : public PictureFileTest, public testing::WithParamInterface<BmpCase> {};

TEST_P(BmpDepthTest, EveryPixelComesBackExactlyAsStored) {
    const BmpCase c = GetParam();
    // Up to 8 bits a pixel is a palette index; above that it is the colour itself.
    const bool indexed = c.bpp <= 8;
    std::vector<QRgb> palette;
    if (indexed)
        for (int i = 0; i < (1 << c.bpp); ++i)
            palette.push_back(paletteEntry(i));

    std::vector<std::uint32_t> pixels;
    sheetcore::Image expected(c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (indexed) {
                // The modulo keeps the index inside the palette at every depth: with 16 entries, x
                // = 4 and y = 2 give 34 % 16 = 2.
                const int index = (x * 7 + y * 3) % static_cast<int>(palette.size());
                pixels.push_back(static_cast<std::uint32_t>(index));
                const QRgb rgb = palette[static_cast<std::size_t>(index)];
                expected.at(x, y) = packColour(static_cast<std::uint8_t>(qRed(rgb)),
                                               static_cast<std::uint8_t>(qGreen(rgb)),
                                               static_cast<std::uint8_t>(qBlue(rgb)));
            } else {
                // The casts wrap on purpose where a value passes 255: x = 3 and y = 2 give a blue
                // of 256, stored as 0.
                const auto colour = packColour(static_cast<std::uint8_t>(x * 40 + 3),
                                               static_cast<std::uint8_t>(y * 60 + 7),
                                               static_cast<std::uint8_t>(x * y + 250));
                pixels.push_back(static_cast<std::uint32_t>(colour));
                expected.at(x, y) = colour;
            }
        }
    }
    // A non-zero fourth byte of a 32-bit pixel is not transparency in a plain bitmap.
    const auto file =
        write("p.bmp", encodeBmp(c.bpp, c.width, c.height, c.topDown, palette, pixels, 0x40));

    // The expected image is built from the top row down for both layouts, so a loader that ignored
    // the sign of the height would return it upside down and fail.
    EXPECT_EQ(toolkit::loadPictureFile(file), expected);
}

// The odd widths leave part of a byte or row unused: 11 pixels at 1 bit fill one byte and 3 bits
// of the next, and 5 pixels at 4 bits end in half a byte. A reader that skipped the row padding
// wrongly would go astray from the second row on.
INSTANTIATE_TEST_SUITE_P(Depths, BmpDepthTest,
                         testing::Values(BmpCase{"OneBitOddWidth", 1, 11, 3, false},
                                         BmpCase{"FourBitOddWidth", 4, 5, 3, false},
                                         BmpCase{"EightBit", 8, 40, 7, false},
                                         BmpCase{"EightBitTopDown", 8, 3, 4, true},
                                         BmpCase{"TwentyFourBitPadded", 24, 3, 2, false},
                                         BmpCase{"TwentyFourBitTopDown", 24, 5, 3, true},
                                         BmpCase{"ThirtyTwoBit", 32, 4, 3, false}),
                         [](const testing::TestParamInfo<BmpCase>& info) {
                             return std::string(info.param.name);
                         });

// The programs skip the picture reader for a plain sheet file and show its sheet in its palette
// instead; that must be exactly what the reader would have given, header variants included.
TEST_F(PictureFileTest, PlainSheetFileReadsAsItsSheetInItsPalette) {
    sheetcore::Sheet sheet;
    sheetcore::Palette palette;
    for (int i = 0; i < 256; ++i) {
        const QRgb rgb = paletteEntry(i);
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(qRed(rgb)),
                                                static_cast<std::uint8_t>(qGreen(rgb)),
                                                static_cast<std::uint8_t>(qBlue(rgb))};
    }
    for (int y = 0; y < sheetcore::SheetHeight; ++y)
        for (int x = 0; x < sheetcore::SheetWidth; ++x)
            sheet.at(x, y) = static_cast<std::uint8_t>((x * 5 + y * 11) % 256);
    // The second copy differs only in header fields and spare palette bytes that do not change the
    // picture.
    Bytes plain = sheetcore::encodeSheetFile(sheet, palette);
    Bytes other = plain;
    // Resolution, image size, important colours, all colours named, palette's fourth bytes.
    for (auto [offset, value] : {std::pair{34, 61440}, {38, 3780}, {42, 3780}, {46, 256}, {50, 9}})
        for (int k = 0; k < 4; ++k)
            other[static_cast<std::size_t>(offset + k)] =
                static_cast<std::uint8_t>(value >> (8 * k));
    // The palette starts at 54 with four bytes an entry, so the spare byte of entry 2 is at 54 + 8
    // + 3 = 65.
    for (std::size_t i = 0; i < 256; ++i)
        other[54 + 4 * i + 3] = static_cast<std::uint8_t>(i);

    for (const auto& [name, bytes] : {std::pair{"plain.bmp", plain}, {"other.bmp", other}}) {
        const std::string file = write(QString::fromLatin1(name), bytes);
        // Asserted first, because the comparison below only matters for files that the shortcut
        // would take.
        ASSERT_TRUE(sheetcore::isPlainSheetFile(file)) << name;
        sheetcore::Sheet read;
        sheetcore::Palette readPalette;
        sheetcore::readSheetFile(file, read, readPalette);
        // Both routes must agree: the general loader on one side, the sheet reader with its
        // palette on the other.
        EXPECT_EQ(toolkit::loadPictureFile(file), sheetcore::sheetPicture(read, readPalette))
            << name;
    }
}

TEST_F(PictureFileTest, IndexedBitmapFromQtGivesItsPaletteColoursUnblended) {
    QImage image(4, 2, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << paletteEntry(i);
    image.setColorTable(table);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, static_cast<uint>(x * 60 + y * 7));
    // The indices run up to 3 * 60 + 7 = 187 and lie far apart, so a loader that blended or
    // shifted them would give visibly wrong colours.
    const auto loaded = toolkit::loadPictureFile(save("q.bmp", image, "BMP"));
    ASSERT_EQ(loaded.width, 4);
    ASSERT_EQ(loaded.height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const QRgb rgb = table[x * 60 + y * 7];
            EXPECT_EQ(loaded.at(x, y), packColour(static_cast<std::uint8_t>(qRed(rgb)),
                                                  static_cast<std::uint8_t>(qGreen(rgb)),
                                                  static_cast<std::uint8_t>(qBlue(rgb))))
                << x << "," << y;
        }
}

// ARGB32 keeps the colour apart from the alpha. Going through a premultiplied format would turn
// the first pixel black, as its alpha is 0, and drawing onto a background would alter the second.
TEST_F(PictureFileTest, PngKeepsTheColourUnderTransparentPixels) {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(10, 20, 30, 0));
    image.setPixel(1, 0, qRgba(200, 100, 50, 128));
    const auto loaded = toolkit::loadPictureFile(save("a.png", image, "PNG"));
    EXPECT_EQ(loaded.at(0, 0), packColour(10, 20, 30));
    EXPECT_EQ(loaded.at(1, 0), packColour(200, 100, 50));
}

// No channel passes 255 (red ends at 201, green at 202), so the expected values need no wrapping.
TEST_F(PictureFileTest, OpaquePngIsExact) {
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(x * 100 + 1, y * 200 + 2, 255 - x));
    const auto loaded = toolkit::loadPictureFile(save("o.png", image, "PNG"));
    ASSERT_EQ(loaded.width, 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(loaded.at(x, y), packColour(static_cast<std::uint8_t>(x * 100 + 1),
                                                  static_cast<std::uint8_t>(y * 200 + 2),
                                                  static_cast<std::uint8_t>(255 - x)));
}

// GIF87a with a 4-entry global table. The LZW stream sends a clear code before every second
// index, which keeps every code 3 bits wide and the encoder trivial.
Bytes encodeGif(int width, int height, const std::vector<QRgb>& table,
                const std::vector<int>& indices) {
    Bytes b{'G', 'I', 'F', '8', '7', 'a'};
    put16(b, width);
    put16(b, height);
    b.push_back(0x81); // global table of 2^(1+1) entries
    b.push_back(0);
    b.push_back(0);
    // The flags above promise four entries, so the table must have exactly four: with fewer, the
    // decoder would take the bytes of the image block for colours.
    for (QRgb c : table) {
        b.push_back(static_cast<std::uint8_t>(qRed(c)));
        b.push_back(static_cast<std::uint8_t>(qGreen(c)));
        b.push_back(static_cast<std::uint8_t>(qBlue(c)));
    }
    b.push_back(0x2C);
    put16(b, 0);
    put16(b, 0);
    put16(b, width);
    put16(b, height);
    b.push_back(0);
    // With 2 bits an index, codes 0 to 3 are colours, 4 clears the dictionary, 5 ends the data,
    // and codes start 3 bits wide.
    b.push_back(2); // minimum code size

    std::vector<int> codes;
    // Without the clears the decoder's dictionary would grow until it expected 4-bit codes, while
    // this encoder goes on writing 3 bits.
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0)
            codes.push_back(4); // clear
        codes.push_back(indices[i]);
    }
    codes.push_back(5); // end of information
    Bytes data;
    unsigned accumulator = 0;
    int bits = 0;
    for (int code : codes) {
        // Codes are packed from the lowest bit up: 4, 0, 1 give 4 + (1 << 6) = 0x44 as the first
        // byte. At most 7 bits are left over before a code is added, so the accumulator cannot
        // overflow.
        accumulator |= static_cast<unsigned>(code) << bits;
        bits += 3;
        while (bits >= 8) {
            data.push_back(static_cast<std::uint8_t>(accumulator & 0xFF));
            accumulator >>= 8;
            bits -= 8;
        }
    }
    // The last bits go out in a byte filled up with zeros. Six indices make 10 codes or 30 bits:
    // three full bytes and one with 6 bits.
    if (bits > 0)
        data.push_back(static_cast<std::uint8_t>(accumulator & 0xFF));
    // The data goes into a single block whose length is one byte, so it must not exceed 255 bytes.
    // That is plenty for the tiny pictures here.
    b.push_back(static_cast<std::uint8_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // An empty block ends the image data, and the byte after it ends the file.
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

TEST_F(PictureFileTest, GifGivesItsTableColours) {
    const std::vector<QRgb> table{qRgb(1, 2, 3), qRgb(250, 0, 128), qRgb(40, 50, 60),
                                  qRgb(255, 255, 254)};
    const std::vector<int> indices{0, 1, 2, 3, 0, 1};
    const auto loaded = toolkit::loadPictureFile(write("g.gif", encodeGif(3, 2, table, indices)));
    ASSERT_EQ(loaded.width, 3);
    ASSERT_EQ(loaded.height, 2);
    for (int i = 0; i < 6; ++i) {
        const QRgb rgb = table[static_cast<std::size_t>(indices[static_cast<std::size_t>(i)])];
        // The indices run row by row, three to a row: i = 4 is the pixel at x = 1, y = 1.
        EXPECT_EQ(loaded.at(i % 3, i / 3), packColour(static_cast<std::uint8_t>(qRed(rgb)),
                                                      static_cast<std::uint8_t>(qGreen(rgb)),
                                                      static_cast<std::uint8_t>(qBlue(rgb))))
            << i;
    }
}

// JPEG loses exact colours, so only the size and the number of pixels are compared.
TEST_F(PictureFileTest, JpegLoadsAtItsSize) {
    QImage image(17, 9, QImage::Format_RGB32);
    image.fill(qRgb(90, 120, 150));
    const auto loaded = toolkit::loadPictureFile(save("j.jpg", image, "JPEG"));
    EXPECT_EQ(loaded.width, 17);
    EXPECT_EQ(loaded.height, 9);
    EXPECT_EQ(loaded.pixels.size(), 17u * 9u);
}

// The first pixel has index 1 and so the second table colour. Indices in falling order also catch
// a loader that ignores them.
TEST_F(PictureFileTest, TheContentDecidesNotTheName) {
    const std::vector<QRgb> table{qRgb(9, 8, 7), qRgb(6, 5, 4)};
    const auto file = write("really-a-bitmap.png", encodeBmp(1, 2, 1, false, table, {1, 0}));
    const auto loaded = toolkit::loadPictureFile(file);
    EXPECT_EQ(loaded.at(0, 0), packColour(6, 5, 4));
    EXPECT_EQ(loaded.at(1, 0), packColour(9, 8, 7));
}

// Checks that loading throws a sheetcore::Error whose text holds both the path and the given
// words. Any other exception leaves this function and fails the calling test.
void expectRefused(const std::string& file, const std::string& mentioned) {
    try {
        toolkit::loadPictureFile(file);
        ADD_FAILURE() << file << " was loaded";
    } catch (const sheetcore::Error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find(mentioned), std::string::npos) << message;
    }
}

Bytes textBytes() {
    const std::string text = "This is not a picture.\n";
    return Bytes(text.begin(), text.end());
}

Bytes cutShortBitmap() {
    // A row takes 120 bytes, so the 130 removed below are one whole row and 10 bytes of another.
    Bytes bytes = encodeBmp(24, 40, 40, false, {}, std::vector<std::uint32_t>(1600, 0x123456));
    bytes.erase(bytes.end() - 130, bytes.end()); // part of the top rows is missing
    return bytes;
}

Bytes bitmapOneByteShort() {
    // 3 pixels at 24 bits: 9 bytes a row padded to 12; only the very last padding byte is gone.
    Bytes bytes = encodeBmp(24, 3, 2, false, {}, std::vector<std::uint32_t>(6, 0x123456));
    // The file drops from 78 to 77 bytes while its header still says 78. Every pixel is there, yet
    // the file must count as cut short.
    bytes.pop_back();
    return bytes;
}

struct RefusalCase {
    const char* name;
    // Missing and Folder leave the bytes empty and unused; only File writes them.
    enum class Given { Missing, Folder, File } given;
    Bytes bytes; // of the file
    const char* mentioned;
};

class PictureRefusalTest : public PictureFileTest,
                           public testing::WithParamInterface<RefusalCase> {};

TEST_P(PictureRefusalTest, IsRefusedNamingTheFileAndWhy) {
    const RefusalCase& c = GetParam();
    switch (c.given) {
    case RefusalCase::Given::Missing:
        expectRefused(path("absent.bmp"), c.mentioned);
        break;
    case RefusalCase::Given::Folder:
        // Passes the temporary folder itself, which exists but cannot be read as a file.
        expectRefused(dir_.path().toStdString(), c.mentioned);
        break;
    case RefusalCase::Given::File:
        expectRefused(write("given.bmp", c.bytes), c.mentioned);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PictureRefusalTest,
    testing::Values(RefusalCase{"MissingFile", RefusalCase::Given::Missing, {}, "does not exist"},
                    RefusalCase{"Folder", RefusalCase::Given::Folder, {}, "not a file"},
                    RefusalCase{"TextFile", RefusalCase::Given::File, textBytes(), "not a picture"},
                    RefusalCase{"EmptyFile", RefusalCase::Given::File, {}, "picture"},
                    RefusalCase{"CutShortBitmap", RefusalCase::Given::File, cutShortBitmap(),
                                "cut short"},
                    RefusalCase{"BitmapOneByteShort", RefusalCase::Given::File,
                                bitmapOneByteShort(), "cut short"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Each case puts one side at the limit or one past it and leaves the other at 1, so the side alone
// decides and not the area.
struct SideCase {
    const char* name;
    int width;
    int height;
    bool accepted;
};

class PictureSideTest : public PictureFileTest, public testing::WithParamInterface<SideCase> {};

TEST_P(PictureSideTest, SidesAreCheckedAgainstTheLimit) {
    const SideCase c = GetParam();
    const std::vector<QRgb> table{qRgb(1, 1, 1), qRgb(2, 2, 2)};
    // One bit a pixel keeps even the longest row small on disk.
    const auto file = write(
        "side.bmp",
        encodeBmp(1, c.width, c.height, false, table,
                  std::vector<std::uint32_t>(
                      static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height), 1)));
    if (c.accepted) {
        const auto loaded = toolkit::loadPictureFile(file);
        EXPECT_EQ(loaded.width, c.width);
        EXPECT_EQ(loaded.height, c.height);
    } else {
        // The refusal has to state the limit, so that the user learns what size would be accepted.
        expectRefused(file, std::to_string(toolkit::MaxPictureSide));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PictureSideTest,
    testing::Values(SideCase{"WidestAccepted", toolkit::MaxPictureSide, 1, true},
                    SideCase{"TallestAccepted", 1, toolkit::MaxPictureSide, true},
                    SideCase{"OneTooWide", toolkit::MaxPictureSide + 1, 1, false},
                    SideCase{"OneTooTall", 1, toolkit::MaxPictureSide + 1, false}),
    [](const testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

TEST_F(PictureFileTest, HugeHeaderIsRefusedBeforeAnyPixelIsRead) {
    // Announces 100000 x 100000 at 8 bits, ten gigabytes, in a file of little more than a header.
    std::vector<QRgb> table(256, qRgb(0, 0, 0));
    // Starts as a valid bitmap of one pixel, 1082 bytes long, so that the size patched in below is
    // all that is wrong with it.
    Bytes bytes = encodeBmp(8, 1, 1, false, table, {0});
    auto patch32 = [&](std::size_t at, std::int64_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
    };
    // Width and height lie at offsets 18 and 22, behind the 14-byte file header and the 4-byte
    // size of the info header. 100000 is written as A0 86 01 00.
    patch32(18, 100000);
    patch32(22, 100000);
    // The message must quote the declared side, which shows that the refusal came from the header
    // and not from running out of data.
    expectRefused(write("huge.bmp", bytes), "100000");
}

} // namespace
