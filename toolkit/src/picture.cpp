#include "toolkit/picture.h"

#include "sheetcore/error.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>

namespace toolkit {

namespace {

// Room for the largest picture we accept, decoded at 32 bits a pixel; a header that lies about
// its size cannot make the reader allocate more than this.
constexpr int AllocationLimitMegabytes =
    static_cast<int>(static_cast<long long>(MaxPictureSide) * MaxPictureSide * 4 / (1024 * 1024));

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

void checkSides(const std::string& path, int width, int height) {
    if (width < 1 || height < 1 || width > MaxPictureSide || height > MaxPictureSide)
        throw sheetcore::Error("The picture " + quoted(path) + " is " + std::to_string(width) +
                               " x " + std::to_string(height) + " pixels; only pictures of 1 to " +
                               std::to_string(MaxPictureSide) + " pixels a side can be loaded.");
}

} // namespace

sheetcore::Image loadPictureFile(const std::string& path) {
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (!info.exists())
        throw sheetcore::Error("The file " + quoted(path) + " does not exist.");
    if (!info.isFile())
        throw sheetcore::Error(quoted(path) + " is not a file.");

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
                               reader.errorString().toStdString() + ").");

    // Checked before decoding, so an absurd header costs nothing.
    const QSize announced = reader.size();
    if (announced.isValid())
        checkSides(path, announced.width(), announced.height());

    QImage image;
    if (!reader.read(&image))
        throw sheetcore::Error("The picture " + quoted(path) + " could not be read (" +
                               reader.errorString().toStdString() + ").");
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
