#pragma once

// The main window: the sheet view, the two canvases with their previews, the tool buttons and
// the palette bar. It owns no behaviour; EditorWindows wires its events and syncs it.

#include "editorstate.h"

#include <QWidget>
#include <array>

class QPushButton;

namespace toolkit {
class SurfaceView;
}

namespace zelkin {

class ImageButton;

// The main window.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(EditorState& state, QWidget* parent = nullptr);

    toolkit::SurfaceView* view(const QString& objectName) const;

    QPushButton* newButton;
    QPushButton* loadButton;
    QPushButton* overwriteButton;
    QPushButton* saveAsButton;
    QPushButton* exitButton;
    QPushButton* copyButton;
    QPushButton* clipButton;
    QPushButton* undoButton;
    QPushButton* animationButton;
    toolkit::SurfaceView* sheetView;
    std::array<toolkit::SurfaceView*, 2> canvas{};  // by Side
    std::array<toolkit::SurfaceView*, 2> preview{}; // by Side
    std::array<ImageButton*, 2> marker{};           // by Side
    std::array<toolkit::SurfaceView*, SlotCount> swatches{};
    ImageButton* registerButton;
    ImageButton* loadCellButton;
    ImageButton* switchButton;
    std::array<ImageButton*, ToolCount> toolButtons{};
    std::array<ImageButton*, ToolCount> pressedToolButtons{};
    QList<toolkit::SurfaceView*> views;

  private:
    ImageButton* addImage(const QString& name, const QPixmap& picture, int x, int y, int w, int h,
                          QWidget* parent);
    static ImageButton* place(const QString& name, ImageButton* image, int x, int y, int w, int h);
};

} // namespace zelkin
