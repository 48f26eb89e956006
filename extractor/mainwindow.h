#pragma once

#include "extractorstate.h"
#include "toolkit/windowglue.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace toolkit {
class Host;
class SurfaceView;
} // namespace toolkit

namespace quistle {

// The drawing area of the window. The controls reach to (493, 453), so this leaves a margin
// of about their own left and top gap on every side.
inline constexpr int ClientWidth = 498;
inline constexpr int ClientHeight = 459;

// quistle's only window: it hands every event to the state and then shows the state.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    MainWindow(ExtractorState& state, toolkit::Host& host, QWidget* parent = nullptr);

    // Shows what the state says: texts, enabled buttons, the focus and the picture.
    void sync();

  private:
    ExtractorState& state_;
    toolkit::Host& host_;
    toolkit::EventGlue glue_;
    toolkit::FocusKeeper focus_;
    toolkit::ProgramEnd end_;
    QPushButton* selectButton_;
    QPushButton* convertButton_;
    QPushButton* showButton_;
    QPushButton* finishButton_;
    QLineEdit* sourceBox_;
    QLineEdit* destinationBox_;
    toolkit::SurfaceView* pictureView_;
};

} // namespace quistle
