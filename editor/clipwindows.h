#pragma once

// The paste-mode dialog (Form3) and the clip editor (Form5). Like the other windows they own
// no behaviour: EditorWindows forwards their events to the state and syncs them afterwards.

#include "windows.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace toolkit {
class SurfaceView;
}

namespace zelkin {

// "貼付モード": two groups of two options, OK and CANCEL. Shown modeless.
class Form3 : public SecondaryWindow {
    Q_OBJECT
  public:
    Form3();
    // The mode as the four option buttons say.
    PasteModeChoice mode() const;
    void showMode(PasteModeChoice mode);

    QGroupBox* frmClip;
    QRadioButton* optOverWrite;
    QRadioButton* optSeeThrough;
    QGroupBox* Frame1;
    QRadioButton* optUpRight;
    QRadioButton* optSideAlt;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

// "切抜圖編集": the clip six times enlarged, its own palette bar and "戻る". Shown modally.
class Form5 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit Form5(EditorState& state);
    // Label colours: yellow for the slots the state marks, the button-text colour otherwise.
    void showPen(const EditorState& state);

    toolkit::SurfaceView* picClip;
    std::array<QLabel*, 10> lblPalette{};
    std::array<toolkit::SurfaceView*, 10> picPalette{};
    QPushButton* cmdExit;
};

} // namespace zelkin
