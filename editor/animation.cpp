#include "animation.h"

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

AnimationPreview::AnimationPreview() : picSelected(makeFrames()) {}

void AnimationPreview::open(const sheetcore::Surface& sheetView) {
    sheetcore::BitBlt(picSelect, 0, 0, picSelect.width(), picSelect.height(), sheetView, 0, 0,
                      sheetcore::SRCCOPY);
    picSelect.Refresh();
    FrameCount = 0;
    FrameCursor = 0;
    form4Visible = true;
}

void AnimationPreview::chooseFrame(int x, int y) {
    // A press on the strip's border reports a point just outside its drawing area; it counts
    // for the nearest cell rather than copying from beyond the strip.
    const int column = std::clamp(x / CellSize, 0, StripColumns - 1);
    const int row = std::clamp(y / CellSize, 0, 1);
    FrameCount = static_cast<std::int16_t>(FrameCount + 1);
    if (FrameCount > MaxFrames) {
        clearPictures();
        FrameCount = 0;
        return;
    }
    sheetcore::Surface& frame = picSelected[static_cast<std::size_t>(FrameCount - 1)];
    sheetcore::BitBlt(frame, 0, 0, CellSize, CellSize, picSelect, CellSize * column, CellSize * row,
                      sheetcore::SRCCOPY);
    frame.Refresh();
}

void AnimationPreview::step() {
    // The cursor never leaves 0..5: it starts at 0 and wraps once it passes the frames chosen.
    sheetcore::BitBlt(picShow, 0, 0, CellSize, CellSize,
                      picSelected[static_cast<std::size_t>(FrameCursor)], 0, 0, sheetcore::SRCCOPY);
    picShow.Refresh();
    FrameCursor = static_cast<std::int16_t>(FrameCursor + 1);
    if (FrameCursor > FrameCount - 1)
        FrameCursor = 0;
}

void AnimationPreview::close() {
    clearPictures();
    form4Visible = false;
}

void AnimationPreview::clearPictures() {
    for (auto& frame : picSelected)
        frame.Cls();
    picShow.Cls();
}

} // namespace zelkin
