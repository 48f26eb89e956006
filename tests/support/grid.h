#pragma once

// Tiny pictures written as text, one string per row, for checking surfaces pixel for pixel:
// '.' white, '#' black, 'r' 'g' 'b' pure red, green and blue, any other letter a colour of its
// own.
//
//     const Grid before = {"....",
//                          ".##.",
//                          "...."};
//     Surface surface = surfaceOf(before);
//     ... draw ...
//     EXPECT_EQ(gridOf(surface), (Grid{"....", ".rr.", "...."}));

#include "sheetcore/colour.h"
#include "sheetcore/surface.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using Grid = std::vector<std::string>;

inline sheetcore::PackedColour colourOf(char c) {
    switch (c) {
    case '.':
        return sheetcore::WhiteColour;
    case '#':
        return sheetcore::BlackColour;
    case 'r':
        return sheetcore::packColour(255, 0, 0);
    case 'g':
        return sheetcore::packColour(0, 255, 0);
    case 'b':
        return sheetcore::packColour(0, 0, 255);
    default:
        return sheetcore::packColour(static_cast<std::uint8_t>(c), 100, 200);
    }
}

// '?' for a colour no character stands for.
inline char charOf(sheetcore::PackedColour colour) {
    for (char c : std::string(".#rgbacdefhijklmnopqstuvwxyz")) {
        if (colourOf(c) == colour) {
            return c;
        }
    }
    return '?';
}

inline sheetcore::Surface surfaceOf(const Grid& grid) {
    sheetcore::Surface surface(static_cast<int>(grid[0].size()), static_cast<int>(grid.size()));
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            surface.pixelRef(x, y) =
                colourOf(grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
        }
    }
    return surface;
}

inline Grid gridOf(const sheetcore::Surface& surface) {
    Grid grid;
    for (int y = 0; y < surface.height(); ++y) {
        std::string row;
        for (int x = 0; x < surface.width(); ++x) {
            row += charOf(surface.Point(x, y));
        }
        grid.push_back(row);
    }
    return grid;
}

} // namespace testsupport
