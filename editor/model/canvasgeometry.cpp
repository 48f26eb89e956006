/*
 * Maps fractional canvas positions to sheet pixels and detects presses on the grid, rounding
 * before the whole-number arithmetic.
 */
#include "canvasgeometry.h"

#include <cmath>

namespace zelkin {

// Ties go to the even neighbour: 2.5 gives 2, while 3.5 gives 4.
double roundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return below + 1;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

namespace {

// x - 1 rounded, as the canvas rules take it.
int offsetFromFirstBlock(double x) {
    return static_cast<int>(roundHalfEven(x - 1));
}

} // namespace

PixelCell CanvasGeometry::cellAt(double x, double y) {
    // Integer division truncates toward zero.
    return {offsetFromFirstBlock(x) / Scale, offsetFromFirstBlock(y) / Scale};
}

bool CanvasGeometry::onGridOrEdge(double x, double y) {
    if (x < 1 || y < 1)
        return true;
    // Position 6 gives offset 5, the remainder of a grid line; position 7 starts the next block.
    return offsetFromFirstBlock(x) % Scale >= Scale - 1 ||
           offsetFromFirstBlock(y) % Scale >= Scale - 1;
}

} // namespace zelkin
