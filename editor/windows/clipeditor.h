#pragma once

#include "editorstate.h"
#include "toolkit/secondarywindow.h"

#include <array>

class QLabel;
class QPushButton;

namespace toolkit {
class SurfaceView;
}

namespace zelkin {

// "切抜圖編集": the clip six times enlarged, its own palette bar and "戻る". Shown modally.
class ClipEditor : public toolkit::SecondaryWindow {
    Q_OBJECT
  public:
    ClipEditor(EditorState& state, QWidget* owner);
    // Label colours: yellow for the slots the state marks, the button-text colour otherwise.
    void showPen(const EditorState& state);

    toolkit::SurfaceView* view;
    std::array<QLabel*, SlotCount> slotLabels{};
    std::array<toolkit::SurfaceView*, SlotCount> swatches{};
    QPushButton* returnButton;
};

} // namespace zelkin
