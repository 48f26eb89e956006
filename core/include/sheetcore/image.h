#pragma once

#include "sheetcore/colour.h"

#include <vector>

namespace sheetcore {

// A loaded picture, pixels row by row from the top-left.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<PackedColour> pixels;

    Image() = default;
    Image(int w, int h, PackedColour fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    bool empty() const { return width <= 0 || height <= 0; }
    PackedColour at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    PackedColour& at(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    friend bool operator==(const Image&, const Image&) = default;
};

} // namespace sheetcore
