#include "editorstate.h"

namespace zelkin {

void EditorState::openAnimation() {
    // The strip is taken without the selection outline; the sheet view gets it back at once.
    document.drawSelectionOutline();
    animation.open(document.sheetView);
    document.drawSelectionOutline();
    // The window is modal: the main window waits until "戻る" closes it.
}

void EditorState::animationStripMouseDown(MouseButton /*button*/, Modifiers /*modifiers*/, int x,
                                          int y) {
    animation.chooseFrame(x, y);
}

void EditorState::animationStep() {
    animation.step();
}

void EditorState::closeAnimation() {
    animation.close();
    focusActiveCanvas();
}

} // namespace zelkin
