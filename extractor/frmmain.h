#pragma once

#include "extractorstate.h"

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
class FrmMain : public QWidget {
    Q_OBJECT
  public:
    FrmMain(ExtractorState& state, toolkit::Host& host, QWidget* parent = nullptr);

    // Shows what the state says: texts, enabled buttons, the focus and the picture.
    void sync();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QPushButton* addButton(const char* name, const char* text, int x, int width);
    QLabel* addLabel(const char* name, const char* text, int y);
    QLineEdit* addTextBox(const char* name, int y);
    template <typename Handler> void forward(Handler handler);

    ExtractorState& state_;
    toolkit::Host& host_;
    QPushButton* cmdSelect_;
    QPushButton* cmdConvert_;
    QPushButton* cmdDisplay_;
    QPushButton* cmdFinish_;
    QLineEdit* txtLoad_;
    QLineEdit* txtSave_;
    toolkit::SurfaceView* picDisplay_;
};

} // namespace quistle
