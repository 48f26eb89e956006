#pragma once

#include "editorstate.h"
#include "toolkit/secondarywindow.h"

class QPushButton;

namespace toolkit {
class SurfaceView;
}

namespace zelkin {

class FocusFrame;

// Where the editor's secondary windows stand on the screen.
inline constexpr QPoint SecondaryWindowPlace{76, 101};

// The colour picker.
class ColourPicker : public toolkit::SecondaryWindow {
    Q_OBJECT
  public:
    explicit ColourPicker(EditorState& state);
    toolkit::SurfaceView* pickerGrid;
    QPushButton* cmdReturn;
    FocusFrame* cursorFrame;
};

} // namespace zelkin
