#pragma once

#include "animationpreview.h"
#include "toolkit/secondarywindow.h"

#include <QPixmap>

class QPushButton;

namespace toolkit {
class SurfaceView;
}

namespace zelkin {

// The animation window "アニメーション確認": the sheet's strip to choose frames from, the
// chosen frames, the frame shown, "コマ送り" and "戻る". Shown modally.
class AnimationWindow : public toolkit::SecondaryWindow {
    Q_OBJECT
  public:
    AnimationWindow(AnimationPreview& preview, QWidget* owner);

    // Shows the state: modal while the preview is open, hidden otherwise.
    void sync();

    toolkit::SurfaceView* strip;
    QPushButton* stepButton;
    QPushButton* returnButton;

  private:
    AnimationPreview& preview_;
};

// The static picture between the frames and the display: a black arrow to the right on grey.
QPixmap animationArrow();

} // namespace zelkin
