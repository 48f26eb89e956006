#include "editorstate.h"

namespace zelkin {

void EditorState::canvasKeyDown(toolkit::Host& host, Side s, int keyCode, int shift) {
    (void)host;
    (void)keyCode;
    (void)shift;
    // Keys reach only the canvas with the focus, which is the enabled one.
    if (!side(s).canvas.Enabled)
        return;
}

} // namespace zelkin
