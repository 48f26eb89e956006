#include "toolkit/picture.h"

#include "sheetcore/error.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdint>

namespace toolkit {

namespace {

// Room for the largest picture we accept, decoded at 32 bits a pixel; a header that lies about
// its size cannot make the reader allocate more than this.
constexpr int AllocationLimitMegabytes =
    static_cast<int>(static_cast<long long>(MaxPictureSide) * MaxPictureSide * 4 / (1024 * 1024));

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

void checkSides(const std::string& path, std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1 || width > MaxPictureSide || height > MaxPictureSide)
        throw sheetcore::Error("The picture " + quoted(path) + " is " + std::to_string(width) +
                               " x " + std::to_string(height) + " pixels; only pictures of 1 to " +
                               std::to_string(MaxPictureSide) + " pixels a side can be loaded.");
}

std::uint32_t le(const QByteArray& b, int at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

// Qt decodes a cut-short bitmap without complaint, filling the missing rows, and names no size
// for absurd headers. An uncompressed bitmap's header says exactly how long the file must be,
// so it is checked against the real length first.
void checkBitmapHeader(const std::string& path, QFile& file) {
    const QByteArray head = file.read(54);
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M')
        return; // not a bitmap, or too short for Qt to take it anyway
    const std::uint32_t pixelOffset = le(head, 10, 4);
    const std::uint32_t headerSize = le(head, 14, 4);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) { // the old OS/2 header, 16-bit sides
        width = le(head, 18, 2);
        height = le(head, 20, 2);
        bitsPerPixel = le(head, 24, 2);
    } else if (headerSize >= 40 && head.size() >= 34) {
        width = static_cast<std::int32_t>(le(head, 18, 4));
        height = static_cast<std::int32_t>(le(head, 22, 4));
        bitsPerPixel = le(head, 28, 2);
        compression = le(head, 30, 4);
    } else {
        return;
    }
    height = height < 0 ? -height : height; // negative: rows stored top-down
    checkSides(path, width, height);

    constexpr std::uint32_t Rgb = 0, BitFields = 3, AlphaBitFields = 6;
    if (compression != Rgb && compression != BitFields && compression != AlphaBitFields)
        return; // run-length data has no fixed length
    if (bitsPerPixel == 0 || bitsPerPixel > 32)
        return; // Qt refuses these itself
    const std::int64_t stride = (width * bitsPerPixel + 31) / 32 * 4;
    // Qt reads whole padded rows; a file missing even the last row's padding shows garbage.
    const std::int64_t needed = std::int64_t{pixelOffset} + stride * height;
    if (file.size() < needed)
        throw sheetcore::Error("The picture " + quoted(path) + " is cut short: its header needs " +
                                   std::to_string(needed) + " bytes, the file has " +
                                   std::to_string(file.size()) + ".",
                               sheetcore::Reason::CutShort);
}

} // namespace

sheetcore::Image loadPictureFile(const std::string& path) {
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (!info.exists())
        throw sheetcore::Error("The file " + quoted(path) + " does not exist.",
                               sheetcore::Reason::NoSuchFile);
    if (!info.isFile())
        throw sheetcore::Error(quoted(path) + " is not a file.",
                               sheetcore::Reason::NotARegularFile);

    {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            throw sheetcore::Error("The file " + quoted(path) + " cannot be opened (" +
                                       file.errorString().toStdString() + ").",
                                   file.error() == QFileDevice::PermissionsError
                                       ? sheetcore::Reason::PermissionDenied
                                       : sheetcore::Reason::Other);
        checkBitmapHeader(path, file);
    }

    // Process-wide in Qt; never below what our own side limit needs.
    if (QImageReader::allocationLimit() < AllocationLimitMegabytes)
        QImageReader::setAllocationLimit(AllocationLimitMegabytes);

    QImageReader reader(name);
    // The content decides, so a GIF or PNG that was given a .bmp name still loads.
    reader.setDecideFormatFromContent(true);
    // The programs place pictures by their stored pixels, not by camera orientation tags.
    reader.setAutoTransform(false);
    if (!reader.canRead())
        throw sheetcore::Error("The file " + quoted(path) + " is not a picture that can be read (" +
                                   reader.errorString().toStdString() + ").",
                               sheetcore::Reason::NotAPicture);

    // Checked before decoding, so an absurd header costs nothing.
    const QSize announced = reader.size();
    if (announced.isValid())
        checkSides(path, announced.width(), announced.height());

    QImage image;
    if (!reader.read(&image))
        throw sheetcore::Error("The picture " + quoted(path) + " could not be read (" +
                                   reader.errorString().toStdString() + ").",
                               sheetcore::Reason::NotAPicture);
    checkSides(path, image.width(), image.height());

    // RGB32 drops alpha without blending and resolves palettes to their exact entries.
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        throw sheetcore::Error("The picture " + quoted(path) +
                               " is too large to be converted in memory.");

    sheetcore::Image result(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            result.at(x, y) = sheetcore::packColour(static_cast<std::uint8_t>(qRed(p)),
                                                    static_cast<std::uint8_t>(qGreen(p)),
                                                    static_cast<std::uint8_t>(qBlue(p)));
        }
    }
    return result;
}

} // namespace toolkit
