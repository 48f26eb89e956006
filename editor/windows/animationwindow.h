#pragma once

#include "animationpreview.h"
#include "toolkit/input.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace toolkit {
class SurfaceView;
}

namespace zelkin {

// The animation window "アニメーション確認". It owns no behaviour: each event goes to the
// callback set by whoever runs the editor's handlers, which then calls sync().
class AnimationWindow : public QWidget {
    Q_OBJECT
  public:
    explicit AnimationWindow(AnimationPreview& preview, QWidget* parent = nullptr);

    // Shows the state: modal while the preview is open, hidden otherwise.
    void sync();

    std::function<void(const toolkit::MouseEvent&)> onSelectMouseDown;
    std::function<void()> onMoveClick;
    std::function<void()> onExitClick;

  private:
    AnimationPreview& preview_;
};

// The static picture between the frames and the display: a black arrow to the right on grey.
QPixmap animationArrow();

} // namespace zelkin
