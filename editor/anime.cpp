#include "editorstate.h"

namespace zelkin {

void EditorState::cmdAnimeClick() {
    // The strip is taken without the selection outline; the sheet view gets it back at once.
    drawSelectionOutline();
    animation.open(document.picMain);
    drawSelectionOutline();
    // The window is modal: the main window waits until "戻る" closes it.
}

void EditorState::picSelectMouseDown(int /*button*/, int /*shift*/, int x, int y) {
    animation.chooseFrame(x, y);
}

void EditorState::cmdMoveClick() {
    animation.step();
}

void EditorState::form4ExitClick() {
    animation.close();
    focusActiveCanvas();
}

} // namespace zelkin
