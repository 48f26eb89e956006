#pragma once

// Pictures in and out of a surface, for tests that set up or read a whole surface at once.

#include "sheetcore/image.h"
#include "sheetcore/surface.h"

namespace testsupport {

// Copies a rectangle of the image onto the surface, cut to both, and tells the surface's view:
// a picture box's PaintPicture.
inline void paintPicture(sheetcore::Surface& surface, const sheetcore::Image& image, int dx, int dy,
                         int width, int height, int sx, int sy) {
    sheetcore::Surface source(0, 0);
    source.takePicture(sheetcore::Image(image));
    sheetcore::BitBlt(surface, dx, dy, width, height, source, sx, sy, sheetcore::SRCCOPY);
    surface.Refresh();
}

// Every pixel of the surface as an image. A surface without storage of its own keeps none.
inline sheetcore::Image imageOf(const sheetcore::Surface& surface) {
    if (!surface.holdsPixels())
        return sheetcore::Image(surface.width(), surface.height(), surface.Point(0, 0));
    sheetcore::Image image(surface.width(), surface.height());
    image.pixels = surface.pixels();
    return image;
}

} // namespace testsupport
