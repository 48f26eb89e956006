#pragma once

// The animation preview as a part of the editor: the model's preview with the handlers of its
// window. It borrows the sheet view for the snapshot and gives the focus back when it closes;
// it changes no sheet, canvas or buffer.

#include "animationpreview.h"
#include "toolkit/input.h"

namespace zelkin {

struct Canvases;
struct Document;
struct WindowsState;

struct Animation : AnimationPreview {
    // The snapshot is taken without the selection outline, which the view keeps.
    void openFrom(Document& document);
    void stripMouseDown(toolkit::MouseButton button, toolkit::Modifiers modifiers, int x, int y);
    // "戻る": the frames are cleared, and the canvas that takes the drawing gets the keys back.
    void closeWindow(WindowsState& windows, const Canvases& canvases);
};

} // namespace zelkin
