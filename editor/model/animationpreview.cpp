#include "animationpreview.h"

#include <algorithm>

namespace zelkin {

using sheetcore::CellSize;

namespace {

std::array<sheetcore::Surface, MaxFrames> makeFrames() {
    return {sheetcore::Surface{CellSize, CellSize}, sheetcore::Surface{CellSize, CellSize},
            sheetcore::Surface{CellSize, CellSize}, sheetcore::Surface{CellSize, CellSize},
            sheetcore::Surface{CellSize, CellSize}, sheetcore::Surface{CellSize, CellSize}};
}

} // namespace

AnimationPreview::AnimationPreview() : frames(makeFrames()) {}

void AnimationPreview::open(const sheetcore::Surface& sheetView) {
    sheetcore::BitBlt(strip, 0, 0, strip.width(), strip.height(), sheetView, 0, 0,
                      sheetcore::SRCCOPY);
    strip.Refresh();
    frameCount = 0;
    frameCursor = 0;
    visible = true;
}

void AnimationPreview::chooseFrame(int x, int y) {
    // A press on the strip's border reports a point just outside its drawing area; it counts
    // for the nearest cell rather than copying from beyond the strip.
    const int column = std::clamp(x / CellSize, 0, StripColumns - 1);
    const int row = std::clamp(y / CellSize, 0, 1);
    frameCount = static_cast<std::int16_t>(frameCount + 1);
    if (frameCount > MaxFrames) {
        clearPictures();
        frameCount = 0;
        return;
    }
    sheetcore::Surface& frame = frames[static_cast<std::size_t>(frameCount - 1)];
    sheetcore::BitBlt(frame, 0, 0, CellSize, CellSize, strip, CellSize * column, CellSize * row,
                      sheetcore::SRCCOPY);
    frame.Refresh();
}

void AnimationPreview::step() {
    // The cursor never leaves 0..5: it starts at 0 and wraps once it passes the frames chosen.
    sheetcore::BitBlt(display, 0, 0, CellSize, CellSize,
                      frames[static_cast<std::size_t>(frameCursor)], 0, 0, sheetcore::SRCCOPY);
    display.Refresh();
    frameCursor = static_cast<std::int16_t>(frameCursor + 1);
    if (frameCursor > frameCount - 1)
        frameCursor = 0;
}

void AnimationPreview::close() {
    clearPictures();
    visible = false;
}

void AnimationPreview::clearPictures() {
    for (auto& frame : frames)
        frame.Cls();
    display.Cls();
}

} // namespace zelkin
