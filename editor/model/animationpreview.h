#pragma once

// The animation preview: a snapshot of the sheet view from which up to six cells are chosen as
// frames and shown one at a time, a step per button press. It works on pictures only and never
// changes the sheet, the canvases or a buffer.

#include "sheetcore/sheet.h"
#include "sheetcore/surface.h"

#include <array>
#include <cstdint>

namespace zelkin {

inline constexpr int MaxFrames = 6;
// The strip holds the first twelve cell columns; the thirteenth cannot be a frame.
inline constexpr int StripColumns = 12;

struct AnimationPreview {
    AnimationPreview();

    // AnimationWindow's pictures by their drawing areas.
    sheetcore::Surface strip{StripColumns * sheetcore::CellSize, 2 * sheetcore::CellSize};
    std::array<sheetcore::Surface, MaxFrames> frames;
    sheetcore::Surface display{sheetcore::CellSize, sheetcore::CellSize};

    std::int16_t frameCount = 0;
    std::int16_t frameCursor = 0;
    bool visible = false;

    // Takes the snapshot of the sheet view, whose selection outline the caller has removed,
    // and opens the window with no frames.
    void open(const sheetcore::Surface& sheetView);
    // Mouse-down on the strip at (x, y): adds the cell there as the next frame; the click after
    // the sixth frame clears them all instead.
    void chooseFrame(int x, int y);
    // "コマ送り": shows the frame at the cursor and moves the cursor on, back to the first frame
    // after the last one chosen.
    void step();
    // "戻る": clears the frames and the display and hides the window.
    void close();

  private:
    void clearPictures();
};

} // namespace zelkin
