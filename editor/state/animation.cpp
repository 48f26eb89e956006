#include "animation.h"

#include "document.h"
#include "windowsstate.h"

namespace zelkin {

void Animation::openFrom(Document& document) {
    document.drawSelectionOutline();
    open(document.sheetView);
    document.drawSelectionOutline();
    // The window is modal: the main window waits until "戻る" closes it.
}

void Animation::stripMouseDown(toolkit::MouseButton /*button*/, toolkit::Modifiers /*modifiers*/,
                               int x, int y) {
    chooseFrame(x, y);
}

void Animation::closeWindow(WindowsState& windows, const Canvases& canvases) {
    close();
    focusActiveCanvas(windows, canvases);
}

} // namespace zelkin
