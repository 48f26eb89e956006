#include "toolkit/picture.h"

#include "sheetcore/error.h"
#include "sheetcore/files.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace toolkit {

namespace {

using sheetcore::quotedPath;

// Room for the largest picture we accept, decoded at 32 bits a pixel; a header that lies about
// its size cannot make the reader allocate more than this.
constexpr int AllocationLimitMegabytes =
    static_cast<int>(static_cast<long long>(MaxPictureSide) * MaxPictureSide * 4 / (1024 * 1024));

// Damage the user meets as a picture cut short, or as one that cannot be read.
sheetcore::Reason reasonOfDamage(const std::string& why) {
    return why.rfind("is cut short", 0) == 0 ? sheetcore::Reason::CutShort
                                             : sheetcore::Reason::NotAPicture;
}

[[noreturn]] void refuse(const std::string& path, const std::string& why,
                         sheetcore::Reason reason) {
    throw sheetcore::Error("The picture " + quotedPath(path) + " " + why, reason);
}

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
    refuse(path, why, reasonOfDamage(why));
}

void checkSides(const std::string& path, std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1 || width > MaxPictureSide || height > MaxPictureSide)
        refuse(path,
               "is " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels; only pictures of 1 to " + std::to_string(MaxPictureSide) +
                   " pixels a side can be loaded.",
               sheetcore::Reason::UnsupportedSize);
}

std::string megabytes(std::int64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

// A few kilobytes that declare hundreds of megabytes are a decompression bomb, not a picture:
// refused before anything is decoded. Honest pictures this large hold far more data, however
// well they compress (a flat 16384 x 16384 PNG is over a megabyte).
void checkNotABomb(const std::string& path, std::int64_t width, std::int64_t height,
                   std::int64_t fileLength) {
    const std::int64_t decoded = width * height * 4;
    if (decoded > BombThresholdBytes && decoded / std::max<std::int64_t>(fileLength, 1) > BombRatio)
        refuse(path,
               "declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels (" +
                   megabytes(decoded) + " once decoded) in a file of only " +
                   std::to_string(fileLength) +
                   " bytes; so much picture from so little data is refused.",
               sheetcore::Reason::DecompressionBomb);
}

std::uint32_t le(const std::uint8_t* b, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[i];
    return v;
}

std::uint32_t be32(const std::uint8_t* b) {
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// Reads a file front to back through a small window, so that walking a picture's structure
// costs no memory however large the file is.
class Walker {
  public:
    explicit Walker(sheetcore::InputFile& file, std::int64_t from = 0)
        : file_(file), position_(from) {}

    std::int64_t position() const { return position_; }
    bool atEnd() const { return position_ >= file_.length(); }
    // The next byte, or nullopt at the end of the file.
    std::optional<std::uint8_t> byte() {
        if (index_ >= filled_ || bufferStart_ + static_cast<std::int64_t>(index_) != position_) {
            bufferStart_ = position_;
            filled_ = file_.readAt(position_, buffer_);
            index_ = 0;
            if (filled_ == 0)
                return std::nullopt;
        }
        ++position_;
        return buffer_[index_++];
    }
    bool bytes(std::uint8_t* out, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto b = byte();
            if (!b)
                return false;
            out[i] = *b;
        }
        return true;
    }
    // False when the file ends before.
    bool skip(std::int64_t count) {
        position_ += count;
        return position_ <= file_.length();
    }

  private:
    sheetcore::InputFile& file_;
    std::int64_t position_ = 0;
    std::array<std::uint8_t, 4096> buffer_{};
    std::int64_t bufferStart_ = -1;
    std::size_t filled_ = 0;
    std::size_t index_ = 0;
};

// Qt decodes a cut-short bitmap without complaint, filling the missing rows, and names no size
// for absurd headers. An uncompressed bitmap's header says exactly how long the file must be;
// run-length data must reach its end marker inside the file.
std::optional<std::string> bitmapDamage(const std::string& path, sheetcore::InputFile& file) {
    std::uint8_t head[54] = {};
    const std::size_t got = file.readAt(0, head);
    if (got < 26 || head[0] != 'B' || head[1] != 'M')
        return std::nullopt; // not a bitmap, or too short for Qt to take it anyway
    const std::uint32_t pixelOffset = le(head + 10, 4);
    const std::uint32_t headerSize = le(head + 14, 4);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) { // the old OS/2 header, 16-bit sides
        width = le(head + 18, 2);
        height = le(head + 20, 2);
        bitsPerPixel = le(head + 24, 2);
    } else if (headerSize >= 40 && got >= 34) {
        width = static_cast<std::int32_t>(le(head + 18, 4));
        height = static_cast<std::int32_t>(le(head + 22, 4));
        bitsPerPixel = le(head + 28, 2);
        compression = le(head + 30, 4);
    } else {
        return std::nullopt;
    }
    height = height < 0 ? -height : height; // negative: rows stored top-down
    checkSides(path, width, height);

    constexpr std::uint32_t Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6;
    if (compression == Rle8 || compression == Rle4) {
        checkNotABomb(path, width, height, file.length());
        // Pairs of count and value; a zero count starts an escape: 0 end of line, 1 end of
        // bitmap, 2 a move by two bytes, else that many literal pixels padded to a word.
        Walker walk(file, pixelOffset);
        for (;;) {
            const auto count = walk.byte();
            const auto value = walk.byte();
            if (!count || !value)
                return "is cut short: its run-length data ends without the end-of-bitmap mark.";
            if (*count != 0 || *value == 0)
                continue;
            if (*value == 1)
                return std::nullopt;
            if (*value == 2) {
                if (!walk.skip(2))
                    return "is cut short inside its run-length data.";
                continue;
            }
            const std::int64_t literal = compression == Rle8 ? *value : (*value + 1) / 2;
            if (!walk.skip(literal + (literal & 1)))
                return "is cut short inside its run-length data.";
        }
    }
    if (compression != Rgb && compression != BitFields && compression != AlphaBitFields)
        return std::nullopt;
    if (bitsPerPixel == 0 || bitsPerPixel > 32)
        return std::nullopt; // Qt refuses these itself
    const std::int64_t stride = (width * bitsPerPixel + 31) / 32 * 4;
    // Qt reads whole padded rows; a file missing even the last row's padding shows garbage.
    const std::int64_t needed = std::int64_t{pixelOffset} + stride * height;
    if (file.length() < needed)
        return "is cut short: its header needs " + std::to_string(needed) +
               " bytes, the file has " + std::to_string(file.length()) + ".";
    return std::nullopt;
}

// A GIF is a chain of blocks that must end in its trailer; Qt shows whatever part of a cut-short
// one it got.
std::optional<std::string> gifDamage(sheetcore::InputFile& file) {
    std::uint8_t head[13] = {};
    if (file.readAt(0, head) < sizeof head || std::memcmp(head, "GIF", 3) != 0)
        return std::nullopt;
    const std::string cut = "is cut short: it ends before its closing mark.";
    Walker walk(file, sizeof head);
    auto colourTable = [&](std::uint8_t flags) {
        return (flags & 0x80) == 0 || walk.skip(3 * (std::int64_t{2} << (flags & 7)));
    };
    auto subBlocks = [&] {
        for (;;) {
            const auto size = walk.byte();
            if (!size)
                return false;
            if (*size == 0)
                return true;
            if (!walk.skip(*size))
                return false;
        }
    };
    if (!colourTable(head[10]))
        return cut;
    for (;;) {
        const auto introducer = walk.byte();
        if (!introducer)
            return cut;
        if (*introducer == 0x3B)
            return std::nullopt;
        if (*introducer == 0x21) { // extension: label, then sub-blocks
            if (!walk.byte() || !subBlocks())
                return cut;
        } else if (*introducer == 0x2C) { // image: descriptor, table, code size, sub-blocks
            std::uint8_t descriptor[9];
            if (!walk.bytes(descriptor, sizeof descriptor) || !colourTable(descriptor[8]) ||
                !walk.byte() || !subBlocks())
                return cut;
        } else {
            return "is damaged: an unknown block follows its pictures.";
        }
    }
}

// A PNG is a chain of chunks that ends with IEND.
std::optional<std::string> pngDamage(sheetcore::InputFile& file) {
    static constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::uint8_t head[8] = {};
    if (file.readAt(0, head) < sizeof head || std::memcmp(head, Signature, sizeof head) != 0)
        return std::nullopt;
    std::int64_t at = sizeof head;
    for (;;) {
        std::uint8_t chunk[8];
        if (file.readAt(at, chunk) < sizeof chunk)
            return "is cut short: it ends before its closing chunk.";
        const std::int64_t length = be32(chunk);
        if (std::memcmp(chunk + 4, "IEND", 4) == 0)
            return std::nullopt;
        at += 12 + length; // length, type, data, CRC
        if (at > file.length())
            return "is cut short: it ends inside a chunk.";
    }
}

bool isJpeg(sheetcore::InputFile& file) {
    std::uint8_t head[3] = {};
    return file.readAt(0, head) == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

// A JPEG decoder fills what is missing with grey and only warns. The end mark must be there.
std::optional<std::string> jpegDamage(sheetcore::InputFile& file) {
    const std::int64_t tail = std::min<std::int64_t>(file.length(), 65536);
    std::vector<std::uint8_t> last(static_cast<std::size_t>(tail));
    const std::size_t got = file.readAt(file.length() - tail, last);
    for (std::size_t i = got; i >= 2; --i) {
        if (last[i - 2] == 0xFF && last[i - 1] == 0xD9)
            return std::nullopt;
    }
    return "is cut short: it ends before its end mark.";
}

// Decoders report damage only as warnings. While a picture is decoded on this thread, its
// warnings are collected instead of printed; other threads' messages pass on unchanged.
thread_local std::vector<std::string>* collectedWarnings = nullptr;
QtMessageHandler previousHandler = nullptr;

void collectDecoderWarnings(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
    if (collectedWarnings != nullptr && type == QtWarningMsg) {
        collectedWarnings->push_back(message.toStdString());
        return;
    }
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
}

void installWarningCollector() {
    static std::once_flag once;
    std::call_once(once, [] { previousHandler = qInstallMessageHandler(collectDecoderWarnings); });
}

// Problems with an ancillary PNG chunk (a colour profile, a text) leave the pixels alone.
bool harmless(const std::string& warning) {
    static const std::string png = "libpng warning: ";
    return warning.rfind(png, 0) == 0 && warning.size() > png.size() &&
           warning[png.size()] >= 'a' && warning[png.size()] <= 'z';
}

class WarningScope {
  public:
    WarningScope() {
        installWarningCollector();
        collectedWarnings = &warnings;
    }
    ~WarningScope() { collectedWarnings = nullptr; }
    WarningScope(const WarningScope&) = delete;
    WarningScope& operator=(const WarningScope&) = delete;
    std::vector<std::string> warnings;
};

// QRgb (0xAARRGGBB) to PackedColour (red + 256 green + 65536 blue); alpha is dropped without
// blending, so the colour under a transparent pixel stays as stored.
inline sheetcore::PackedColour packed(QRgb p) {
    return static_cast<sheetcore::PackedColour>(((p >> 16) & 0xFFu) | (p & 0xFF00u) |
                                                ((p & 0xFFu) << 16));
}

// Makes the memory of a large picture that is about to be written whole ready in one go: in
// pages of 2 MB where the system gives them, and all of it at once instead of a page fault for
// every 4 KB the decoder reaches, which for a picture of a few megabytes cost more than the
// decoding. Beyond 64 MB the pages still come as they are touched: a file that turns out cut
// short would otherwise have taken all that memory for nothing. Only advice: where it is not
// taken, the pages come as they are touched.
void prepareForFilling(sheetcore::Pixels& pixels) {
    constexpr std::size_t Worthwhile = std::size_t{1} << 21;
    constexpr std::size_t MostAtOnce = std::size_t{64} << 20;
    const std::size_t bytes = pixels.size() * sizeof(sheetcore::PackedColour);
    if (bytes < Worthwhile)
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(pixels.data());
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (page == 0 || end <= first)
        return;
    void* from = reinterpret_cast<void*>(first);
#if defined(MADV_HUGEPAGE)
    ::madvise(from, end - first, MADV_HUGEPAGE);
#endif
#if defined(MADV_POPULATE_WRITE)
    if (bytes <= MostAtOnce)
        ::madvise(from, end - first, MADV_POPULATE_WRITE);
#endif
}

// packed() of every pixel: a pass over the whole picture, four pixels at a time where the
// processor allows.
void packInPlace(sheetcore::Pixels& pixels) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i green = _mm_set1_epi32(0xFF00);
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i high = _mm_set1_epi32(0xFF0000);
    for (; i + 4 <= pixels.size(); i += 4) {
        auto* at = reinterpret_cast<__m128i*>(pixels.data() + i);
        const __m128i p = _mm_loadu_si128(at);
        const __m128i red = _mm_and_si128(_mm_srli_epi32(p, 16), low);
        const __m128i blue = _mm_and_si128(_mm_slli_epi32(p, 16), high);
        _mm_storeu_si128(at, _mm_or_si128(_mm_or_si128(red, blue), _mm_and_si128(p, green)));
    }
#endif
    for (; i < pixels.size(); ++i)
        pixels[i] = packed(static_cast<QRgb>(pixels[i]));
}

bool isDirect32(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
}

} // namespace

sheetcore::Image loadPictureFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT)
            throw sheetcore::Error("The file " + quotedPath(path) + " does not exist.", error);
        throw sheetcore::Error("The file " + quotedPath(path) + " cannot be opened (" +
                                   std::strerror(error) + ").",
                               error);
    }
    if (S_ISDIR(info.st_mode))
        throw sheetcore::Error(quotedPath(path) + " is a folder, not a file.",
                               sheetcore::Reason::NotARegularFile);
    // Opens only a regular file and never blocks (a FIFO or a device is refused by name).
    sheetcore::InputFile input(path);

    if (auto damage = bitmapDamage(path, input))
        refuse(path, *damage);
    if (auto damage = gifDamage(input))
        refuse(path, *damage);
    if (auto damage = pngDamage(input))
        refuse(path, *damage);
    const bool jpeg = isJpeg(input);
    if (jpeg) {
        if (auto damage = jpegDamage(input))
            refuse(path, *damage);
    }

    // Qt reads the very file that was checked, through its descriptor, whatever its name's
    // encoding.
    QFile device;
    if (!device.open(input.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw sheetcore::Error("The file " + quotedPath(path) + " cannot be opened (" +
                               device.errorString().toStdString() + ").");

    // Process-wide in Qt; never below what our own side limit needs.
    if (QImageReader::allocationLimit() < AllocationLimitMegabytes)
        QImageReader::setAllocationLimit(AllocationLimitMegabytes);

    // Some decoders already warn of damage while the header is read, so the collection starts
    // before the reader touches the file.
    WarningScope scope;
    QImageReader reader(&device);
    // The content decides, so a GIF or PNG that was given a .bmp name still loads.
    reader.setDecideFormatFromContent(true);
    // The programs place pictures by their stored pixels, not by camera orientation tags.
    reader.setAutoTransform(false);
    if (!reader.canRead())
        throw sheetcore::Error("The file " + quotedPath(path) +
                                   " is not a picture that can be read (" +
                                   reader.errorString().toStdString() + ").",
                               sheetcore::Reason::NotAPicture);

    // Checked before decoding, so an absurd header costs nothing.
    const QSize announced = reader.size();
    if (announced.isValid()) {
        checkSides(path, announced.width(), announced.height());
        checkNotABomb(path, announced.width(), announced.height(), input.length());
    }

    // Where the decoder writes 32-bit pixels it writes them straight into the result's memory,
    // which is then turned into packed colours in place: the picture is held once, not twice.
    sheetcore::Image result;
    QImage image;
    const QImage::Format format = reader.imageFormat();
    if (announced.isValid() && isDirect32(format)) {
        result =
            sheetcore::Image(announced.width(), announced.height(), sheetcore::Image::Unfilled{});
        prepareForFilling(result.pixels);
        image = QImage(reinterpret_cast<uchar*>(result.pixels.data()), result.width, result.height,
                       result.width * 4, format);
    }

    const bool read = reader.read(&image);
    // A decoder that cannot get its memory says so only in a warning, and then fails or gives
    // a null picture; that is no damage of the file.
    for (const std::string& warning : scope.warnings) {
        if (warning.find("out of memory") != std::string::npos)
            refuse(path, "does not fit in memory (" + warning + ").",
                   sheetcore::Reason::OutOfMemory);
        if (warning.find("allocation limit") != std::string::npos)
            refuse(path, "is too large to be decoded (" + warning + ").",
                   sheetcore::Reason::UnsupportedSize);
    }
    if (!read) {
        // Some decoders fail without a word when they cannot get the memory for the picture.
        // Whether the picture as this program holds it (four bytes a pixel) can be had at all
        // tells that apart from damage: without that memory it could not be shown anyway.
        if (announced.isValid() && QImage(announced, QImage::Format_ARGB32).isNull())
            refuse(path, "does not fit in memory.", sheetcore::Reason::OutOfMemory);
        refuse(path, "could not be read (" + reader.errorString().toStdString() + ").");
    }
    for (const std::string& warning : scope.warnings) {
        if (!harmless(warning))
            refuse(path, "is damaged or incomplete (" + warning + ").");
    }
    checkSides(path, image.width(), image.height());

    const bool inPlace = !result.pixels.empty() &&
                         image.constBits() == reinterpret_cast<const uchar*>(result.pixels.data());
    if (inPlace) {
        packInPlace(result.pixels);
        return result;
    }

    // Any other layout: palettes resolve to their exact entries, the rest goes through 32 bits
    // a band of rows at a time, so that no second full-size picture is made beside the result.
    result = sheetcore::Image(); // the unused buffer goes before the copy is made
    // Every pixel is written below.
    result = sheetcore::Image(image.width(), image.height(), sheetcore::Image::Unfilled{});
    prepareForFilling(result.pixels);
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const QList<QRgb> table = image.colorTable();
    constexpr int BandBytes = 1 << 20;
    const int bandRows = std::clamp(BandBytes / (4 * image.width()), 1, image.height());
    QImage band;
    for (int y = 0; y < image.height(); ++y) {
        sheetcore::PackedColour* out = &result.at(0, y);
        if (indexed) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                out[x] = line[x] < table.size() ? packed(table[line[x]]) : 0;
            continue;
        }
        const QRgb* line = nullptr;
        if (isDirect32(image.format())) {
            line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        } else {
            const int inBand = y % bandRows;
            if (inBand == 0) {
                band = image.copy(0, y, image.width(), std::min(bandRows, image.height() - y))
                           .convertToFormat(QImage::Format_RGB32);
                if (band.isNull())
                    refuse(path, "is too large to be converted in memory.",
                           sheetcore::Reason::OutOfMemory);
            }
            line = reinterpret_cast<const QRgb*>(band.constScanLine(inBand));
        }
        for (int x = 0; x < image.width(); ++x)
            out[x] = packed(line[x]);
    }
    return result;
}

} // namespace toolkit
