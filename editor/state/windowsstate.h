#pragma once

// What the windows show beyond the pictures: which windows are open, the control that should
// have the keyboard focus, and whether the program is ending.

#include "canvases.h"
#include "toolkit/focus.h"

#include <string>

namespace zelkin {

struct WindowsState {
    bool mainVisible = false;
    bool pickerVisible = false;     // the colour picker
    bool pasteModeVisible = false;  // the paste-mode dialog
    bool clipEditorVisible = false; // the clip editor, modal
    toolkit::FocusRequest focus;    // the control that should have the keyboard focus
    bool ended = false;             // Exit was confirmed: every window closes and the program ends

    void requestFocus(const std::string& objectName) { focus.request(objectName); }
};

// Most handlers end by giving the keyboard back to the canvas that takes the drawing.
inline void focusActiveCanvas(WindowsState& windows, const Canvases& canvases) {
    windows.requestFocus(canvases.side(canvases.activeSide()).canvasName);
}

} // namespace zelkin
