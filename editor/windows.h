#pragma once

#include "editorstate.h"

#include <QWidget>
#include <array>
#include <vector>

class QLabel;
class QPushButton;

namespace toolkit {
class SurfaceView;
}

namespace zelkin {

class ImageButton;

// The main window: it forwards events to the state and then shows what the state says.
class Form1 : public QWidget {
    Q_OBJECT
  public:
    explicit Form1(EditorState& state, QWidget* parent = nullptr);

    // Shows the state: caption, visibility, enabled canvases, markers and the focus.
    void sync();

    toolkit::SurfaceView* view(const QString& objectName) const;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QPushButton* addButton(const char* name, const QString& text, int x, int y, int w, int h);
    toolkit::SurfaceView* addSurface(const char* name, sheetcore::Surface& surface, int x, int y);
    ImageButton* addImage(const QString& name, const QPixmap& picture, int x, int y, int w, int h,
                          QWidget* parent);
    QLabel* addLabel(const QString& name, const QString& text, int x, int y, int w, int h,
                     double points);

    EditorState& state_;
    std::vector<toolkit::SurfaceView*> views_;
    std::array<ImageButton*, 6> toolUp_{};
    std::array<ImageButton*, 6> toolDown_{};
    ImageButton* pencilE_ = nullptr;
    ImageButton* pencilS_ = nullptr;
};

// The secondary windows exist from start-up on and are only shown and hidden later.
QWidget* createSecondaryWindow(const char* objectName, const QString& caption, int width,
                               int height, bool outerSize);

} // namespace zelkin
