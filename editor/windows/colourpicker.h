/*
 * Declares a window whose controls are public, so that EditorWindows can wire their events and
 * repaint the cursor frame from outside.
 */
#pragma once

#include "editorstate.h"
#include "toolkit/secondarywindow.h"

class QPushButton;

namespace toolkit {
class SurfaceView;
}

namespace zelkin {

class FocusFrame;

// The colour picker.
class ColourPicker : public toolkit::SecondaryWindow {
    Q_OBJECT
  public:
    ColourPicker(EditorState& state, QWidget* owner);
    toolkit::SurfaceView* pickerGrid;
    QPushButton* returnButton;
    FocusFrame* cursorFrame;
};

} // namespace zelkin
