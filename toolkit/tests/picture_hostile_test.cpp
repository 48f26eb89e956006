/*
 * Feeds the picture loader files that are cut, damaged, oversized or not regular files, and checks
 * that it either throws a sheetcore::Error with the right message or reason, or returns the right
 * picture. The helpers at the top build the bytes in memory, some with Qt's writers and some by
 * hand where a header has to claim more than the data holds. A test writes such bytes into its own
 * temporary folder and passes the path to the loader. Whole pictures stand beside the broken ones,
 * so that a loader refusing everything would fail too.
 */
#include "toolkit/picture.h"

#include "other_layouts.h"
#include "sheetcore/error.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector and no error, so a missing test file shows up
// later, as a whole picture that does not load.
Bytes fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Red is x * 4 (at most 252) and green is y * 2 (at most 254), so neither wraps and no two pixels
// share a colour. A shifted or swapped pixel therefore cannot go unnoticed.
QImage pattern() {
    QImage image(64, 128, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 2, (x ^ y) & 0xFF));
    return image;
}

// Encodes the pattern in memory with Qt's own writer. Calls with the same format must give the
// same length, since some cases take the size from one call and cut the bytes of another.
Bytes saved(const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    pattern().save(&buffer, format, 90);
    return Bytes(data.begin(), data.end());
}

Bytes gif() {
    return fileBytes(TOOLKIT_TEST_DATA "/hero.gif");
}

// Takes its argument by value, so the caller's bytes stay whole. The length to keep must not
// exceed the size: resize would then append zeros instead of cutting.
Bytes cut(Bytes bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

Bytes half(Bytes bytes) {
    return cut(bytes, bytes.size() / 2);
}

// Little-endian, as bitmap headers need; bits above the lowest 16 are dropped.
void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// The low half goes first: 1078, or 0x0436, becomes 36 04 00 00.
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// PNG stores its numbers with the highest byte first, the reverse of put32. The shift is signed so
// that the loop can end, at -8.
void putBig32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

// An 8-bit run-length bitmap of width x height: each row one run of colour 1, then the marks.
Bytes rle8(int width, int height, bool endMark, bool rows = true) {
    Bytes data;
    // Without rows the header still declares the full size, but no run follows: a tiny file that
    // claims a huge picture.
    for (int y = 0; rows && y < height; ++y) {
        // A run's length is one byte, so a wider row is split: 600 pixels become runs of 255, 255
        // and 90.
        for (int left = width; left > 0; left -= 255) {
            data.push_back(static_cast<std::uint8_t>(std::min(left, 255)));
            data.push_back(1);
        }
        // A zero count followed by zero ends the row.
        data.push_back(0);
        data.push_back(0);
    }
    if (endMark) {
        // A zero count followed by one ends the bitmap.
        data.push_back(0);
        data.push_back(1);
    }
    // File header, info header and 256 palette entries of four bytes: the pixel data starts at
    // 1078.
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    Bytes b{'B', 'M'};
    put32(b, offset + static_cast<std::uint32_t>(data.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(width));
    put32(b, static_cast<std::uint32_t>(height));
    put16(b, 1);
    put16(b, 8);
    put32(b, 1); // RLE8
    put32(b, static_cast<std::uint32_t>(data.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 256);
    put32(b, 0);
    // A grey ramp: the multiplication puts i into blue, green and red and leaves the fourth byte
    // zero.
    for (int i = 0; i < 256; ++i)
        put32(b, static_cast<std::uint32_t>(i * 0x010101));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The CRC that PNG prescribes, worked out bit by bit. Subtracting the low bit from zero gives a
// mask of all ones or all zeros, so the polynomial is applied only when the bit shifted out was
// set.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers type and data. A chunk without data
// thus takes 4 + 4 + 4 = 12 bytes, which is what the case without an end chunk cuts off. The type
// must have four characters.
void chunk(Bytes& b, const char* type, const Bytes& data) {
    putBig32(b, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    b.insert(b.end(), body.begin(), body.end());
    putBig32(b, crc32(body.data(), body.size()));
}

// A few bytes that declare a PNG of width x height; the data could never fill it.
Bytes pngDeclaring(std::uint32_t width, std::uint32_t height) {
    Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    putBig32(header, width);
    putBig32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    chunk(b, "IHDR", header);
    // A valid zlib stream that unpacks to nothing. With correct checksums around it, the declared
    // size is what stands out, in a file of only 65 bytes.
    chunk(b, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk(b, "IEND", {});
    return b;
}

// The bytes are made by a function that the test body calls, so the table holds no large buffers
// and a picture is built only when its case runs.
struct HostilePicture {
    const char* label;
    std::function<Bytes()> make;
    const char* message; // a part of the refusal; empty: the picture loads
};

class HostilePictureTest : public testing::TestWithParam<HostilePicture> {
  protected:
    // The stream is a temporary that is closed at the end of its statement, so the bytes are on
    // disk before the path is returned. The suffix .bin gives the loader no hint of the format.
    std::string write(const Bytes& bytes) {
        const std::string path = dir_.filePath(QStringLiteral("picture.bin")).toStdString();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    QTemporaryDir dir_;
};

// One body serves both outcomes: returning is right only when no message is expected, and throwing
// only when one is.
TEST_P(HostilePictureTest, IsRefusedWithAClearMessageOrLoadsWhole) {
    const std::string path = write(GetParam().make());
    const std::string expected = GetParam().message;
    try {
        const sheetcore::Image image = toolkit::loadPictureFile(path);
        EXPECT_TRUE(expected.empty()) << "loaded, but should say: " << expected;
        EXPECT_FALSE(image.empty());
    } catch (const sheetcore::Error& error) {
        const std::string message = error.what();
        // Needed beside the search below, because an empty string is found in any message and an
        // unexpected refusal would pass there.
        EXPECT_FALSE(expected.empty()) << message;
        EXPECT_NE(message.find(expected), std::string::npos) << message;
        // The refusal must name the file, so that a user who loads several knows which one failed.
        EXPECT_NE(message.find(path), std::string::npos) << message;
    }
}

// Cuts fall at telling places: 13 bytes are a GIF's signature and screen descriptor, and the last
// 2 bytes of a JPEG are its end mark. In the run-length bitmap a row takes 4 bytes, so 101 data
// bytes are 25 rows and the count of the next run without its colour. 16000 x 9000 at 3 bytes a
// pixel would need 432,000,000 bytes, so the bomb check has to look at the area and not just at
// the sides.
INSTANTIATE_TEST_SUITE_P(
    Pictures, HostilePictureTest,
    testing::Values(
        HostilePicture{"whole_gif", gif, ""},
        HostilePicture{"half_gif", [] { return half(gif()); }, "cut short"},
        HostilePicture{"gif_without_its_last_byte", [] { return cut(gif(), gif().size() - 1); },
                       "cut short"},
        HostilePicture{"gif_header_only", [] { return cut(gif(), 13); }, "cut short"},
        HostilePicture{"whole_png", [] { return saved("PNG"); }, ""},
        HostilePicture{"half_png", [] { return half(saved("PNG")); }, "cut short"},
        HostilePicture{"png_without_its_end_chunk",
                       [] { return cut(saved("PNG"), saved("PNG").size() - 12); }, "cut short"},
        HostilePicture{"whole_jpeg", [] { return saved("JPEG"); }, ""},
        HostilePicture{"half_jpeg", [] { return half(saved("JPEG")); }, "cut short"},
        HostilePicture{"jpeg_without_its_end_mark",
                       [] { return cut(saved("JPEG"), saved("JPEG").size() - 2); }, "cut short"},
        HostilePicture{"jpeg_with_the_scan_cut_out",
                       [] {
                           Bytes bytes = saved("JPEG");
                           // The middle of the data goes; the end mark stays.
                           const auto middle = bytes.begin() + static_cast<long>(bytes.size() / 2);
                           // Stopping two bytes before the end keeps the end mark, so the file
                           // looks complete and must be reported as damaged, not as cut short.
                           bytes.erase(middle, bytes.end() - 2);
                           return bytes;
                       },
                       "damaged"},
        HostilePicture{"jpeg_with_stray_bytes_among_its_header_markers",
                       [] {
                           Bytes bytes = saved("JPEG");
                           // Behind the first segment after the start mark; the decoder notices
                           // while it reads the header, before any pixel.
                           const std::size_t first = 4 + (std::size_t{bytes[4]} << 8) + bytes[5];
                           // Offsets 4 and 5 hold the segment's length, high byte first and
                           // counting itself, so the segment ends at 4 plus that length: a length
                           // of 16 gives offset 20. The stray bytes land where the next marker
                           // should begin.
                           bytes.insert(bytes.begin() + static_cast<long>(first), {0x00, 0x11});
                           return bytes;
                       },
                       "damaged"},
        HostilePicture{"rle8_whole", [] { return rle8(64, 128, true); }, ""},
        HostilePicture{"rle8_without_its_end_mark", [] { return rle8(64, 128, false); },
                       "cut short"},
        HostilePicture{"rle8_cut_inside_its_runs",
                       [] { return cut(rle8(64, 128, true), 14 + 40 + 1024 + 101); }, "cut short"},
        HostilePicture{
            "rle8_bomb",
            [] { return rle8(toolkit::MaxPictureSide, toolkit::MaxPictureSide, true, false); },
            "so much picture"},
        HostilePicture{
            "png_bomb",
            [] { return pngDeclaring(toolkit::MaxPictureSide, toolkit::MaxPictureSide); },
            "so much picture"},
        HostilePicture{"png_bomb_just_below_the_side_limit",
                       [] { return pngDeclaring(16000, 9000); }, "so much picture"}),
    [](const testing::TestParamInfo<HostilePicture>& info) { return info.param.label; });

class PictureKindTest : public testing::Test {
  protected:
    QTemporaryDir dir_;
    std::string path(const char* name) {
        return dir_.filePath(QString::fromUtf8(name)).toStdString();
    }
};

// Opening a FIFO for reading normally waits for a writer, and none ever comes here. A loader that
// opened it in the ordinary way would hang the test run, not fail it.
TEST_F(PictureKindTest, FifoIsRefusedWithoutBlocking) {
    const std::string fifo = path("hero.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        toolkit::loadPictureFile(fifo);
        FAIL() << "a FIFO was loaded";
    } catch (const sheetcore::Error& error) {
        EXPECT_NE(std::string(error.what()).find("not a regular file"), std::string::npos)
            << error.what();
    }
}

// The link has a picture's name but leads to a device that never runs out of bytes, so the loader
// has to judge the target before it reads to the end.
TEST_F(PictureKindTest, DeviceBehindAPictureNameIsRefused) {
    const std::string link = path("zero.png");
    QFile::link(QStringLiteral("/dev/zero"), QString::fromStdString(link));
    EXPECT_THROW(toolkit::loadPictureFile(link), sheetcore::Error);
}

// Names are bytes in the file system's encoding; one that is not UTF-8 still names its file.
TEST_F(PictureKindTest, NameThatIsNotUtf8Loads) {
    // The byte E9 opens a three-byte UTF-8 sequence that the dot cannot continue. The name stays a
    // std::string from here to the loader, because decoding it into a QString as UTF-8 would lose
    // the byte.
    const std::string name = dir_.path().toStdString() + "/pic_\xe9.png";
    const Bytes bytes = saved("PNG");
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const sheetcore::Image image = toolkit::loadPictureFile(name);
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 128);
}

// The pixels come out the same whether the decoder wrote into the result's memory (32-bit
// formats) or into its own (palettes).
TEST_F(PictureKindTest, PngPixelsAreExactAfterTheInPlaceChange) {
    const std::string file = path("exact.png");
    pattern().save(QString::fromStdString(file), "PNG");
    const sheetcore::Image image = toolkit::loadPictureFile(file);
    const QImage expected = pattern();
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb p = expected.pixel(x, y);
            // Asserting stops at the first wrong pixel instead of reporting up to 8192 of them.
            ASSERT_EQ(image.at(x, y), sheetcore::packColour(static_cast<std::uint8_t>(qRed(p)),
                                                            static_cast<std::uint8_t>(qGreen(p)),
                                                            static_cast<std::uint8_t>(qBlue(p))))
                << x << "," << y;
        }
}

// Pictures in layouts the decoder gives as neither a palette nor 32 bits go through 32 bits a
// band at a time; every band comes out exact.
TEST_F(PictureKindTest, GreyPngIsExactBandByBand) {
    // A row starts 3 higher than the one before, and this repeats only after 256 rows. With 200
    // rows no two are alike, so a band that is repeated or put in the wrong place shows up.
    QImage grey(4096, 200, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        uchar* line = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            line[x] = static_cast<uchar>((x * 7 + y * 3) & 0xFF);
    }
    const std::string file = path("grey.png");
    ASSERT_TRUE(grey.save(QString::fromStdString(file), "PNG"));
    const sheetcore::Image image = toolkit::loadPictureFile(file);
    ASSERT_EQ(image.width, grey.width());
    ASSERT_EQ(image.height, grey.height());
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const auto v = static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF);
            ASSERT_EQ(image.at(x, y), sheetcore::packColour(v, v, v)) << x << "," << y;
        }
}

// Checks the reason code instead of the wording, so messages can be reworded without touching this
// table.
struct ReasonCase {
    const char* label;
    // Makes the file at the path given.
    std::function<void(const std::string&)> make;
    sheetcore::Reason reason;
};

// A free function, because the lambdas in the table have no fixture to call.
void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class RefusalReasonTest : public testing::TestWithParam<ReasonCase> {
  protected:
    QTemporaryDir dir_;
};

// Each refusal carries the reason the programs say in Japanese.
TEST_P(RefusalReasonTest, CarriesItsReason) {
    // Only the path is made here. Nothing may exist there yet, as the link case creates its own
    // entry under that name.
    const std::string path = dir_.filePath(QStringLiteral("picture.bmp")).toStdString();
    GetParam().make(path);
    try {
        toolkit::loadPictureFile(path);
        FAIL() << "loaded";
    } catch (const sheetcore::Error& error) {
        EXPECT_EQ(error.reason(), GetParam().reason) << error.what();
    }
}

// The files one pixel over the limit are declared with a side of 1 across, so their area stays
// small and the size check, not the bomb check, has to refuse them. The link points to itself, so
// following it never reaches a file. 200 letters A match no picture signature.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusalReasonTest,
    testing::Values(
        ReasonCase{
            "TooWide",
            [](const std::string& p) { writeFile(p, rle8(toolkit::MaxPictureSide + 1, 1, true)); },
            sheetcore::Reason::UnsupportedSize},
        ReasonCase{"PngTooTall",
                   [](const std::string& p) {
                       writeFile(p, pngDeclaring(1, toolkit::MaxPictureSide + 1));
                   },
                   sheetcore::Reason::UnsupportedSize},
        ReasonCase{"RunLengthBomb",
                   [](const std::string& p) {
                       writeFile(
                           p, rle8(toolkit::MaxPictureSide, toolkit::MaxPictureSide, true, false));
                   },
                   sheetcore::Reason::DecompressionBomb},
        ReasonCase{"PngBomb",
                   [](const std::string& p) {
                       writeFile(p, pngDeclaring(toolkit::MaxPictureSide, toolkit::MaxPictureSide));
                   },
                   sheetcore::Reason::DecompressionBomb},
        ReasonCase{"SymbolicLinkLoop",
                   [](const std::string& p) { ASSERT_EQ(::symlink(p.c_str(), p.c_str()), 0); },
                   sheetcore::Reason::LinkLoop},
        ReasonCase{"HalfPng", [](const std::string& p) { writeFile(p, half(saved("PNG"))); },
                   sheetcore::Reason::CutShort},
        ReasonCase{"NoPicture", [](const std::string& p) { writeFile(p, Bytes(200, 0x41)); },
                   sheetcore::Reason::NotAPicture}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.label); });

// The layouts come from a shared table, so a layout added there is tested here as well.
class OtherLayoutPictureTest : public testing::TestWithParam<testsupport::OtherLayout> {
  protected:
    QTemporaryDir dir_;
};

// Bitmaps that are whole but not laid out as a sheet are pictures all the same: they reach the
// sheet reader, which is the one to refuse them.
TEST_P(OtherLayoutPictureTest, LoadsAsAPicture) {
    const std::string path = dir_.filePath(QStringLiteral("other.bmp")).toStdString();
    writeFile(path, testsupport::otherLayoutBitmap(GetParam()));
    // A refusal would throw and fail the test; loading is the expected result even though the
    // picture is no valid sheet.
    const sheetcore::Image image = toolkit::loadPictureFile(path);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 96);
}

INSTANTIATE_TEST_SUITE_P(Table, OtherLayoutPictureTest,
                         testing::ValuesIn(testsupport::otherLayouts()),
                         [](const testing::TestParamInfo<testsupport::OtherLayout>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
